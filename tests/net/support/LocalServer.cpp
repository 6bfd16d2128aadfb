#include "net/support/LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace nettest {

LocalServer::LocalServer(std::unique_ptr<httplib::Server> server, bool tls, int keepAliveSeconds, int port)
    : server_(std::move(server)), tls_(tls) {
    if (!server_->is_valid()) throw std::runtime_error("local server: invalid setup (certificate?)");
    // Keep connections for reuse, but let an idle one go soon: the server's stop()
    // waits for idle keep-alive connections to time out.
    // Small answers go out at once instead of waiting on the client's delayed ACK.
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_max_count(keepAliveSeconds > 0 ? 1000000 : 1);
    server_->set_keep_alive_timeout(keepAliveSeconds > 0 ? keepAliveSeconds : 1);
    port_ = port > 0 ? (server_->bind_to_port("127.0.0.1", port) ? port : -1)
                     : server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("local server: cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // cpp-httplib has no ready signal: wait, bounded, for the accept loop to run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("local server: did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LocalServer::~LocalServer() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string LocalServer::Url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

int UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace nettest
