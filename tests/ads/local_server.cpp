/*
 * Serves canned HTTP answers over a loopback socket, so that network code can be tried against a
 * known status, body and delay. The constructor binds, listens and proves that a connection gets
 * through before it starts the thread, so url() is usable as soon as it returns. The thread
 * handles one connection at a time: it counts it, waits out the delay and answers. The destructor
 * raises the stop flag, joins the thread and closes the listening socket last. The flag and the
 * counter change while both threads run, so they are atomic.
 */
#include "ads/local_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace ads_test {

namespace {
/// Throws, closing `s`: the test stops there with this message instead of running on without
/// its server.
[[noreturn]] void cannot(const char* what, int s) {
    // close() may overwrite errno, so it is saved first.
    const int err = errno;
    if (s >= 0) ::close(s);
    throw std::runtime_error(std::string("the local test server cannot ") + what +
                             " on 127.0.0.1: " + std::strerror(err) + " (is the loopback interface up?)");
}

int bindLoopback(int* port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) cannot("open a socket", s);
    const int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname reads it back below.
    a.sin_port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) cannot("bind a port", s);
    socklen_t len = sizeof a;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) cannot("read its port", s);
    *port = ntohs(a.sin_port);
    return s;
}
}  // namespace

LocalServer::LocalServer(int status, std::string body, double delaySeconds, std::string headers)
    : status_(status), body_(std::move(body)), headers_(std::move(headers)), delay_(delaySeconds) {
    listen_ = bindLoopback(&port_);
    if (::listen(listen_, 16) != 0) cannot("listen", listen_);
    // With the loopback link down a port still binds, but nothing can connect to it: knock once.
    const int knock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port_));
    if (knock < 0 || ::connect(knock, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (knock >= 0) ::close(knock);
        cannot("be reached", listen_);
    }
    ::close(knock);
    ::close(::accept(listen_, nullptr, nullptr));  // the knock is no request
    // Started last: serve() accepts on the same socket and could otherwise take the knock and
    // count it as a request.
    thread_ = std::thread([this] { serve(); });
}

LocalServer::~LocalServer() {
    stop_ = true;
    thread_.join();
    ::close(listen_);
}

int LocalServer::refusedPort() {
    int port = 0;
    ::close(bindLoopback(&port));
    return port;
}

void LocalServer::serve() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        // The 20 ms limit brings an idle loop back to stop_, so the destructor's join stays short.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int c = ::accept(listen_, nullptr, nullptr);
        if (c < 0) continue;
        // Counted before the delay, so a test can see that a request has arrived while its answer
        // is still pending.
        ++requests_;
        char buf[2048];
        pollfd r{c, POLLIN, 0};
        if (::poll(&r, 1, 1000) > 0) (void)::recv(c, buf, sizeof buf, 0);
        // Wait in small steps so that a stopping server never hangs its test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(delay_);
        while (!stop_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string reply = "HTTP/1.1 " + std::to_string(status_) +
                                  " X\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body_.size()) +
                                  "\r\nConnection: close\r\n" + headers_ + "\r\n" + body_;
        (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(c);
    }
}

}  // namespace ads_test
