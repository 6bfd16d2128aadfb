#pragma once

#include <httplib.h>
#include <openssl/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "devservices/RequestHead.h"

namespace devservices {

// The HTTP library's server with this service's own connection handling, over plain TCP or TLS: a
// deadline for the TLS handshake and for each request's
// head and for the whole request, a cap on open connections, many requests per kept-alive connection,
// request heads whose length is ambiguous refused before the library reads them, and the reply controls
// that injected faults use (see ReplyControl).
class HttpServer : public httplib::Server {
public:
    struct Limits {
        std::chrono::milliseconds headerTimeout{10'000};    // from a request's first byte to its empty line
        std::chrono::milliseconds requestTimeout{30'000};   // from its first byte to its last
        std::chrono::milliseconds keepAliveTimeout{5'000};  // idle between requests
        std::size_t keepAliveRequests = 1'000;
        std::size_t maxConnections = 200;  // more are answered 503 and closed
        std::size_t maxBody = 1 << 20;
    };
    // Told of each request refused before routing: its method and path when known, and the status.
    using Refusal = std::function<void(const RequestHead::Verdict&, std::int64_t connection)>;

    explicit HttpServer(Limits limits);
    ~HttpServer() override;

    // Serves TLS with this PEM certificate (chain) and private key; false when they do not load or match.
    bool UseTls(const std::string& certificateFile, const std::string& keyFile);
    void OnRefused(Refusal refusal);

    bool is_valid() const override { return tlsUsable_; }

private:
    bool process_and_close_socket(int sock) override;
    bool Stopping() const;

    Limits limits_;
    SSL_CTX* tls_ = nullptr;
    bool tlsUsable_ = true;
    Refusal refused_;
    std::atomic<std::size_t> open_{0};
    std::atomic<std::int64_t> nextConnection_{1};
};

}  // namespace devservices
