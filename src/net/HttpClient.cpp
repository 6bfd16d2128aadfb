/*
 * Forwards each call to the one CurlMulti, which holds all the state and is created on first use.
 */
#include "net/HttpClient.h"

#include "net/CurlMulti.h"

namespace net {

void HttpClient::Pump() {
    CurlMulti::Instance().Pump();
}

void HttpClient::WaitAndPump(std::chrono::milliseconds maxWait) {
    auto& multi = CurlMulti::Instance();
    // Waiting only polls for activity; the pump after it moves the data and finishes requests,
    // even when the wait ran out.
    multi.Wait(maxWait);
    multi.Pump();
}

void HttpClient::SetDefaultTimeout(std::chrono::milliseconds t) {
    CurlMulti::Instance().defaultTimeout = t;
}

std::chrono::milliseconds HttpClient::DefaultTimeout() {
    return CurlMulti::Instance().defaultTimeout;
}

void HttpClient::SetCaFile(std::string path) {
    CurlMulti::Instance().caStore.SetFile(std::move(path));
}

void HttpClient::SetNoProxy(bool noProxy) {
    CurlMulti::Instance().noProxy = noProxy;
}

std::size_t HttpClient::InFlight() {
    return CurlMulti::Instance().InFlight();
}

}  // namespace net
