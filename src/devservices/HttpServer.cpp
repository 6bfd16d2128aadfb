/*
 * Carries each accepted connection from the optional TLS handshake to the close. A loop waits for
 * a request, reads and checks its head, and then lets httplib's process_request handle it over the
 * same stream. Requests refused before that point get a hand-built reply, go to the refusal
 * callback and end the connection. Call UseTls and OnRefused before the server starts listening,
 * since connections read what they set without a lock.
 */
#include "devservices/HttpServer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "devservices/ConnectionStream.h"
#include "devservices/ReplyControl.h"

namespace devservices {

namespace {

const char* StatusText(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
    }
    return "Error";
}

const char* ErrorCode(int status) {
    switch (status) {
        case 408:
            return "request_timeout";
        case 413:
            return "payload_too_large";
        case 503:
            return "unavailable";
        case 501:
            return "not_implemented";
    }
    return "invalid_request";
}

// A refusal in the wallet's error shape; `message` is one of this file's own texts, without quotes.
std::string RefusalReply(int status, const std::string& message) {
    std::string body =
        std::string("{\"error\":\"") + ErrorCode(status) + "\",\"message\":\"" + message + "\"}";
    // Built by hand because a refusal happens before httplib has a response to fill.
    // Content-Length is the size of the finished body in bytes.
    return "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
           "\r\nContent-Type: application/json; charset=utf-8\r\nCache-Control: no-store\r\n"
           "Connection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

HttpServer::HttpServer(Limits limits) : limits_(limits) {
    set_payload_max_length(limits_.maxBody);
    set_keep_alive_max_count(limits_.keepAliveRequests);
}

HttpServer::~HttpServer() {
    if (tls_) SSL_CTX_free(tls_);
}

bool HttpServer::UseTls(const std::string& certificateFile, const std::string& keyFile) {
    if (tls_) SSL_CTX_free(tls_);
    tls_ = SSL_CTX_new(TLS_server_method());
    // The steps stop at the first failure, and is_valid() then reports false. The certificate is
    // loaded before the key so that OpenSSL can compare the two.
    tlsUsable_ = tls_ && SSL_CTX_set_min_proto_version(tls_, TLS1_2_VERSION) == 1 &&
                 SSL_CTX_use_certificate_chain_file(tls_, certificateFile.c_str()) == 1 &&
                 SSL_CTX_use_PrivateKey_file(tls_, keyFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
                 SSL_CTX_check_private_key(tls_) == 1;
    // Failed calls leave entries in this thread's OpenSSL error queue, where a later SSL_get_error
    // could take them for its own.
    ERR_clear_error();
    // Lets a write finish in parts and be retried from a buffer at another address.
    if (tls_) SSL_CTX_set_mode(tls_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    return tlsUsable_;
}

void HttpServer::OnRefused(Refusal refusal) {
    refused_ = std::move(refusal);
}

bool HttpServer::Stopping() const {
    // httplib's stop() invalidates the listening socket, which serves here as the stop signal.
    return svr_sock_ == INVALID_SOCKET;
}

bool HttpServer::process_and_close_socket(int sock) {
    // Counts this connection for as long as the function runs, whichever return it takes. The
    // count includes itself: with a limit of 200, the connection that raises it to 201 is refused.
    struct Count {
        std::atomic<std::size_t>& open;
        std::size_t now;
        explicit Count(std::atomic<std::size_t>& o) : open(o), now(++o) {}
        ~Count() { --open; }
    } count(open_);
    std::int64_t connection = nextConnection_++;
    ConnectionStream stream(sock, [this] { return Stopping(); });
    using Clock = ConnectionStream::Clock;

    // A refused client may still be sending the body it announced; give it time to finish, so that it
    // reads the refusal instead of a reset.
    constexpr std::chrono::milliseconds kRefusalLinger{1000};
    bool refused = false;
    auto refuse = [&](RequestHead::Verdict verdict) {
        stream.WriteRaw(RefusalReply(verdict.status, verdict.message));
        if (refused_) refused_(verdict, connection);
        refused = true;
    };

    // The handshake comes before the connection limit so that a 503 can be sent encrypted. If it
    // fails, there is no channel for a reply.
    if (tls_ && !stream.AcceptTls(tls_, Clock::now() + limits_.headerTimeout)) {
        stream.Close();
        return true;
    }
    if (count.now > limits_.maxConnections) {
        refuse({503, "Too many connections; try again shortly.", "", ""});
        stream.Close(kRefusalLinger);
        return true;
    }

    bool ok = true;
    for (std::size_t served = 0; served < limits_.keepAliveRequests && !Stopping(); ++served) {
        // With the defaults, a new connection has 10 s to begin its first request and a kept-alive
        // one 5 s to begin the next.
        auto wait = served == 0 ? limits_.headerTimeout : limits_.keepAliveTimeout;
        if (!stream.WaitForRequest(Clock::now() + wait)) break;
        Clock::time_point start = Clock::now();
        std::string head;
        ConnectionStream::Head read =
            stream.ReadHead(start + limits_.headerTimeout, RequestHead::kMaxSize, head);
        if (read == ConnectionStream::Head::Closed) break;
        if (read == ConnectionStream::Head::Timeout) {
            refuse({408, "The request did not arrive in time.", "", ""});
            break;
        }
        if (read == ConnectionStream::Head::TooLarge) {
            refuse({431, "The request head is too large.", "", ""});
            break;
        }
        RequestHead::Verdict verdict = RequestHead::Check(head, limits_.maxBody);
        if (verdict.status != 0) {
            refuse(verdict);
            break;
        }

        // Measured from the same start as the head: with the default 30 s, a head that took 4 s
        // leaves 26 s for the rest.
        stream.SetDeadline(start + limits_.requestTimeout);
        stream.BeginReply();
        ReplyControl::Begin(connection);
        // Tells httplib that the connection ends after this reply. With a limit of 1000, served is
        // 999 for the last request.
        bool last = served + 1 == limits_.keepAliveRequests || Stopping();
        bool closed = false;
        ok = process_request(stream, last, closed, nullptr);
        const ReplyControl::State& control = ReplyControl::Current();
        if (!ok || closed || stream.ReadFailed() || control.drop || control.closeAfter) break;
    }
    // Connections are numbered from 1, so 0 belongs to none of them.
    ReplyControl::Begin(0);
    if (refused || stream.ReadFailed()) {
        stream.Close(kRefusalLinger);
    } else {
        stream.Close();
    }
    return ok;
}

}  // namespace devservices
