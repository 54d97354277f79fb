#include "support/loopback_collector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>

#include "platform/net/gzip.h"

namespace test_support {

namespace {

// Returns the socket, or -1 with `*bound` untouched. With port 0 the system picks a free port,
// which getsockname then reports.
int bindLoopback(int port, int* bound) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    *bound = ntohs(a.sin_port);
    return s;
}

/// Reads into `buf` until it holds `want` bytes (or the peer stops, or 2 s pass quietly).
bool readUntil(int c, std::string& buf, size_t want) {
    char chunk[16384];
    // Each quiet wait may last 2 s, so a slow but steady peer can take longer in all. `buf` can
    // end up with more than `want`, as recv takes whatever has arrived.
    while (buf.size() < want) {
        pollfd p{c, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) return false;
        const ssize_t n = ::recv(c, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buf.append(chunk, static_cast<size_t>(n));
    }
    return true;
}

// `name` must be in lower case: only the copy used for searching is lowered, while the value is
// cut from the original and keeps its case.
std::string header(const std::string& head, const std::string& name) {
    std::string lower = head;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const size_t at = lower.find("\r\n" + name + ":");
    if (at == std::string::npos) return {};
    // Skips the line break (2) and the colon (1) besides the name.
    size_t from = at + name.size() + 3;
    while (from < head.size() && head[from] == ' ') ++from;
    return head.substr(from, head.find("\r\n", from) - from);
}

/// Waits `seconds`, unless the collector stops or the client hangs up first (it gave up).
void holdAnswer(const std::atomic<bool>& stop, int c, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!stop && std::chrono::steady_clock::now() < until) {
        pollfd p{c, POLLIN, 0};
        char byte;
        // MSG_PEEK looks without taking the byte; a result of 0 means the client has closed.
        if (::poll(&p, 1, 2) > 0 && ::recv(c, &byte, 1, MSG_PEEK) <= 0) return;
    }
}

}  // namespace

LoopbackCollector::LoopbackCollector(int port) {
    listen_ = bindLoopback(port, &port_);
    if (listen_ >= 0) ::listen(listen_, 16);
    // The thread starts even if binding failed; `serve` then returns at once, and the destructor
    // can still join it.
    thread_ = std::thread([this] { serve(); });
}

LoopbackCollector::~LoopbackCollector() {
    stop_ = true;
    // Joined before the socket is closed, as the thread polls and accepts on it.
    thread_.join();
    if (listen_ >= 0) ::close(listen_);
}

// Nothing holds the port after the return; it was free at the time of the call.
int LoopbackCollector::freePort() {
    int port = 0;
    const int s = bindLoopback(0, &port);
    ::close(s);
    return port;
}

std::string LoopbackCollector::url(const std::string& userInfo) const {
    return "http://" + (userInfo.empty() ? "" : userInfo + "@") + "127.0.0.1:" + std::to_string(port_) + "/v1/batch";
}

void LoopbackCollector::script(std::vector<Fault> faults) {
    std::lock_guard lock(mutex_);
    script_ = std::move(faults);
}

// Returns a copy made under the lock, so the caller can read it while the thread goes on adding.
std::vector<LoopbackCollector::Request> LoopbackCollector::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<nlohmann::json> LoopbackCollector::kept() const {
    std::lock_guard lock(mutex_);
    return kept_;
}

std::vector<nlohmann::json> LoopbackCollector::unique() const {
    std::vector<nlohmann::json> out;
    std::set<std::string> seen;
    // Keeps the first event of each id in order of arrival. Events without an id share the empty
    // one, so only the first of them counts.
    for (const nlohmann::json& e : kept())
        if (seen.insert(e.value("messageId", "")).second) out.push_back(e);
    return out;
}

bool LoopbackCollector::waitForUnique(size_t n, double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (unique().size() < n) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void LoopbackCollector::dump(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary);
    for (const nlohmann::json& e : kept()) out << e.dump() << "\n";
}

void LoopbackCollector::serve() {
    while (!stop_ && listen_ >= 0) {
        pollfd p{listen_, POLLIN, 0};
        // The 20 ms limit lets the loop notice `stop_` when no client connects.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        handle(c);
        ::close(c);
    }
}

void LoopbackCollector::handle(int c) {
    std::string buf;
    size_t headEnd = std::string::npos;
    while ((headEnd = buf.find("\r\n\r\n")) == std::string::npos)
        if (!readUntil(c, buf, buf.size() + 1)) return;
    ++requests_;
    Request r;
    {
        std::lock_guard lock(mutex_);
        // Each request uses up one fault; after the last, requests keep the default of `Request`.
        if (!script_.empty()) {
            r.fault = script_.front();
            script_.erase(script_.begin());
        }
    }
    const std::string head = buf.substr(0, headEnd + 2);
    r.authorization = header(head, "authorization");
    r.contentType = header(head, "content-type");
    r.contentEncoding = header(head, "content-encoding");
    // A missing length gives 0, hence an empty body, which does not parse and is not kept.
    const size_t length = std::strtoul(header(head, "content-length").c_str(), nullptr, 10);
    buf.erase(0, headEnd + 4);
    if (r.fault == Fault::CloseMidBody) {
        // Half the body is read, then the connection closes without an answer; the request is
        // recorded, its events are not.
        readUntil(c, buf, length / 2);
        std::lock_guard lock(mutex_);
        received_.push_back(std::move(r));
        return;
    }
    const bool whole = readUntil(c, buf, length);
    std::optional<std::string> text = buf;
    if (r.contentEncoding == "gzip") text = eng::gzipDecompress(buf);
    // With exceptions off, bad JSON gives a discarded value that fails the `is_object` test below.
    if (whole && text) r.body = nlohmann::json::parse(*text, nullptr, false);
    // Slow and CloseBeforeAnswer still count as accepted, though the client may give up and send
    // the batch again.
    const bool keep = r.body.is_object() && r.body.contains("batch") &&
                      (r.fault == Fault::None || r.fault == Fault::Slow || r.fault == Fault::CloseBeforeAnswer);
    {
        std::lock_guard lock(mutex_);
        if (keep)
            for (const nlohmann::json& e : r.body["batch"]) kept_.push_back(e);
        received_.push_back(r);
    }
    holdAnswer(stop_, c, answerDelaySeconds + (r.fault == Fault::Slow ? slowSeconds.load() : 0.0));
    if (r.fault == Fault::CloseBeforeAnswer) return;
    int status = 200;
    if (r.fault == Fault::ServerError) status = 500;
    if (r.fault == Fault::TooManyRequests) status = 429;
    if (r.fault == Fault::BadRequest || (!keep && r.fault == Fault::None)) status = 400;
    const std::string body = status == 200 ? "{\"success\":true}" : "{\"success\":false}";
    // "Connection: close" matches `serve`, which closes after each request. MSG_NOSIGNAL keeps a
    // client that has gone from ending the process with SIGPIPE.
    const std::string reply = "HTTP/1.1 " + std::to_string(status) +
                              " X\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
    (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
}

}  // namespace test_support
