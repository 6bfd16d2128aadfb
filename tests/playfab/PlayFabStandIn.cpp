/*
 * Runs a local HTTP server that logs incoming API calls and answers them from a table keyed by
 * path. The handler runs on the server's threads while the test sets replies and reads calls from
 * its own, so both containers are touched only under one mutex.
 */
#include "PlayFabStandIn.h"

namespace playfabtest {

PlayFabStandIn::PlayFabStandIn() {
    auto http = std::make_unique<httplib::Server>();
    http->Post(R"(/Client/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
        // Used when the path has no entry in the table, so a forgotten reply shows up as a 404
        // error body.
        Reply reply{
            404,
            R"({"code":404,"status":"NotFound","error":"NotFound","errorCode":1,"errorMessage":"no reply set"})"};
        {
            // The call is logged before the lookup, so unanswered paths are recorded too. The
            // reply is copied out, so the response can be filled in after the lock is released.
            std::lock_guard lock(mutex_);
            calls_.push_back(Call{req.path, req.body, req.get_header_value("Content-Type"),
                                  req.get_header_value("X-PlayFabSDK"),
                                  req.get_header_value("X-Authorization"),
                                  req.has_header("X-Authorization")});
            if (auto it = replies_.find(req.path); it != replies_.end()) reply = it->second;
        }
        res.status = reply.status;
        res.set_content(reply.body, "application/json");
    });
    // No kept connections: each answer closes its own, so stopping never waits.
    server_ = std::make_unique<nettest::LocalServer>(std::move(http), false, /*keepAliveSeconds=*/0);
}

void PlayFabStandIn::SetReply(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

void PlayFabStandIn::SetData(const std::string& path, const std::string& dataJson) {
    // dataJson is spliced in as it stands, so it must already be valid JSON.
    SetReply(path, Reply{200, R"({"code":200,"status":"OK","data":)" + dataJson + "}"});
}

void PlayFabStandIn::ClearReplies() {
    std::lock_guard lock(mutex_);
    replies_.clear();
}

std::vector<PlayFabStandIn::Call> PlayFabStandIn::Calls() {
    std::lock_guard lock(mutex_);
    // Returns a copy, which later requests cannot change while the test reads it.
    return calls_;
}

void PlayFabStandIn::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace playfabtest
