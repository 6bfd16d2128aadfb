#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"

namespace Velloran {

// Writes down every bridge event while it lives, one line each, for headless run reports and
// tests:
//   OnMessageUpdate:<message>            (" (error)" appended for errors)
//   OnLoginStatusChanged:<status name>
//   OnLogin:<isNeverAuthorized>,<isGuest>,<display name>
//   OnBalanceUpdated:<balance>
//   OnLeaderboardHandlerStatusChanged:<entries>
//   OnGameOver:<score>,<hasUsedSavedLife>
class BridgeEventLog {
public:
    BridgeEventLog();
    BridgeEventLog(const BridgeEventLog&) = delete;
    BridgeEventLog& operator=(const BridgeEventLog&) = delete;

    const std::vector<std::string>& Entries() const { return entries_; }
    // The entries of the named events only, in order.
    std::vector<std::string> Of(std::initializer_list<std::string_view> eventNames) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<std::string> entries_;
    engine::Connections connections_;
};

}  // namespace Velloran
