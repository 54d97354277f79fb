// HttpGet: one web GET with a total time-out, run on a thread of its own so the caller (the
// main thread) never waits for the network. The caller polls it once a frame; destroying it
// cancels a transfer still running and joins the thread, so nothing outlives its owner.
//
//     eng::HttpGet probe("https://example.org/", 6.0);
//     ... each frame:
//     if (auto r = probe.poll()) { r->ok ... }
//
// libcurl runs with CURLOPT_NOSIGNAL (no SIGALRM for DNS time-outs: other threads and the
// engine's own signal use stay undisturbed). Only http and https addresses are fetched, and
// redirects stay on those two schemes.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace eng {

struct HttpResult {
    /// A response arrived with a status below 400.
    bool ok = false;
    /// HTTP status of the response, 0 when none arrived.
    long status = 0;
    /// What went wrong, for the log: a network error, a time-out or "HTTP 503"; empty when ok.
    std::string error;
    /// The response body (at most HttpGet::kMaxBody bytes are kept; HttpPost keeps none).
    std::string body;
    /// The answer's Retry-After, in seconds; 0 when it gave none.
    double retryAfterSeconds = 0;
    /// The body reached HttpGet::kMaxBody and the rest was not read (the answer still counts).
    bool capped = false;
};

/// Performs the GET on the calling thread (worker threads use it directly). Setting `cancel`
/// ends it within about 50 ms, as a failure "cancelled".
HttpResult httpGetNow(const std::string& url, double timeoutSeconds, const std::atomic<bool>* cancel = nullptr);

class HttpGet {
public:
    static constexpr size_t kMaxBody = 1 << 20;

    HttpGet(std::string url, double timeoutSeconds);
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    /// The result once the request has finished (the same result on every later call).
    std::optional<HttpResult> poll();
    bool finished();

private:
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    std::optional<HttpResult> result_;
    std::thread thread_;
};

}  // namespace eng
