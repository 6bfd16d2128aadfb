/*
 * Answers each HTTP request with fixed bytes looked up by path, on one background thread. The
 * constructor opens the stop pipe and the listening socket before starting that thread, which then
 * accepts and serves one client at a time. The destructor writes to the pipe, and both waits of
 * the thread watch it.
 */
#include "net/support/CannedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace nettest {

int ListenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("test server: socket");
    // sin_port stays zero, so the kernel picks a free port; getsockname then reads it back into
    // addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("test server: bind");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

CannedServer::CannedServer(std::map<std::string, std::string> responses) : responses_(std::move(responses)) {
    if (::pipe(stopPipe_) != 0) throw std::runtime_error("canned server: pipe");
    listenFd_ = ListenOnLoopback(port_);
    thread_ = std::thread([this] { Run(); });
}

CannedServer::~CannedServer() {
    const char stop = 1;
    [[maybe_unused]] auto written = ::write(stopPipe_[1], &stop, 1);
    // The join must come before the closes, because the thread polls these descriptors until it
    // ends.
    thread_.join();
    ::close(listenFd_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

std::string CannedServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void CannedServer::Run() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) return;
        if (fds[1].revents) return;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(listenFd_, nullptr, nullptr);
            if (client >= 0) {
                Serve(client);
                ::close(client);
            }
        }
    }
}

void CannedServer::Serve(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd fds[2] = {{client, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // A client that sends nothing is dropped after five seconds, and a stop request ends the
        // wait at once.
        if (::poll(fds, 2, 5000) <= 0 || fds[1].revents) return;
        const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const std::size_t start = request.find(' ') + 1;
    // For "GET /a HTTP/1.1" start is 4 and the next space is at 6, so two characters are taken:
    // "/a".
    const std::string path = request.substr(start, request.find(' ', start) - start);
    auto it = responses_.find(path);
    const std::string response =
        it != responses_.end()
            ? it->second
            : "HTTP/1.1 500 No Canned Answer\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    std::size_t sent = 0;
    while (sent < response.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished
        // client into an error return instead of a SIGPIPE that would end the test program.
        const ssize_t n = ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(client, SHUT_WR);
}

}  // namespace nettest
