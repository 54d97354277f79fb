// A tiny HTTP server on 127.0.0.1 for the probe and ad-server tests: it answers every request
// with one status and body, optionally after a delay, on a port of its own. It serves on one
// thread, stops by itself when destroyed, and never talks to any other address. When it cannot
// listen there (loopback down), the constructor throws with the reason, which fails the test.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace ads_test {

class LocalServer {
public:
    /// `headers`: more header lines of the answer, each ending in "\r\n".
    LocalServer(int status, std::string body = "ok", double delaySeconds = 0.0, std::string headers = "");
    ~LocalServer();
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int requests() const { return requests_; }
    /// A port on 127.0.0.1 with nothing listening (bound, then closed); throws like the
    /// constructor.
    static int refusedPort();

private:
    void serve();
    int listen_ = -1;
    int port_ = 0;
    int status_;
    std::string body_;
    std::string headers_;
    double delay_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace ads_test
