// LoopbackCollector: a tracking-batch collector on 127.0.0.1 for the upload tests and the
// benchmark. It takes POSTed batches (gzip or plain JSON) on one thread, one connection at a
// time, answers each with "Connection: close", and can be told to misbehave on the next
// requests. It never talks to any other address and stops when destroyed.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class LoopbackCollector {
public:
    enum class Fault {
        None,
        ServerError,        ///< 500, nothing kept
        TooManyRequests,    ///< 429, nothing kept
        BadRequest,         ///< 400, nothing kept
        Slow,               ///< kept, answered 200 after slowSeconds
        CloseMidBody,       ///< the connection closed half-way through the body, nothing kept
        CloseBeforeAnswer,  ///< kept, the connection closed without an answer
    };

    /// On `port`, or on a free one for 0.
    explicit LoopbackCollector(int port = 0);
    ~LoopbackCollector();
    LoopbackCollector(const LoopbackCollector&) = delete;
    LoopbackCollector& operator=(const LoopbackCollector&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& userInfo = "") const;
    /// A port on 127.0.0.1 with nothing listening (bound, then closed).
    static int freePort();

    /// How the next requests go, in order; every later one is answered 200.
    void script(std::vector<Fault> faults);
    /// Every request waits this long (and a Slow one slowSeconds) before its answer.
    std::atomic<double> answerDelaySeconds{0.0};
    std::atomic<double> slowSeconds{2.0};

    struct Request {
        std::string authorization, contentType, contentEncoding;
        nlohmann::json body;  ///< the batch, when it arrived whole and decoded
        Fault fault = Fault::None;
    };
    int requests() const { return requests_; }
    std::vector<Request> received() const;
    /// Events of the batches kept, in order of arrival, copies included.
    std::vector<nlohmann::json> kept() const;
    /// The same, each messageId once (its first arrival).
    std::vector<nlohmann::json> unique() const;
    /// Waits until `n` distinct events are kept; false after `seconds`.
    bool waitForUnique(size_t n, double seconds) const;
    /// The kept events, one per line: a collector's dump.
    void dump(const std::filesystem::path& file) const;

private:
    void serve();
    void handle(int connection);

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::vector<Fault> script_;
    std::vector<Request> received_;
    std::vector<nlohmann::json> kept_;
    std::thread thread_;
};

}  // namespace test_support
