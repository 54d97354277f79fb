#include "ads/local_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace ads_test {

namespace {
int bindLoopback(int* port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return s;
}
}  // namespace

LocalServer::LocalServer(int status, std::string body, double delaySeconds)
    : status_(status), body_(std::move(body)), delay_(delaySeconds) {
    listen_ = bindLoopback(&port_);
    ::listen(listen_, 16);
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
        if (::poll(&p, 1, 20) <= 0) continue;
        const int c = ::accept(listen_, nullptr, nullptr);
        if (c < 0) continue;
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
                                  "\r\nConnection: close\r\n\r\n" + body_;
        (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(c);
    }
}

}  // namespace ads_test
