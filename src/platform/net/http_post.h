// HttpPost: one POST at a time for a worker thread that has other work between the network's
// steps (the analytics worker keeps writing events to disk while a batch is on its way). The
// worker starts a transfer, sleeps in wait(), which returns when the transfer moves, when the
// time given passes or as soon as any thread calls wake(), and collects the result with step():
//
//     post.start(url, body, headers, 15.0);
//     while (...) { post.wait(1.0); ... other work ...; if (auto r = post.step()) ... }
//
// The request is sent as it stands: no redirect is followed (a redirect could take the body to
// another host or to plain http), only http and https are spoken, TLS peers and host names are
// verified, and this machine's addresses never go through a proxy. curl runs with NOSIGNAL.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/net/http_get.h"

typedef void CURLM;
typedef void CURL;
struct curl_slist;

namespace eng {

class HttpPost {
public:
    /// On the main thread (curl's global set-up is done here).
    HttpPost();
    ~HttpPost();
    HttpPost(const HttpPost&) = delete;
    HttpPost& operator=(const HttpPost&) = delete;

    /// Starts the POST of `body` (worker thread; a transfer still running is dropped first).
    void start(const std::string& url, std::string body, const std::vector<std::string>& headers,
               double timeoutSeconds);
    bool busy() const { return easy_ != nullptr; }
    /// Drops the transfer in flight; its result never comes (worker thread).
    void cancel();
    /// Sleeps until the transfer moves, `seconds` pass or wake() is called (worker thread).
    void wait(double seconds);
    /// Ends the current or the next wait() at once (any thread).
    void wake();
    /// Moves the transfer on; its result once it has finished: ok for a 2xx answer, status 0
    /// with the error for a transfer that got no answer (refused, timed out, cut off).
    std::optional<HttpResult> step();

private:
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    std::string body_;
    char error_[256] = {};
};

}  // namespace eng
