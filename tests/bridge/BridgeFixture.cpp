/*
 * Drives the game's persistent objects frame by frame against local services and waits for their
 * answers with time limits. SetUp starts the services, hooks the network into the frame loop and
 * creates the event log; StartGame then creates the objects. The waiting helpers all go through
 * RunUntil and judge progress by the event log or by the number of open network calls. Sessions
 * that should be found at the start have to be stored before StartGame is called and frames run.
 */
#include "BridgeFixture.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Configuration.h"
#include "engine/SceneObject.h"
#include "engine/SecretStore.h"
#include "engine/ui/Navigation.h"
#include "net/HttpClient.h"
#include "playfab/PlayFabClientAPI.h"
#include "wallet/Constants.h"
#include "wallet/ZindlesInit.h"
#include "wallet/ZindlesWebView.h"
#include "webview/WebView.h"

namespace bridgetest {

namespace {

using Clock = std::chrono::steady_clock;
using engine::Configuration;

}  // namespace

void BridgeTest::SetUp() {
    EngineFixture::SetUp();
    engine::ui::Navigation::ClearHistory();
    ASSERT_NO_FATAL_FAILURE(env_.Start());
    // Headless frames take no real time: each one waits a little for the network instead.
    engine::Application::AddHook(engine::FrameStage::Network, [] {
        net::HttpClient::WaitAndPump(std::chrono::milliseconds(5));
        PlayFab::PlayFabClientAPI::Update();
    });
    events_ = std::make_unique<Velloran::BridgeEventLog>();
}

// The engine is reset first, while the event log and the services still exist, and the services
// are stopped only after that.
void BridgeTest::TearDown() {
    ResetEngine();
    events_.reset();
    env_.Stop();
    engine::ui::Navigation::ClearHistory();
    EngineFixture::TearDown();
}

std::string BridgeTest::TitleId() {
    return Configuration::Get("playfab.title_id");
}
std::string BridgeTest::AppId() {
    return Configuration::Get("wallet.app_id");
}
std::string BridgeTest::AppKey() {
    return Configuration::Get("wallet.app_key");
}
std::string BridgeTest::ServerToken() {
    return Configuration::Get("wallet.server_token");
}

// The approval mode goes into the configuration before either object exists. The bridge's own flag
// is set before ApplyConfiguration, so a configured bridge.deauthorize_by_default wins over the
// setup.
Velloran::VexaBridge* BridgeTest::StartGame(const BridgeSetup& setup) {
    Configuration::Set("wallet.use_autoapproval", setup.autoApproval ? "true" : "false");
    engine::SceneObject::Create("ZindlesInit")->AddComponent<ZindlesSDK::ZindlesInit>();
    auto* bridge = engine::SceneObject::Create("VexaBridge")->AddComponent<Velloran::VexaBridge>();
    bridge->deauthorizeByDefault = setup.deauthorizeByDefault;
    bridge->ApplyConfiguration();
    return bridge;
}

bool BridgeTest::RunUntil(const std::function<bool()>& done, std::chrono::seconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // The loop also ends at the deadline, so done() is asked once more to tell success from a
    // timeout. It must therefore stand being called again after it held: in Settle, a count of 10
    // just becomes 11 when still idle.
    const bool held =
        engine::Application::RunUntil([&] { return done() || Clock::now() > deadline; }, 1'000'000) && done();
    EXPECT_TRUE(held) << "timed out; events so far:\n" << ::testing::PrintToString(events_->Entries());
    return held;
}

void BridgeTest::Settle() {
    int quiet = 0;
    RunUntil([&] {
        const bool idle =
            net::HttpClient::InFlight() == 0 && PlayFab::PlayFabClientAPI::PendingCallCount() == 0;
        // One busy check sets the count back to 0: nine idle checks followed by a busy one need
        // ten new ones. A single idle check could fall between two exchanges.
        quiet = idle ? quiet + 1 : 0;
        return quiet >= 10;
    });
}

bool BridgeTest::RunUntilEvent(const std::string& entry) {
    return RunUntil([&] {
        // The search covers the whole log, so an entry raised before this call counts too.
        const auto& all = events_->Entries();
        return std::find(all.begin(), all.end(), entry) != all.end();
    });
}

void BridgeTest::RunStartSequenceToBalance() {
    // Two balance events are needed because the first is the -1 that marks a refresh and the
    // second brings the amount.
    RunUntil([&] { return !Events({"OnLogin"}).empty() && BalanceEvents().size() >= 2; });
}

void BridgeTest::StoreUserSession(const std::string& email) {
    const std::string token = Services().UserRefreshToken(AppId(), AppKey(), email, kDemoPassword);
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_FALSE(token.empty());
    ASSERT_TRUE(engine::SecretStore::Set(ZindlesSDK::Constants::REFRESH_TOKEN_KEY, token));
}

void BridgeTest::StoreGuestSession() {
    const ServiceClient::Guest guest = Services().NewGuest(ServerToken());
    ASSERT_FALSE(guest.token.empty());
    ASSERT_TRUE(engine::SecretStore::Set(ZindlesSDK::Constants::GUEST_TOKEN_KEY, guest.token));
    ASSERT_TRUE(engine::SecretStore::Set(ZindlesSDK::Constants::GUEST_FIREBASE_TOKEN, guest.firebaseToken));
}

BridgeTest::PageAnswer BridgeTest::SignInOnAuthorizationPage(const std::string& email) {
    // The answer keeps a pointer to the fixture, so it must not be used after the test object is
    // gone. Pages other than the authorization page get no answer.
    return [this, email](const std::string& url) -> std::optional<std::string> {
        if (url.find("/oauth/authorize?") == std::string::npos) return std::nullopt;
        return Services().SubmitPage(url, "action=approve&email=" + email + "&password=" + kDemoPassword);
    };
}

ZindlesSDK::ZindlesWebView* BridgeTest::OpenPage() {
    for (auto* page : engine::FindAll<ZindlesSDK::ZindlesWebView>())
        if (page->view() && page->view()->IsVisible()) return page;
    return nullptr;
}

}  // namespace bridgetest
