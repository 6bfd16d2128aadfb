/*
 * Subscribes to six bridge events on construction and turns each raise into one line of text in
 * entries_, in the order raised. The part before the first colon is the event's name, which Of()
 * filters by. The handlers capture this, so the log must stay at one address; connections_ is
 * declared after entries_ and so is destroyed before the vector the handlers write to.
 */
#include "bridge/BridgeEventLog.h"

#include "bridge/VexaBridge.h"

namespace Velloran {

namespace {
const char* Flag(bool b) {
    return b ? "true" : "false";
}
}  // namespace

BridgeEventLog::BridgeEventLog() {
    connections_ += VexaBridge::OnMessageUpdate.Subscribe([this](const std::string& message, bool isError) {
        entries_.push_back("OnMessageUpdate:" + message + (isError ? " (error)" : ""));
    });
    connections_ += VexaBridge::OnLoginStatusChanged.Subscribe([this](LoginStatus status) {
        entries_.push_back("OnLoginStatusChanged:" + std::string(LoginStatusName(status)));
    });
    connections_ += VexaBridge::OnLogin.Subscribe(
        [this](bool neverAuthorized, bool guest, const VexaBridge::UserPtr& user) {
            // A login without a user still gets its line, with an empty name at the end:
            // "OnLogin:true,true,".
            entries_.push_back(std::string("OnLogin:") + Flag(neverAuthorized) + "," + Flag(guest) + "," +
                               (user ? user->displayName : std::string()));
        });
    connections_ += VexaBridge::OnBalanceUpdated.Subscribe(
        [this](std::int64_t balance) { entries_.push_back("OnBalanceUpdated:" + std::to_string(balance)); });
    connections_ += VexaBridge::OnLeaderboardHandlerStatusChanged.Subscribe(
        [this](const PlayFab::ClientModels::GetLeaderboardResult& result) {
            entries_.push_back("OnLeaderboardHandlerStatusChanged:" +
                               std::to_string(result.Leaderboard.size()));
        });
    connections_ += VexaBridge::OnGameOver.Subscribe(
        [this](const std::string& score, bool hasUsedSavedLife, const VexaBridge::GameCallback&,
               const VexaBridge::GameCallback&, const VexaBridge::GameCallback&) {
            entries_.push_back("OnGameOver:" + score + "," + Flag(hasUsedSavedLife));
        });
}

std::vector<std::string> BridgeEventLog::Of(std::initializer_list<std::string_view> eventNames) const {
    std::vector<std::string> out;
    for (const std::string& entry : entries_) {
        // Cuts at the first colon only, so "OnMessageUpdate:Sign up: closed" still gives
        // "OnMessageUpdate".
        const std::string_view name = std::string_view(entry).substr(0, entry.find(':'));
        for (std::string_view wanted : eventNames) {
            if (name == wanted) {
                out.push_back(entry);
                // Stops at the first match, so an entry is listed once even if its event is named
                // twice.
                break;
            }
        }
    }
    return out;
}

}  // namespace Velloran
