/*
 * Creates the three advertisements through the MobileAds provider and keeps replacing them.
 * OnCreate publishes the instance, applies configured ids, then calls InitAds; each Request method
 * disconnects the old handlers, creates a new advertisement, subscribes and loads. Handlers call
 * the same Request method again, which closes the loop. The static methods reach this state
 * through _instance, and the callbacks stored by DisplayRewardAd are run by the reward handlers.
 */
#include "ads/AdManager.h"

#include <utility>

#include "ads/AdRequest.h"
#include "bridge/VexaBridge.h"
#include "engine/Archive.h"
#include "engine/Configuration.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace {

using engine::Log;

// A missing or empty key leaves the scene's value in place.
void Override(std::string& field, const char* key) {
    if (auto value = engine::Configuration::Find(key); value && !value->empty()) field = *value;
}

}  // namespace

// --- Class-level members -----------------------------------------------------------------

bool AdManager::IsRewardAdLoaded() {
    return _instance && _instance->isRewardAdLoaded;
}

void AdManager::DisplayBannerAd() {
    if (!_instance || !_instance->bannerAd) return;
    // Asked on each call, so a banner left from guest play goes away at the next call once the
    // player has signed in.
    if (Velloran::VexaBridge::IsGuest())
        _instance->bannerAd->Show();
    else
        HideBannerAd();
}

void AdManager::HideBannerAd() {
    if (_instance && _instance->bannerAd) _instance->bannerAd->Hide();
}

void AdManager::DisplayInterstitialAd() {
    if (!_instance || !_instance->interstitialAd) return;
    if (_instance->interstitialAd->IsLoaded()) _instance->interstitialAd->Show();
}

void AdManager::DisplayRewardAd(RewardCallback onRewardSuccess, RewardCallback onRewardFail) {
    if (!_instance) return;
    if (_instance->rewardAd && _instance->rewardAd->IsLoaded()) _instance->rewardAd->Show();
    // Stored after the show: the viewing's events arrive on a later pass of the main loop.
    _instance->onRewardSuccess = std::move(onRewardSuccess);
    _instance->onRewardFail = std::move(onRewardFail);
}

void AdManager::DisplayBannerAdsInternal() {
    DisplayBannerAd();
}

// --- Set-up and reloading ------------------------------------------------------------------

void AdManager::InitAds() {
    service_ = MobileAds::Provider();
    // Without a provider service_ stays null, and each Request method returns at once on that.
    if (!service_) {
        Log::Warning("No advertising service in this run; no advertisements are shown");
        return;
    }
    service_->Initialize(androidAppId, {});
    RequestBanner();
    RequestInterstitialAd();
    RequestRewardAd();
}

void AdManager::RequestBanner() {
    if (!service_) return;
    // The earlier banner view goes: left alive it could stay on screen out of reach of Hide.
    bannerHandlers_.Disconnect();
    if (bannerAd) bannerAd->Destroy();

    bannerAd = service_->CreateBannerView(androidBannerAdId, AdSize::Banner(), AdPosition::Bottom);
    if (!bannerAd) return;
    bannerHandlers_ += bannerAd->OnAdFailedToLoad.Subscribe([this](const AdError& error) {
        Log::Info("Banner failed to load: " + error.Describe());
        // No recursion: a failure reported through Ad is queued, so the next attempt's outcome
        // comes on a later pump.
        RequestBanner();
    });
    bannerHandlers_ += bannerAd->OnAdLeavingApplication.Subscribe([this] {
        if (bannerAd) bannerAd->Destroy();
    });
    // A new BannerView counts as shown from construction, so it is hidden right after loading
    // starts; an outcome reported through Ad waits for the pump and cannot come in between.
    bannerAd->LoadAd(AdRequest{});
    // Shown only through DisplayBannerAd.
    bannerAd->Hide();
}

void AdManager::RequestInterstitialAd() {
    if (!service_) return;
    // The handlers go first, so that no event from the old advertisement can start another
    // request.
    interstitialHandlers_.Disconnect();
    if (interstitialAd) interstitialAd->Destroy();

    interstitialAd = service_->CreateInterstitialAd(androidInterstitialAdId);
    if (!interstitialAd) return;
    // Loaded: nothing to do; DisplayInterstitialAd asks the advertisement itself.
    interstitialHandlers_ += interstitialAd->OnAdFailedToLoad.Subscribe([this](const AdError& error) {
        Log::Info("Interstitial failed to load: " + error.Describe());
        RequestInterstitialAd();
    });
    interstitialHandlers_ += interstitialAd->OnAdClosed.Subscribe([this] { RequestInterstitialAd(); });
    // Destroys the one the player followed out of the game and loads the next, so that
    // interstitials carry on for the rest of the run.
    interstitialHandlers_ +=
        interstitialAd->OnAdLeavingApplication.Subscribe([this] { RequestInterstitialAd(); });
    interstitialAd->LoadAd(AdRequest{});
}

void AdManager::RequestRewardAd() {
    if (!service_) return;
    // The earlier one's later events (the close that follows a reward) no longer reach us.
    rewardHandlers_.Disconnect();
    // Cleared before the new load; only that load's OnAdLoaded sets it again.
    isRewardAdLoaded = false;

    // The earlier advertisement is released here, not destroyed as the other kinds are: a reward
    // can arrive while it is still on screen.
    rewardAd = service_->CreateRewardedAd(androidRewardAdId);
    if (!rewardAd) return;
    rewardHandlers_ += rewardAd->OnAdLoaded.Subscribe([this] {
        Log::Info("Reward Ad Ready");
        isRewardAdLoaded = true;
    });
    rewardHandlers_ += rewardAd->OnAdFailedToLoad.Subscribe([this](const AdError& error) {
        Log::Info("Rewarded advertisement failed to load: " + error.Describe());
        isRewardAdLoaded = false;
        RequestRewardAd();
    });
    rewardHandlers_ += rewardAd->OnUserEarnedReward.Subscribe([this](const Reward&) {
        // Called through a copy: the callback may call DisplayRewardAd, which assigns
        // onRewardSuccess and would otherwise replace the function while it runs.
        if (auto success = onRewardSuccess) success();
        // Disconnects the OnAdClosed handler as well, so a reward followed by a close calls only
        // the success callback, while a close without a reward calls only the failure one.
        RequestRewardAd();
    });
    rewardHandlers_ += rewardAd->OnAdClosed.Subscribe([this] {
        if (auto fail = onRewardFail) fail();
        RequestRewardAd();
    });
    rewardAd->LoadAd(AdRequest{});
}

void AdManager::ApplyConfiguration() {
    Override(androidAppId, "ads.app_id");
    Override(androidBannerAdId, "ads.banner_id");
    Override(androidInterstitialAdId, "ads.interstitial_id");
    Override(androidRewardAdId, "ads.rewarded_id");
}

// --- Lifecycle -----------------------------------------------------------------------------

void AdManager::Serialize(engine::Archive& a) {
    a.Field("androidAppId", androidAppId);
    a.Field("androidBannerAdId", androidBannerAdId);
    a.Field("androidInterstitialAdId", androidInterstitialAdId);
    a.Field("androidRewardAdId", androidRewardAdId);
    a.Field("iOSAppId", iOSAppId);
    a.Field("iOSBannerAdId", iOSBannerAdId);
    a.Field("iOSInterstitialAdId", iOSInterstitialAdId);
    a.Field("iOSRewardAdId", iOSRewardAdId);
}

void AdManager::OnCreate() {
    _instance = this;
    // The controller serves the whole run: the game scene shows what the main menu loaded.
    if (!transform().parent()) engine::KeepAcrossScenes(&sceneObject());
    // The ids must be settled before InitAds, which passes them to the service as it creates the
    // advertisements.
    ApplyConfiguration();
    InitAds();
    // Gives the bridge a readiness test and a show function; both go through _instance, so they
    // hold no pointer to this object.
    Velloran::VexaBridge::rewardedAdContinue = {
        &AdManager::IsRewardAdLoaded, [](auto onReward, auto onClosed) {
            AdManager::DisplayRewardAd(std::move(onReward), std::move(onClosed));
        }};
}

void AdManager::OnDestroyed() {
    // The handlers capture this, so they are cut before the controller goes away; an advertisement
    // that is also held elsewhere could outlive it.
    bannerHandlers_.Disconnect();
    interstitialHandlers_.Disconnect();
    rewardHandlers_.Disconnect();
    for (Ad* ad : {static_cast<Ad*>(bannerAd.get()), static_cast<Ad*>(interstitialAd.get()),
                   static_cast<Ad*>(rewardAd.get())})
        if (ad) ad->Destroy();
    // If controller A is followed by B and A is destroyed later, B stays in place and so does the
    // bridge entry.
    if (_instance == this) {
        _instance = nullptr;
        Velloran::VexaBridge::rewardedAdContinue = {};
    }
}
