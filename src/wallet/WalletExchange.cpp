/*
 * Creates and sends the wallet client's requests, showing each to one shared, optional observer,
 * and words their errors.
 */
#include "wallet/WalletExchange.h"

#include "net/HttpRequest.h"
#include "net/HttpStatus.h"

namespace ZindlesSDK {

namespace {

WalletExchange::Observer& TheObserver() {
    static WalletExchange::Observer observer;
    return observer;
}

}  // namespace

std::shared_ptr<net::HttpRequest> WalletExchange::Send(std::string url, std::optional<std::string> body,
                                                       Headers headers) {
    auto request = std::make_shared<net::HttpRequest>(std::move(url), std::move(body), std::move(headers));
    // Called on a copy, so an observer may replace itself through SetObserver while it runs. It
    // sees the request before Send().
    if (auto observer = TheObserver()) observer(*request);
    request->Send();
    return request;
}

std::string WalletExchange::ErrorText(const net::HttpRequest& reply) {
    const long status = reply.StatusCode();
    if (status < 400) return reply.Error();
    const std::string_view phrase = net::StandardReasonPhrase(status);
    // A status without a standard phrase falls back to the request's own error text.
    if (phrase.empty()) return reply.Error();
    return std::to_string(status) + " " + std::string(phrase);
}

void WalletExchange::SetObserver(Observer observer) {
    TheObserver() = std::move(observer);
}

}  // namespace ZindlesSDK
