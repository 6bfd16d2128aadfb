#pragma once

#include <chrono>
#include <string>

namespace devservices::testing {

// A plain TCP connection to 127.0.0.1 for sending bytes no HTTP client would send.
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    bool Send(const std::string& bytes);
    // Reads one reply: the head and as many body bytes as its Content-Length says. Empty when the
    // connection closed or nothing whole came within `wait`.
    std::string ReadReply(std::chrono::milliseconds wait = std::chrono::seconds(5));
    // Whether the peer closed the connection (reads end) within `wait`, anything left unread discarded.
    bool ClosedWithin(std::chrono::milliseconds wait);

    // The status code of a reply's status line; 0 when there is none.
    static int Status(const std::string& reply);
    // The reply's status line without its CRLF.
    static std::string StatusLine(const std::string& reply);

private:
    int fd_ = -1;
    std::string pending_;
};

}  // namespace devservices::testing
