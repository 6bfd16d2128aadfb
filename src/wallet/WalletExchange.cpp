#include "wallet/WalletExchange.h"

#include "net/HttpRequest.h"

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
    if (auto observer = TheObserver()) observer(*request);
    request->Send();
    return request;
}

void WalletExchange::SetObserver(Observer observer) {
    TheObserver() = std::move(observer);
}

}  // namespace ZindlesSDK
