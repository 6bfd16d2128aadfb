#pragma once
// The game as it runs: its content registered, the start-up scene open and the app's services
// wiring, against a fresh bastrow-dev-services per test, with the stored data in a private
// folder. Wallet pages open in a headless web view that a test answers as the player would.
// Frames are driven explicitly; every wait is bounded.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ServiceClient.h"
#include "ServiceEnvironment.h"
#include "support/EngineFixture.h"

namespace app {
class Services;
}
namespace engine::ui {
class Button;
class UIPopup;
}  // namespace engine::ui
namespace Velloran {
class VexaBridge;
class VexaBridgeUI;
}  // namespace Velloran

namespace e2etest {

class GameTest : public testsupport::EngineFixture {
public:
    GameTest();
    ~GameTest() override;

protected:
    static constexpr const char* kAda = "ada@demo.test";  // a demo user of the services, 1000 Zindles
    static constexpr const char* kDemoPassword = "bastrow-demo";
    static constexpr int kPrice = 100;  // the start-up scene's price of an extra life

    void SetUp() override;
    void TearDown() override;

    // Opens the start-up scene as the game does. Without autoApproval, payments wait for the
    // player on the approval page.
    void StartGame(bool autoApproval);

    // Runs frames until done() holds; false (and a test failure) when it did not in time.
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(60));
    // Runs the given number of frames.
    void Run(long frames);

    // The pages the web view shows answer with this: the redirect a page leads to, or nothing.
    using PageAnswer = bridgetest::ServiceEnvironment::PageAnswer;
    void AnswerPagesWith(PageAnswer answer) { env_.AnswerPagesWith(std::move(answer)); }
    PageAnswer ApproveTransfers(const std::string& action = "approve");
    PageAnswer SignInOnAuthorizationPage(const std::string& email);
    PageAnswer SignUpOnGuestPage(const std::string& name, const std::string& email,
                                 const std::string& password);
    // Every page the web view was asked to load, in order.
    const std::vector<std::string>& PagesOpened() const { return env_.PagesOpened(); }

    static Velloran::VexaBridgeUI& Menus();
    static Velloran::VexaBridge& Bridge();
    static bool ViewVisible(const std::string& name);
    static bool PopupVisible(const std::string& name);
    static engine::ui::UIPopup& Popup(const std::string& name);
    // Presses a button as a click would; fails the test when it cannot be pressed.
    static void Press(engine::ui::Button* button);

    // Waits for the start-up sign-in (a guest on first launch) and its balance.
    void RunUntilSignedIn();

    bridgetest::ServiceClient& Services() { return env_.Client(); }
    // Ledger movements of kind "transfer".
    std::vector<nlohmann::json> Transfers();
    // The rows the leaderboard list shows, "position name score".
    static std::vector<std::string> LeaderboardRows();

private:
    bridgetest::ServiceEnvironment env_;
    std::unique_ptr<app::Services> services_;
};

}  // namespace e2etest
