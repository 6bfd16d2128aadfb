/*
 * Sets up and takes down what a bridge test runs against. Start opens the game's settings in a
 * temporary folder, launches the services process, loads its configuration file, and then installs
 * a factory for headless wallet views. Stop takes these down again. Both clear the static state of
 * the PlayFab and wallet classes, which outlives any one environment.
 */
#include "ServiceEnvironment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/Application.h"
#include "engine/Configuration.h"
#include "engine/Settings.h"
#include "net/HttpClient.h"
#include "playfab/PlayFabClientAPI.h"
#include "playfab/PlayFabSettings.h"
#include "wallet/Zindles.h"
#include "wallet/ZindlesWebView.h"
#include "webview/HeadlessWebView.h"

namespace bridgetest {

using engine::Configuration;

ServiceEnvironment::ServiceEnvironment() = default;
ServiceEnvironment::~ServiceEnvironment() = default;

void ServiceEnvironment::ForgetServiceState() {
    PlayFab::PlayFabClientAPI::DropPendingCalls();
    PlayFab::PlayFabClientAPI::ForgetAllCredentials();
    PlayFab::PlayFabSettings::Reset();
    ZindlesSDK::Zindles::OnAuthorizationStart.Clear();
    ZindlesSDK::ZindlesWebView::OnDeepLink = nullptr;
    ZindlesSDK::ZindlesWebView::OnDeepLinkWebGL = nullptr;
    ZindlesSDK::ZindlesWebView::OnCancelled.Clear();
    ZindlesSDK::ZindlesWebView::SetViewFactory(nullptr);
}

void ServiceEnvironment::Start() {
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
    // The factory captures this object, so it must not stay installed beyond it;
    // ForgetServiceState, called first in Stop, replaces it with null.
    ZindlesSDK::ZindlesWebView::SetViewFactory([this]() -> std::unique_ptr<webview::WebView> {
        auto view = std::make_unique<webview::HeadlessWebView>();
        view->SetPageResponder([this](const std::string& url) -> std::optional<std::string> {
            pages_.push_back(url);
            // The URL is recorded even when no answer is set, and the page then leads nowhere.
            return pageAnswer_ ? pageAnswer_(url) : std::nullopt;
        });
        return view;
    });
}

void ServiceEnvironment::Stop() {
    // Pending calls and the view factory go before the client and the process they may depend on.
    ForgetServiceState();
    client_.reset();
    process_.reset();
    Configuration::Clear();
    engine::Settings::Close();
}

}  // namespace bridgetest
