/*
 * Carries one client connection over a non-blocking socket, plain or TLS, and turns its waits into
 * polls that end at a deadline. Received bytes enter buffer_ in Fill, and pos_ marks how far the
 * library has read. WaitForRequest and ReadHead look at that buffer without moving pos_, so read
 * later hands the same bytes to the library. Output goes through SendAll, after write has applied
 * the current ReplyControl state. Each request needs its own SetDeadline and BeginReply before the
 * library reads and answers it.
 */
#include "devservices/ConnectionStream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "devservices/ReplyControl.h"
#include "devservices/RequestHead.h"

namespace devservices {

namespace {

// Longest single poll inside WaitReadable and WaitWritable, so a stop is noticed within about 50
// ms however far off the deadline is.
constexpr auto kSlice = std::chrono::milliseconds(50);
constexpr auto kWriteTimeout = std::chrono::seconds(5);
constexpr std::size_t kReadChunk = 16 * 1024;
constexpr std::size_t kMaxDrain = 8 << 20;

// True also for a hang-up or socket error, which poll reports unasked; the next recv or send then
// returns the actual failure. An interrupted poll gives false, and the waiting loops go round
// again.
bool PollOnce(int fd, short events, std::chrono::milliseconds wait) {
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, static_cast<int>(wait.count()));
    return n > 0;
}

void Address(const sockaddr_storage& addr, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(addr);
        inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(addr);
        inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        port = ntohs(in6.sin6_port);
    }
    ip = text;
}

}  // namespace

// Takes over fd, which Close or the destructor closes. Until SetDeadline is called the deadline is
// the moment of construction, so a library read gets only what has already arrived.
ConnectionStream::ConnectionStream(int fd, std::function<bool()> stopping)
    : fd_(fd), stopping_(std::move(stopping)), deadline_(Clock::now()) {
    // Every wait is a poll with its own deadline; no call may block past it.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

ConnectionStream::~ConnectionStream() {
    // SSL_set_fd does not hand over the socket, so freeing the TLS state leaves fd_ open for the
    // next line to close.
    if (ssl_) SSL_free(ssl_);
    if (fd_ >= 0) ::close(fd_);
}

bool ConnectionStream::AcceptTls(SSL_CTX* context, Clock::time_point deadline) {
    ssl_ = SSL_new(context);
    if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1) return false;
    for (;;) {
        int r = SSL_accept(ssl_);
        if (r == 1) return true;
        if (!WaitForTls(r, deadline)) {
            // OpenSSL's error queue belongs to the thread, not the connection: an entry left
            // behind could make SSL_get_error misjudge a later call on another connection.
            ERR_clear_error();
            return false;
        }
    }
}

bool ConnectionStream::WaitForTls(int result, Clock::time_point deadline) const {
    // A TLS read may need to write and the reverse, so the direction to wait for comes from
    // OpenSSL, not from the caller's operation.
    switch (SSL_get_error(ssl_, result)) {
        case SSL_ERROR_WANT_READ:
            return WaitReadable(deadline);
        case SSL_ERROR_WANT_WRITE:
            return WaitWritable(deadline);
        default:
            return false;
    }
}

bool ConnectionStream::WaitWritable(Clock::time_point deadline) const {
    for (;;) {
        if (stopping_()) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        if (PollOnce(fd_, POLLOUT, std::min<std::chrono::milliseconds>(left, kSlice))) return true;
    }
}

bool ConnectionStream::WaitReadable(Clock::time_point deadline) const {
    for (;;) {
        if (stopping_()) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // With the time used up, one poll without waiting still finds data that is already there;
        // WaitWritable gives up at this point instead.
        if (left.count() <= 0) return PollOnce(fd_, POLLIN, std::chrono::milliseconds(0));
        if (PollOnce(fd_, POLLIN, std::min<std::chrono::milliseconds>(left, kSlice))) return true;
    }
}

ssize_t ConnectionStream::Fill(Clock::time_point deadline) {
    char chunk[kReadChunk];
    ssize_t n = -1;
    for (;;) {
        if (ssl_) {
            // TLS may hold bytes already decrypted, so ask it first and wait only when it wants more.
            int r = SSL_read(ssl_, chunk, sizeof chunk);
            if (r > 0) {
                n = r;
                break;
            }
            // The peer's close notice is an orderly end, like recv returning 0. A TLS connection
            // cut off without one fails in WaitForTls and gives -1.
            if (SSL_get_error(ssl_, r) == SSL_ERROR_ZERO_RETURN) return 0;
            if (!WaitForTls(r, deadline)) {
                ERR_clear_error();
                return -1;
            }
            continue;
        }
        if (!WaitReadable(deadline)) return -1;
        n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n >= 0) break;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
    }
    if (n > 0) {
        // Space is reclaimed only when everything was consumed; otherwise the new bytes go behind
        // the unread ones.
        if (pos_ == buffer_.size()) {
            buffer_.clear();
            pos_ = 0;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    return n;
}

bool ConnectionStream::WaitForRequest(Clock::time_point deadline) {
    if (pos_ < buffer_.size()) return true;
    return Fill(deadline) > 0;
}

ConnectionStream::Head ConnectionStream::ReadHead(Clock::time_point deadline, std::size_t maxSize,
                                                  std::string& head) {
    std::size_t scanned = 0;
    for (;;) {
        std::string_view pending(buffer_.data() + pos_, buffer_.size() - pos_);
        // Look again from a little before the new bytes: the head's end may straddle two receives.
        std::size_t from = scanned > 3 ? scanned - 3 : 0;
        // The result counts from the start of the substring, so from is added back below. With 10
        // bytes scanned, from is 7, and an end at 5 makes a head of 12 bytes.
        std::size_t end = RequestHead::End(pending.substr(from));
        if (end != std::string_view::npos) {
            head.assign(pending.substr(0, from + end));
            return Head::Complete;
        }
        if (pending.size() >= maxSize) return Head::TooLarge;
        scanned = pending.size();
        ssize_t n = Fill(deadline);
        if (n == 0) return Head::Closed;
        // Fill gives -1 for a stop as well as for a time-out, so stopping_ is asked again to tell
        // them apart.
        if (n < 0) return stopping_() ? Head::Closed : Head::Timeout;
    }
}

void ConnectionStream::SetDeadline(Clock::time_point deadline) {
    deadline_ = deadline;
}

void ConnectionStream::BeginReply() {
    // Without this, the second request on a kept-alive connection would find the flag still set,
    // and its status line would not get the new reason phrase.
    statusSent_ = false;
}

bool ConnectionStream::is_readable() const {
    // A poll sees only the socket, so bytes already buffered here or decrypted inside OpenSSL are
    // looked for first.
    return pos_ < buffer_.size() || (ssl_ && SSL_pending(ssl_) > 0) || WaitReadable(deadline_);
}

bool ConnectionStream::is_writable() const {
    return PollOnce(fd_, POLLOUT, std::chrono::duration_cast<std::chrono::milliseconds>(kWriteTimeout));
}

ssize_t ConnectionStream::read(char* ptr, std::size_t size) {
    if (pos_ == buffer_.size()) {
        ssize_t n = Fill(deadline_);
        if (n < 0) readFailed_ = true;
        if (n <= 0) return n;
    }
    std::size_t n = std::min(size, buffer_.size() - pos_);
    std::copy_n(buffer_.data() + pos_, n, ptr);
    pos_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char* ptr, std::size_t size) {
    const ReplyControl::State& control = ReplyControl::Current();
    if (control.drop) return static_cast<ssize_t>(size);  // swallowed: the peer gets no byte of it
    std::string_view data(ptr, size);
    // The library writes the status line and headers in one piece; interim 1xx replies come first.
    if (!statusSent_ && data.starts_with("HTTP/1.") && data.size() > 12 && data[9] >= '2') {
        // Byte 9 is the first status digit: "HTTP/1.1 100 Continue" has '1' there and leaves the
        // flag unset, while "HTTP/1.1 401 Unauthorized" has '4' and sets it. Later body text that
        // looks like a status line is then left alone.
        statusSent_ = true;
        std::size_t eol = data.find("\r\n");
        if (!control.reason.empty() && eol != std::string_view::npos) {
            std::string rewritten(data.substr(0, 13));  // "HTTP/1.1 401 "
            rewritten += control.reason;
            rewritten += data.substr(eol);
            // Reports size, not the length actually sent, because the library counts the bytes it
            // handed over.
            return SendAll(rewritten.data(), rewritten.size()) ? static_cast<ssize_t>(size) : -1;
        }
    }
    return SendAll(ptr, size) ? static_cast<ssize_t>(size) : -1;
}

bool ConnectionStream::WriteRaw(const std::string& data) {
    return SendAll(data.data(), data.size());
}

bool ConnectionStream::SendAll(const char* data, std::size_t size) {
    Clock::time_point deadline = Clock::now() + kWriteTimeout;
    while (size > 0) {
        ssize_t n = 0;
        if (ssl_) {
            // SSL_write takes an int, hence the cap. After a wait the loop repeats the call with
            // the same pointer and length, as OpenSSL demands of a retried write.
            int r = SSL_write(ssl_, data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
            if (r <= 0) {
                if (!WaitForTls(r, deadline)) {
                    ERR_clear_error();
                    return false;
                }
                continue;
            }
            n = r;
        } else {
            if (!WaitWritable(deadline)) return false;
            // MSG_NOSIGNAL turns sending on a broken connection into an error return; SIGPIPE
            // would by default end the process.
            n = ::send(fd_, data, size, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (n <= 0) return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void ConnectionStream::Close(std::chrono::milliseconds linger) {
    if (fd_ < 0) return;
    if (ssl_) {
        SSL_shutdown(ssl_);  // one try at the close notice; a peer that does not answer is not waited for
        ERR_clear_error();
    }
    ::shutdown(fd_, SHUT_WR);
    auto until = Clock::now() + linger;
    std::size_t drained = 0;
    char chunk[kReadChunk];
    while (drained < kMaxDrain && WaitReadable(until)) {
        // Raw socket bytes do for TLS as well, since they are thrown away undecrypted.
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) break;
        drained += static_cast<std::size_t>(n);
    }
    ::close(fd_);
    fd_ = -1;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) Address(addr, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) Address(addr, ip, port);
}

}  // namespace devservices
