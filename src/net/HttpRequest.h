#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace net {

// One HTTP exchange on the shared transfer engine (HttpClient). POST when a body is
// present, GET otherwise. A POST is sent exactly once, on a connection of its own: a lost
// reply is a transport error, never a silent second send. Redirects are followed to HTTPS,
// and to plain HTTP only on this machine when the request began there. Send() only queues the transfer;
// HttpClient::Pump(), once per frame, moves it along, so nothing here ever blocks the frame.
//
// Not copyable or movable: the transfer engine holds its address while it is in
// flight. Keep it in a std::unique_ptr or std::shared_ptr.
class HttpRequest {
public:
    explicit HttpRequest(std::string url, std::optional<std::string> body = std::nullopt,
                         std::map<std::string, std::string> headers = {});
    ~HttpRequest();  // aborts and detaches an in-flight transfer

    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Starts the transfer. Only the first call does anything.
    void Send();

    // True once the exchange has finished, successfully or not.
    bool IsDone() const { return done_; }
    // True once Send() has been called.
    bool IsSent() const { return sent_; }

    // "" on success; "<code> <reason>" for an HTTP status >= 400 ("401 Unauthorized");
    // the transport's description when no HTTP answer arrived.
    const std::string& Error() const { return error_; }
    // The response body (also for HTTP error statuses); empty on a transport failure.
    const std::string& ResponseText() const { return response_; }
    // The final HTTP status; 0 before done and on a transport failure.
    long StatusCode() const { return status_; }

    // Download progress: body bytes received so far, and the length the server announced
    // (-1 while unknown or when it announced none).
    std::size_t BytesReceived() const { return response_.size(); }
    long long ExpectedBytes() const;

    // Total time allowed for the exchange; defaults to HttpClient's default (60 s);
    // zero means no limit. Takes effect when set before Send().
    void SetTimeout(std::chrono::milliseconds t) { timeout_ = t; }
    std::chrono::milliseconds Timeout() const { return timeout_; }

    const std::string& Url() const { return url_; }
    const std::optional<std::string>& Body() const { return body_; }
    const std::map<std::string, std::string>& Headers() const { return headers_; }

    // Internal: whether the transfer may go on to the server at primaryIp (after a redirect,
    // only HTTPS, or plain HTTP to this machine when the request itself began there).
    bool AllowsHop(const char* primaryIp);

private:
    friend class CurlMulti;
    struct Transfer;  // the transport state, alive while in flight

    void Finish(int transportResult);
    void Fail(std::string error);

    std::string url_;
    std::optional<std::string> body_;
    std::map<std::string, std::string> headers_;
    std::chrono::milliseconds timeout_;

    std::unique_ptr<Transfer> transfer_;
    bool sent_ = false;
    bool done_ = false;
    long status_ = 0;
    long long expected_ = -1;
    std::string error_;
    std::string response_;
};

}  // namespace net
