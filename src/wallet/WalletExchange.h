#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace net {
class HttpRequest;
}

namespace ZindlesSDK {

// Sends the wallet client's HTTP requests: POST with a body, GET without one. The routine that
// sent one awaits it (it reports IsDone()) once per frame.
class WalletExchange {
public:
    using Headers = std::map<std::string, std::string>;
    // Sees every request as it is sent (tests record what went out).
    using Observer = std::function<void(const net::HttpRequest&)>;

    static std::shared_ptr<net::HttpRequest> Send(std::string url, std::optional<std::string> body,
                                                  Headers headers);
    static void SetObserver(Observer observer);

    // The error text callers hear, "" on success. An HTTP error is told by its status code with
    // the standard phrase ("401 Unauthorized"), whatever phrase the server wrote, so that texts
    // compare alike; a transport failure keeps the transport's description.
    static std::string ErrorText(const net::HttpRequest& reply);
};

}  // namespace ZindlesSDK
