#include "net/HttpRequest.h"

#include "net/CurlMulti.h"
#include "net/HttpClient.h"
#include "net/HttpStatus.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace net {

struct HttpRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string phrase;  // reason phrase of the latest status line
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool loopbackBase = false;     // the request's own URL is plain HTTP to this machine
    bool refusedRedirect = false;  // a redirect led to plain HTTP where it may not go
    // libcurl keeps only a transfer's first message. One written before a later connection
    // or request began belongs to an attempt libcurl got past (a kept-alive connection
    // found dead on use is closed and the GET sent again on a new one), not to the outcome.
    bool messageOfAnEarlierAttempt = false;

    void AttemptBegins() {
        if (errorBuffer[0] != '\0') messageOfAnEarlierAttempt = true;
    }

    ~Transfer() { curl_slist_free_all(headers); }
};

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool HasHeader(const std::map<std::string, std::string>& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& entry) { return EqualsIgnoreCase(entry.first, name); });
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* response = static_cast<std::string*>(user);
    response->append(data, size * count);
    return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* latestPhrase = static_cast<std::string*>(user);
    // A new status line (after a redirect or a 100 Continue) replaces the phrase,
    // even when it carries none.
    long status = 0;
    std::string phrase;
    if (ParseStatusLine(std::string_view(data, size * count), status, phrase))
        *latestPhrase = std::move(phrase);
    return size * count;
}

bool IsLoopbackAddress(std::string_view ip) {
    return ip.starts_with("127.") || ip == "::1" || ip.starts_with("::ffff:127.");
}

// Plain HTTP in the URL, to a loopback host named by address or as localhost.
bool IsLoopbackHttpUrl(std::string_view url) {
    if (!url.starts_with("http://")) return false;
    std::string_view host = url.substr(7);
    host = host.substr(0, host.find_first_of("/?#"));
    if (host.find('@') != std::string_view::npos) return false;
    if (host.starts_with('[')) return host.substr(0, host.find(']') + 1) == "[::1]";
    host = host.substr(0, host.find(':'));
    return host == "localhost" || IsLoopbackAddress(host);
}

// What libcurl says of a result code, where its own message went to an earlier attempt.
std::string DescribeResult(CURL* easy, CURLcode result, std::size_t received) {
    if (result != CURLE_OPERATION_TIMEDOUT) return curl_easy_strerror(result);
    // In libcurl's own words for a time-out, which its code alone calls "Timeout was reached".
    curl_off_t micros = 0;
    curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME_T, &micros);
    return "Operation timed out after " + std::to_string(micros / 1000) + " milliseconds with " +
           std::to_string(received) + " bytes received";
}

}  // namespace

bool HttpRequest::AllowsHop(const char* primaryIp) {
    if (!transfer_ || !transfer_->easy) return true;
    long redirects = 0;
    curl_easy_getinfo(transfer_->easy, CURLINFO_REDIRECT_COUNT, &redirects);
    if (redirects == 0) return true;
    const char* scheme = nullptr;
    curl_easy_getinfo(transfer_->easy, CURLINFO_SCHEME, &scheme);
    const bool plain = scheme && EqualsIgnoreCase(scheme, "http");
    if (!plain || (transfer_->loopbackBase && primaryIp && IsLoopbackAddress(primaryIp))) return true;
    transfer_->refusedRedirect = true;
    return false;
}

HttpRequest::HttpRequest(std::string url, std::optional<std::string> body,
                         std::map<std::string, std::string> headers)
    : url_(std::move(url)),
      body_(std::move(body)),
      headers_(std::move(headers)),
      timeout_(HttpClient::DefaultTimeout()) {}

HttpRequest::~HttpRequest() {
    if (transfer_ && transfer_->easy) {
        auto& multi = CurlMulti::Instance();
        multi.Remove(transfer_->easy);
        multi.ReleaseEasy(transfer_->easy);
    }
}

void HttpRequest::Send() {
    if (sent_) return;
    sent_ = true;

    auto& multi = CurlMulti::Instance();
    transfer_ = std::make_unique<Transfer>();
    auto* easy = static_cast<CURL*>(multi.AcquireEasy());
    if (!easy) return Fail("Failed to create the HTTP transfer");
    transfer_->easy = easy;

    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer_->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &response_);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer_->phrase);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(timeout_.count(), 0)));
    transfer_->loopbackBase = IsLoopbackHttpUrl(url_);
    // Runs before each request goes out: the first, every redirected and every resent one.
    constexpr curl_prereq_callback beforeRequest = [](void* user, char* primaryIp, char*, int, int) {
        auto* request = static_cast<HttpRequest*>(user);
        request->transfer_->AttemptBegins();
        return request->AllowsHop(primaryIp) ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
    };
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, beforeRequest);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    // Runs for each new connection, before it connects.
    constexpr curl_sockopt_callback beforeConnection = [](void* user, curl_socket_t, curlsocktype) {
        static_cast<Transfer*>(user)->AttemptBegins();
        return static_cast<int>(CURL_SOCKOPT_OK);
    };
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, beforeConnection);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, transfer_.get());

    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers_) {
        // "Name;" is libcurl's way of sending a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    if (body_) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_->size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_->data());
        // libcurl would otherwise label the body as a form.
        if (!HasHeader(headers_, "Content-Type"))
            list = curl_slist_append(list, "Content-Type: application/json");
        // Nor wait for a "100 Continue" on larger bodies, unless the caller asks for it.
        if (!HasHeader(headers_, "Expect")) list = curl_slist_append(list, "Expect:");
        // One send, one request at the server: on a kept-alive connection that turns out closed
        // before any reply byte, libcurl would send the body again on a new one, and the server
        // may have acted on the first. A POST gets a connection of its own, closed after it.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    transfer_->headers = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    if (!multi.Add(easy)) Fail("Failed to start the HTTP transfer");
}

long long HttpRequest::ExpectedBytes() const {
    if (!transfer_ || !transfer_->easy) return expected_;
    curl_off_t length = -1;
    if (curl_easy_getinfo(transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        return -1;
    return static_cast<long long>(length);
}

void HttpRequest::Finish(int transportResult) {
    auto& multi = CurlMulti::Instance();
    CURL* easy = transfer_->easy;
    const auto result = static_cast<CURLcode>(transportResult);
    expected_ = ExpectedBytes();
    if (result == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        status_ = status;
        if (status >= 400) {
            std::string phrase = transfer_->phrase;
            if (phrase.empty()) phrase = StandardReasonPhrase(status);
            error_ = std::to_string(status);
            if (!phrase.empty()) error_ += " " + phrase;
        }
    } else {
        status_ = 0;
        if (transfer_->refusedRedirect)
            error_ = "Redirect to plain HTTP refused";
        else if (transfer_->errorBuffer[0] != '\0' && !transfer_->messageOfAnEarlierAttempt)
            error_ = transfer_->errorBuffer;
        else
            error_ = DescribeResult(easy, result, response_.size());
        response_.clear();
        if (error_.empty()) error_ = "HTTP transfer failed";
    }
    multi.Remove(easy);
    multi.ReleaseEasy(easy);
    transfer_.reset();
    done_ = true;
}

void HttpRequest::Fail(std::string error) {
    if (transfer_ && transfer_->easy) CurlMulti::Instance().ReleaseEasy(transfer_->easy);
    transfer_.reset();
    status_ = 0;
    error_ = std::move(error);
    done_ = true;
}

}  // namespace net
