/*
 * Drives one POST on a curl multi handle that lives as long as the object, while the easy handle,
 * headers and body belong to a single transfer. start() sets these up, step() moves the transfer
 * and hands over its result once, and cancel() releases them on each way out. A null easy_ means
 * idle, which is also the state when start() could not create a handle.
 */
#include "platform/net/http_post.h"

#include <algorithm>

#include "platform/net/curl_setup.h"

namespace eng {

namespace {

// Reports the whole block as taken; a smaller count would make curl fail the transfer.
size_t ignoreBody(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

HttpPost::HttpPost() {
    httpGlobalInit();
    multi_ = curl_multi_init();
}

HttpPost::~HttpPost() {
    cancel();
    if (multi_) curl_multi_cleanup(multi_);
}

void HttpPost::start(const std::string& url, std::string body, const std::vector<std::string>& headers,
                     double timeoutSeconds) {
    cancel();
    if (!multi_) return;
    easy_ = curl_easy_init();
    if (!easy_) return;
    body_ = std::move(body);
    error_[0] = '\0';
    for (const std::string& h : headers) headers_ = curl_slist_append(headers_, h.c_str());
    // Without this curl asks the server to confirm a large body first and waits a second for it.
    headers_ = curl_slist_append(headers_, "Expect:");
    // At least 1 ms, because curl reads a total time-out of 0 as none.
    const long timeoutMs = std::max(1L, static_cast<long>(timeoutSeconds * 1000.0));
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_POST, 1L);
    // curl keeps only this pointer, so body_ must stay unchanged until cancel() has freed the
    // handle.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body_.data());
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy_, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(easy_, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    limitToWebProtocols(easy_);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, ignoreBody);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, error_);
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, "TractorCargo/1.0");
    curl_multi_add_handle(multi_, easy_);
}

void HttpPost::cancel() {
    // The handle leaves the multi and is freed before the headers and body it points to.
    if (easy_) {
        curl_multi_remove_handle(multi_, easy_);
        curl_easy_cleanup(easy_);
        easy_ = nullptr;
    }
    curl_slist_free_all(headers_);
    headers_ = nullptr;
    body_.clear();
}

void HttpPost::wait(double seconds) {
    if (!multi_) return;
    const int ms = static_cast<int>(std::clamp(seconds * 1000.0, 0.0, 60000.0));
    curl_multi_poll(multi_, nullptr, 0, ms, nullptr);
}

void HttpPost::wake() {
    if (multi_) curl_multi_wakeup(multi_);
}

std::optional<HttpResult> HttpPost::step() {
    if (!easy_) return std::nullopt;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    CURLMsg* m = nullptr;
    while ((m = curl_multi_info_read(multi_, &left)))
        if (m->msg == CURLMSG_DONE && m->easy_handle == easy_) break;
    if (!m) return std::nullopt;
    HttpResult r;
    const CURLcode code = m->data.result;
    if (code == CURLE_OK) {
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &r.status);
        curl_off_t retryAfter = 0;
        if (curl_easy_getinfo(easy_, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0)
            r.retryAfterSeconds = static_cast<double>(retryAfter);
        // Redirects are not followed, so a 302 ends here as a failure, "HTTP 302".
        r.ok = r.status >= 200 && r.status < 300;
        if (!r.ok) r.error = "HTTP " + std::to_string(r.status);
    } else {
        r.error = error_[0] ? error_ : curl_easy_strerror(code);
    }
    // Everything needed is in r by now; this frees the handle, and later calls return nothing
    // until the next start().
    cancel();
    return r;
}

}  // namespace eng
