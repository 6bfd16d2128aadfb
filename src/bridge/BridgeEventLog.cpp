#include "bridge/BridgeEventLog.h"

#include "bridge/VexaBridge.h"

namespace Velloran {

namespace {
const char* Flag(bool b) {
    return b ? "true" : "false";
}
}  // namespace

BridgeEventLog::BridgeEventLog() {
    message_ = VexaBridge::OnMessageUpdate.Subscribe([this](const std::string& message, bool isError) {
        entries_.push_back("OnMessageUpdate:" + message + (isError ? " (error)" : ""));
    });
    status_ = VexaBridge::OnLoginStatusChanged.Subscribe([this](LoginStatus status) {
        entries_.push_back("OnLoginStatusChanged:" + std::string(LoginStatusName(status)));
    });
    login_ = VexaBridge::OnLogin.Subscribe(
        [this](bool neverAuthorized, bool guest, const VexaBridge::UserPtr& user) {
            entries_.push_back(std::string("OnLogin:") + Flag(neverAuthorized) + "," + Flag(guest) + "," +
                               (user ? user->displayName : std::string()));
        });
    balance_ = VexaBridge::OnBalanceUpdated.Subscribe(
        [this](std::int64_t balance) { entries_.push_back("OnBalanceUpdated:" + std::to_string(balance)); });
    leaderboard_ = VexaBridge::OnLeaderboardHandlerStatusChanged.Subscribe(
        [this](const PlayFab::ClientModels::GetLeaderboardResult& result) {
            entries_.push_back("OnLeaderboardHandlerStatusChanged:" +
                               std::to_string(result.Leaderboard.size()));
        });
    gameOver_ = VexaBridge::OnGameOver.Subscribe(
        [this](const std::string& score, bool hasUsedSavedLife, const VexaBridge::GameCallback&,
               const VexaBridge::GameCallback&, const VexaBridge::GameCallback&) {
            entries_.push_back("OnGameOver:" + score + "," + Flag(hasUsedSavedLife));
        });
}

BridgeEventLog::~BridgeEventLog() {
    VexaBridge::OnMessageUpdate.Unsubscribe(message_);
    VexaBridge::OnLoginStatusChanged.Unsubscribe(status_);
    VexaBridge::OnLogin.Unsubscribe(login_);
    VexaBridge::OnBalanceUpdated.Unsubscribe(balance_);
    VexaBridge::OnLeaderboardHandlerStatusChanged.Unsubscribe(leaderboard_);
    VexaBridge::OnGameOver.Unsubscribe(gameOver_);
}

std::vector<std::string> BridgeEventLog::Of(std::initializer_list<std::string_view> eventNames) const {
    std::vector<std::string> out;
    for (const std::string& entry : entries_) {
        const std::string_view name = std::string_view(entry).substr(0, entry.find(':'));
        for (std::string_view wanted : eventNames) {
            if (name == wanted) {
                out.push_back(entry);
                break;
            }
        }
    }
    return out;
}

}  // namespace Velloran
