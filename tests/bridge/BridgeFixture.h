#pragma once
// One run of the game's persistent objects (ZindlesInit, its Zindles client and the bridge)
// against a fresh bastrow-dev-services per test, with the game's stored data in a private
// folder. Frames are driven explicitly; network answers are waited for in bounded loops.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ServiceClient.h"
#include "ServiceEnvironment.h"
#include "bridge/BridgeEventLog.h"
#include "bridge/VexaBridge.h"
#include "support/EngineFixture.h"

namespace ZindlesSDK {
class ZindlesWebView;
}

namespace bridgetest {

// What the bridge is placed with; applied before its first frame.
struct BridgeSetup {
    bool deauthorizeByDefault = false;
    bool autoApproval = true;  // transfers approved by the game's server token, not on a page

    static BridgeSetup DeauthorizingByDefault() { return {true, true}; }
    static BridgeSetup UserApproved() { return {false, false}; }
};

class BridgeTest : public testsupport::EngineFixture {
protected:
    static constexpr const char* kAda = "ada@demo.test";  // a demo user of the services, 1000 Zindles
    static constexpr const char* kDemoPassword = "bastrow-demo";

    void SetUp() override;
    void TearDown() override;

    // Creates ZindlesInit (and so the wallet client) and the bridge, as the first scene does.
    Velloran::VexaBridge* StartGame(const BridgeSetup& setup = {});

    // Runs frames until done() holds; false when it did not within the time (the test fails).
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(20));
    // Runs frames until nothing is in flight for a while (no HTTP exchange, no PlayFab answer
    // waiting to be delivered).
    void Settle();
    // Runs until the event log holds an entry equal to entry.
    bool RunUntilEvent(const std::string& entry);
    // The start sequence up to the balance (OnLogin and the balance both arrived).
    void RunStartSequenceToBalance();

    // Stored wallet sessions, as an earlier run of the game would have left them.
    void StoreUserSession(const std::string& email);
    void StoreGuestSession();

    // The page the in-app web view shows next answers with this (see ServiceClient::SubmitPage):
    // given the page's URL, the redirect it leads to, or nothing (the user only looks).
    using PageAnswer = ServiceEnvironment::PageAnswer;
    void AnswerPagesWith(PageAnswer answer) { env_.AnswerPagesWith(std::move(answer)); }
    // Signs the demo user in on the authorization page.
    PageAnswer SignInOnAuthorizationPage(const std::string& email);
    // The wallet page open now, or nullptr.
    static ZindlesSDK::ZindlesWebView* OpenPage();

    std::vector<std::string> Events(std::initializer_list<std::string_view> names) const {
        return events_->Of(names);
    }
    std::vector<std::string> LoginEvents() const { return events_->Of({"OnLoginStatusChanged", "OnLogin"}); }
    std::vector<std::string> BalanceEvents() const { return events_->Of({"OnBalanceUpdated"}); }

    ServiceClient& Services() { return env_.Client(); }
    static std::string TitleId();
    static std::string AppId();
    static std::string AppKey();
    static std::string ServerToken();

    std::unique_ptr<Velloran::BridgeEventLog> events_;

private:
    ServiceEnvironment env_;
};

}  // namespace bridgetest
