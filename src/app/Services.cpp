#include "app/Services.h"

#include <chrono>

#include "ads/AdManager.h"
#include "ads/AdPlacements.h"
#include "ads/HouseAdsProvider.h"
#include "ads/HouseAdsSettings.h"
#include "ads/MobileAds.h"
#include "bridge/BridgeEventLog.h"
#include "bridge/VexaBridge.h"
#include "engine/Application.h"
#include "engine/SceneObject.h"
#include "net/HttpClient.h"
#include "net/Json.h"
#include "playfab/PlayFabClientAPI.h"
#include "wallet/ZindlesInit.h"
#include "webview/WebView.h"

namespace app {

Services::Services(bool waitForNetwork) : events_(std::make_unique<Velloran::BridgeEventLog>()) {
    networkHook_ = engine::Application::AddHook(engine::FrameStage::Network, [waitForNetwork] {
        if (waitForNetwork) {
            net::HttpClient::WaitAndPump(std::chrono::milliseconds(5));
        } else {
            net::HttpClient::Pump();
        }
        PlayFab::PlayFabClientAPI::Update();
        // The web pages' own work goes on between pages too: a closed page's window goes.
        webview::WebView::PumpSessions();
    });

    // The start-up scene places both; a run that opens on another scene gets them here. The
    // wallet client first: the bridge's start sequence uses it.
    if (!ZindlesSDK::ZindlesInit::Instance)
        engine::SceneObject::Create("ZindlesInit")->AddComponent<ZindlesSDK::ZindlesInit>();
    auto* bridge = Velloran::VexaBridge::_instance;
    if (!bridge) bridge = engine::SceneObject::Create("VexaBridge")->AddComponent<Velloran::VexaBridge>();
    bridge->ApplyConfiguration();

    // Advertising: the desktop has no mobile-ads service, so the game's own house ads serve it.
    if (!MobileAds::Provider())
        MobileAds::SetProvider(std::make_shared<HouseAdsProvider>(HouseAdsSettings::FromConfiguration()));
    if (!AdManager::_instance) {
        auto* ads = engine::SceneObject::Create("AdManager");
        ads->AddComponent<AdManager>();
        ads->AddComponent<AdPlacements>();
    }
}

Services::~Services() {
    engine::Application::RemoveHook(networkHook_);
}

std::vector<std::string> Services::ReportedEvents() const {
    return events_->Of({"OnLoginStatusChanged", "OnLogin", "OnBalanceUpdated"});
}

std::string Services::ReportedEventsJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& entry : ReportedEvents()) list.push_back(entry);
    return net::ToJsonText(list);
}

}  // namespace app
