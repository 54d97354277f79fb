/*
 * Fetches an address into a capped body, blocking in httpGetNow() or on the thread an HttpGet
 * owns. The transfer runs through a curl multi handle so that the cancel flag is checked between
 * short waits, and the outcome is folded into an HttpResult. The worker stores that result under
 * the mutex, where poll() and finished() see it; the destructor raises the flag and joins before
 * the members go away.
 */
#include "platform/net/http_get.h"

#include "platform/net/curl_setup.h"

namespace eng {

namespace {

struct Transfer {
    std::string body;
    bool capped = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // A body of exactly kMaxBody passes uncapped. With 1,048,000 bytes held and 1,000 arriving,
    // 576 are kept, and returning 0 makes curl stop with CURLE_WRITE_ERROR, which httpGetNow()
    // accepts when capped is set.
    if (t->body.size() + n > HttpGet::kMaxBody) {
        // Keep what fits and stop reading: the answer came, only its tail is not wanted.
        t->body.append(data, HttpGet::kMaxBody - t->body.size());
        t->capped = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

/// Runs the transfer, looking at `cancel` at least every 50 ms (a cancelled one ends as
/// CURLE_ABORTED_BY_CALLBACK), so its owner never waits long to stop it.
CURLcode perform(CURL* curl, const std::atomic<bool>* cancel) {
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, curl);
    // This value stands if the loop is left through the cancel check, before curl reports a
    // result.
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (!running) {
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left))
                if (m->msg == CURLMSG_DONE) code = m->data.result;
            break;
        }
        // Checked after the finished case, so a transfer that completes in this round keeps its
        // result even if cancel was just set.
        if (cancel && cancel->load()) break;
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return code;
}

}  // namespace

HttpResult httpGetNow(const std::string& url, double timeoutSeconds, const std::atomic<bool>* cancel) {
    httpGlobalInit();
    HttpResult r;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        r.error = "not an http or https address: " + url;
        return r;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "the HTTP client could not start";
        return r;
    }
    Transfer t;
    char message[CURL_ERROR_SIZE] = {};
    const long timeoutMs = timeoutSeconds > 0 ? static_cast<long>(timeoutSeconds * 1000.0) : 1;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    limitToWebProtocols(curl);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "TractorCargo/1.0");
    CURLcode code = perform(curl, cancel);
    // The status must be read before the handle is freed.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);
    if (code == CURLE_WRITE_ERROR && t.capped) code = CURLE_OK;  // stopped reading at the cap
    if (code != CURLE_OK) {
        r.error = code == CURLE_ABORTED_BY_CALLBACK ? "cancelled" : message[0] ? message : curl_easy_strerror(code);
        // A time-out can strike after the headers came, so its status is reset to 0; other
        // failures keep what was received.
        r.status = code == CURLE_OPERATION_TIMEDOUT ? 0 : r.status;
        return r;
    }
    if (r.status >= 400 || r.status == 0) {
        r.error = "HTTP " + std::to_string(r.status);
        return r;
    }
    r.ok = true;
    r.capped = t.capped;
    r.body = std::move(t.body);
    return r;
}

HttpGet::HttpGet(std::string url, double timeoutSeconds) {
    httpGlobalInit();  // on the caller's thread, before any worker exists
    // The address moves into the lambda, because the constructor's parameter may be gone before
    // the thread reads it.
    thread_ = std::thread([this, url = std::move(url), timeoutSeconds] {
        HttpResult r = httpGetNow(url, timeoutSeconds, &cancel_);
        std::lock_guard lock(mutex_);
        result_ = std::move(r);
    });
}

HttpGet::~HttpGet() {
    cancel_ = true;
    if (thread_.joinable()) thread_.join();
}

std::optional<HttpResult> HttpGet::poll() {
    std::lock_guard lock(mutex_);
    return result_;
}

bool HttpGet::finished() {
    std::lock_guard lock(mutex_);
    return result_.has_value();
}

}  // namespace eng
