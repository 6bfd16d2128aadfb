#include "BridgeFixture.h"

#include <stdlib.h>

#include <algorithm>

#include "engine/Application.h"
#include "engine/Configuration.h"
#include "engine/GameObject.h"
#include "engine/SecretStore.h"
#include "engine/Settings.h"
#include "engine/ui/Navigation.h"
#include "net/HttpClient.h"
#include "playfab/PlayFabClientAPI.h"
#include "playfab/PlayFabHttp.h"
#include "playfab/PlayFabSettings.h"
#include "wallet/Constants.h"
#include "wallet/Zindles.h"
#include "wallet/ZindlesInit.h"
#include "wallet/ZindlesWebView.h"
#include "webview/HeadlessWebView.h"

namespace bridgetest {

namespace {

using Clock = std::chrono::steady_clock;
using engine::Configuration;

void ForgetServiceState() {
    PlayFab::PlayFabHttp::Clear();
    PlayFab::PlayFabClientAPI::ForgetAllCredentials();
    PlayFab::PlayFabSettings::Reset();
    ZindlesSDK::Zindles::OnAuthorizationStart.Clear();
    ZindlesSDK::ZindlesWebView::OnDeepLink = nullptr;
    ZindlesSDK::ZindlesWebView::OnDeepLinkWebGL = nullptr;
    ZindlesSDK::ZindlesWebView::OnCancelled.Clear();
    ZindlesSDK::ZindlesWebView::SetViewFactory(nullptr);
    engine::ui::Navigation::ClearHistory();
}

}  // namespace

void BridgeTest::SetUp() {
    EngineFixture::SetUp();
    // The game's tokens go to a key file in the private folder, never to the desktop keyring.
    setenv("BASTROW_NO_KEYRING", "1", 1);
    ASSERT_TRUE(engine::Settings::Open(dir_.Path() / "game"));
    Configuration::Clear();
    ForgetServiceState();

    std::filesystem::create_directories(dir_.Path() / "services");
    process_ = std::make_unique<DevServicesProcess>(dir_.Path() / "services");
    ASSERT_FALSE(process_->BaseUrl().empty()) << process_->ErrorText();
    ASSERT_TRUE(Configuration::LoadFile(process_->ConfigFile().string()));
    client_ = std::make_unique<ServiceClient>(process_->BaseUrl());

    engine::Application::SetIdentifier("com.velloran.bastrow");
    net::HttpClient::SetNoProxy(true);
    // Headless frames take no real time: each one waits a little for the network instead.
    engine::Application::AddHook(engine::FrameStage::Network, [] {
        net::HttpClient::WaitAndPump(std::chrono::milliseconds(5));
        PlayFab::PlayFabClientAPI::Update();
    });
    ZindlesSDK::ZindlesWebView::SetViewFactory([this]() -> std::unique_ptr<webview::WebView> {
        auto view = std::make_unique<webview::HeadlessWebView>();
        view->SetPageResponder([this](const std::string& url) -> std::optional<std::string> {
            return pageAnswer_ ? pageAnswer_(url) : std::nullopt;
        });
        return view;
    });
    events_ = std::make_unique<Velloran::BridgeEventLog>();
}

void BridgeTest::TearDown() {
    ResetEngine();
    ForgetServiceState();
    events_.reset();
    client_.reset();
    process_.reset();
    Configuration::Clear();
    engine::Settings::Close();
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

Velloran::VexaBridge* BridgeTest::StartGame(const BridgeSetup& setup) {
    Configuration::Set("wallet.use_autoapproval", setup.autoApproval ? "true" : "false");
    engine::GameObject::Create("ZindlesInit")->AddComponent<ZindlesSDK::ZindlesInit>();
    auto* bridge = engine::GameObject::Create("VexaBridge")->AddComponent<Velloran::VexaBridge>();
    bridge->deauthorizeByDefault = setup.deauthorizeByDefault;
    bridge->ApplyConfiguration();
    return bridge;
}

bool BridgeTest::RunUntil(const std::function<bool()>& done, std::chrono::seconds timeout) {
    const auto deadline = Clock::now() + timeout;
    const bool held =
        engine::Application::RunUntil([&] { return done() || Clock::now() > deadline; }, 1'000'000) && done();
    EXPECT_TRUE(held) << "timed out; events so far:\n" << ::testing::PrintToString(events_->Entries());
    return held;
}

void BridgeTest::Settle() {
    int quiet = 0;
    RunUntil([&] {
        const bool idle = net::HttpClient::InFlight() == 0 && PlayFab::PlayFabHttp::PendingCount() == 0;
        quiet = idle ? quiet + 1 : 0;
        return quiet >= 10;
    });
}

bool BridgeTest::RunUntilEvent(const std::string& entry) {
    return RunUntil([&] {
        const auto& all = events_->Entries();
        return std::find(all.begin(), all.end(), entry) != all.end();
    });
}

void BridgeTest::RunStartSequenceToBalance() {
    RunUntil([&] { return !Events({"OnLogin"}).empty() && BalanceEvents().size() >= 2; });
}

void BridgeTest::StoreUserSession(const std::string& email) {
    const std::string token = client_->UserRefreshToken(AppId(), AppKey(), email, kDemoPassword);
    ASSERT_FALSE(token.empty());
    ASSERT_TRUE(engine::SecretStore::Set(ZindlesSDK::Constants::REFRESH_TOKEN_KEY, token));
}

void BridgeTest::StoreGuestSession() {
    const ServiceClient::Guest guest = client_->NewGuest(ServerToken());
    ASSERT_FALSE(guest.token.empty());
    ASSERT_TRUE(engine::SecretStore::Set(ZindlesSDK::Constants::GUEST_TOKEN_KEY, guest.token));
    ASSERT_TRUE(engine::SecretStore::Set(ZindlesSDK::Constants::GUEST_FIREBASE_TOKEN, guest.firebaseToken));
}

BridgeTest::PageAnswer BridgeTest::SignInOnAuthorizationPage(const std::string& email) {
    return [this, email](const std::string& url) -> std::optional<std::string> {
        if (url.find("/oauth/authorize?") == std::string::npos) return std::nullopt;
        return client_->SubmitPage(url, "action=approve&email=" + email + "&password=" + kDemoPassword);
    };
}

ZindlesSDK::ZindlesWebView* BridgeTest::OpenPage() {
    for (auto* page : engine::FindObjectsOfType<ZindlesSDK::ZindlesWebView>())
        if (page->view() && page->view()->IsVisible()) return page;
    return nullptr;
}

}  // namespace bridgetest
