/*
 * Turns named UI events into AdManager calls while the component is enabled. The banner follows
 * the event name directly; the interstitial also has to pass a guest check, a time check and a
 * loaded check before it is shown.
 */
#include "ads/AdPlacements.h"

#include "ads/AdManager.h"
#include "bridge/VexaBridge.h"
#include "engine/Archive.h"
#include "engine/Configuration.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/ui/Navigation.h"

void AdPlacements::OnGameEvent(const std::string& name) {
    if (name == "OnLogin" || name == "OnGuestLogin") {
        AdManager::DisplayBannerAd();
    } else if (name == "MainMenu") {
        ShowInterstitialIfDue();
        AdManager::DisplayBannerAd();
    } else if (name == "StartGame" || name == "OnGameLoaded" || name == "OnLogout" ||
               name == "OnLoginFailed") {
        AdManager::HideBannerAd();
    }
}

void AdPlacements::ShowInterstitialIfDue() {
    if (!Velloran::VexaBridge::IsGuest()) return;
    if (engine::Time::unscaledTime() < nextInterstitialTime()) return;
    AdManager* ads = AdManager::_instance;
    // Tested before showing, so an interstitial that is not ready leaves lastInterstitial_ alone
    // and the next MainMenu event can try again.
    if (!ads || !ads->interstitialAd || !ads->interstitialAd->IsLoaded()) return;
    AdManager::DisplayInterstitialAd();
    lastInterstitial_ = engine::Time::unscaledTime();
}

void AdPlacements::Serialize(engine::Archive& a) {
    a.Field("interstitialIntervalSeconds", interstitialIntervalSeconds);
}

void AdPlacements::OnCreate() {
    // -1 stands for not configured; a configured 0 is accepted and removes the wait.
    const int configured = engine::Configuration::GetInt("ads.interstitial_interval_seconds", -1);
    if (configured >= 0) interstitialIntervalSeconds = static_cast<float>(configured);
    // Starts the interval now: created at second 20 with 180, the first interstitial is due at
    // 200.
    lastInterstitial_ = engine::Time::unscaledTime();
    if (!transform().parent()) engine::KeepAcrossScenes(&sceneObject());
}

void AdPlacements::OnEnabled() {
    gameEvents_ = engine::ui::Navigation::gameEventSent.Subscribe(
        [this](const std::string& name) { OnGameEvent(name); });
}

void AdPlacements::OnDisabled() {
    gameEvents_.Disconnect();
}
