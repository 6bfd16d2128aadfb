#pragma once

#include "net/support/LocalServer.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace playfabtest {

// A tiny PlayFab stand-in on 127.0.0.1 (plain HTTP): it records every call and
// answers each API path with the reply the test has set.
class PlayFabStandIn {
public:
    struct Call {
        std::string path;  // "/Client/GetLeaderboard"
        std::string body;
        std::string contentType;
        std::string sdkHeader;
        std::string authorization;  // X-Authorization, "" when absent
        bool hasAuthorization = false;
    };
    struct Reply {
        int status = 200;
        std::string body;
    };

    PlayFabStandIn();

    std::string BaseUrl() const { return server_->Url(); }

    void SetReply(const std::string& path, Reply reply);
    // {"code":200,"status":"OK","data":<data>}
    void SetData(const std::string& path, const std::string& dataJson);
    void ClearReplies();

    std::vector<Call> Calls();
    void ClearCalls();

private:
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<Call> calls_;
    std::unique_ptr<nettest::LocalServer> server_;
};

}  // namespace playfabtest
