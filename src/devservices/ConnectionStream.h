#pragma once

#include <httplib.h>

#include <openssl/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace devservices {

// One accepted connection, plain or TLS, as the HTTP library reads and writes it, with what the library
// leaves out: reads end at a deadline for the whole request, the head can be looked at before the library
// parses it, and a reply can be swallowed or given another reason phrase (see ReplyControl).
class ConnectionStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;
    enum class Head { Complete, Closed, Timeout, TooLarge };

    // `stopping` is asked while waiting; true ends every wait at once.
    ConnectionStream(int fd, std::function<bool()> stopping);
    ~ConnectionStream() override;
    ConnectionStream(const ConnectionStream&) = delete;
    ConnectionStream& operator=(const ConnectionStream&) = delete;

    // The TLS handshake, done by `deadline`; false (and nothing more to do but Close) when it fails.
    bool AcceptTls(SSL_CTX* context, Clock::time_point deadline);
    // Waits for the next request's first byte; false when none came by `deadline` or the peer closed.
    bool WaitForRequest(Clock::time_point deadline);
    // Reads until the buffered bytes hold a whole head, which is copied to `head` and stays unread.
    Head ReadHead(Clock::time_point deadline, std::size_t maxSize, std::string& head);
    // Library reads after this fail once `deadline` has passed.
    void SetDeadline(Clock::time_point deadline);
    // A new request: its status line has not gone out yet.
    void BeginReply();
    // Whether a library read ran past its deadline or failed: the request was not read whole.
    bool ReadFailed() const { return readFailed_; }
    // Writes past any reply control (refusals made before the library sees the request).
    bool WriteRaw(const std::string& data);
    // Stops sending, reads for up to `linger` what the peer still sends (so that it sees the last reply
    // rather than a reset), then closes.
    void Close(std::chrono::milliseconds linger = std::chrono::milliseconds(200));

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, std::size_t size) override;
    ssize_t write(const char* ptr, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return fd_; }

private:
    // Waits until the socket can be read (true), the deadline passes or the server stops (false).
    bool WaitReadable(Clock::time_point deadline) const;
    bool WaitWritable(Clock::time_point deadline) const;
    // After a TLS call that could not go on: waits for what it wants; false on failure or time-out.
    bool WaitForTls(int result, Clock::time_point deadline) const;
    // One receive appended to the buffer: bytes received, 0 at the peer's end, -1 on failure or time-out.
    ssize_t Fill(Clock::time_point deadline);
    bool SendAll(const char* data, std::size_t size);

    int fd_;
    SSL* ssl_ = nullptr;
    std::function<bool()> stopping_;
    std::string buffer_;
    std::size_t pos_ = 0;
    Clock::time_point deadline_;
    bool statusSent_ = false;
    bool readFailed_ = false;
};

}  // namespace devservices
