/*
 * Speaks raw TCP to a local port, so that a test controls the exact bytes sent and can tell where
 * one reply ends and the next begins. The constructor connects and marks failure with a descriptor
 * of -1, which sending and reading check first. Bytes read past the end of a reply wait in
 * pending_ for the next ReadReply, so replies that arrive together come back one at a time.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace devservices::testing {

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // poll takes a negative timeout as no limit, so a passed deadline must become 0.
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

RawConnection::RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::Send(const std::string& bytes) {
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed peer
        // an error here instead of a SIGPIPE that ends the test process.
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return fd_ >= 0;
}

std::string RawConnection::ReadReply(std::chrono::milliseconds wait) {
    Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        std::size_t end = pending_.find("\r\n\r\n");
        if (end != std::string::npos) {
            std::size_t length = 0;
            std::string lower;
            for (char c : pending_.substr(0, end)) lower.push_back(static_cast<char>(std::tolower(c)));
            if (std::size_t cl = lower.find("\r\ncontent-length:"); cl != std::string::npos) {
                // 17 is the length of the line break plus "content-length:"; strtoul skips the
                // space that follows.
                length = std::strtoul(lower.c_str() + cl + 17, nullptr, 10);
            }
            // With the blank line found at 40 and a length of 5, the reply is whole at 49 bytes;
            // until then more is read.
            if (pending_.size() >= end + 4 + length) {
                std::string reply = pending_.substr(0, end + 4 + length);
                pending_.erase(0, reply.size());
                return reply;
            }
        }
        pollfd p{fd_, POLLIN, 0};
        if (fd_ < 0 || ::poll(&p, 1, MillisecondsLeft(deadline)) <= 0) return {};
        char chunk[4096];
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return {};
        pending_.append(chunk, static_cast<std::size_t>(n));
    }
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds wait) {
    Clock::time_point deadline = Clock::now() + wait;
    while (fd_ >= 0) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, MillisecondsLeft(deadline)) <= 0) return false;
        char chunk[4096];
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        // An error such as a reset counts as closed too. Data that arrives is dropped and the wait
        // goes on towards the same deadline.
        if (n <= 0) return true;
    }
    return true;
}

int RawConnection::Status(const std::string& reply) {
    if (reply.size() < 12 || reply.compare(0, 5, "HTTP/") != 0) return 0;
    // "HTTP/1.1 " fills 9 characters, so the three digits of the code end at 12.
    return std::atoi(reply.c_str() + 9);
}

std::string RawConnection::StatusLine(const std::string& reply) {
    return reply.substr(0, reply.find("\r\n"));
}

}  // namespace devservices::testing
