/*
 * The three advertisement fakes count the OnLoad calls they get, and the two full-screen ones
 * their OnShow calls too, while short public methods pass a test's chosen outcome to the base
 * class's report functions. With autoLoad off, a load stays pending until the test calls Loaded or
 * Fail; with it on, OnLoad reports success itself. FakeMobileAds creates the fakes and keeps them
 * in creation order, so a test can work with the newest or look back at replaced ones.
 */
#pragma once
// A scripted advertising service: it records what the controller asks of it, and the test
// reports each advertisement's events by hand (they still reach the game on the main loop).
#include <memory>
#include <string>
#include <vector>

#include "ads/MobileAds.h"

namespace adstest {

class FakeBanner : public BannerView {
public:
    FakeBanner(std::string unit, AdSize size, AdPosition position)
        : BannerView(std::move(unit), size, position) {}
    int loads = 0;
    void Loaded() { ReportLoaded(); }
    void Fail(AdError error = AdError::NoFill()) { ReportFailedToLoad(std::move(error)); }
    void Leave() { ReportLeavingApplication(); }
    // Loaded and shown: what a player would see.
    bool IsVisible() const { return IsLoaded() && IsShown() && !IsDestroyed(); }
    bool autoLoad = false;

protected:
    void OnLoad(const AdRequest&) override {
        ++loads;
        if (autoLoad) Loaded();
    }
    // Nothing to do on a change: IsVisible works the answer out from the base class's state when
    // asked.
    void OnVisibilityChanged() override {}
};

class FakeInterstitial : public InterstitialAd {
public:
    explicit FakeInterstitial(std::string unit) : InterstitialAd(std::move(unit)) {}
    int loads = 0;
    int shows = 0;
    bool autoLoad = false;
    void Loaded() { ReportLoaded(); }
    void Fail(AdError error = AdError::NoFill()) { ReportFailedToLoad(std::move(error)); }
    void Close() { ReportClosed(); }
    void Leave() { ReportLeavingApplication(); }

protected:
    void OnLoad(const AdRequest&) override {
        ++loads;
        if (autoLoad) Loaded();
    }
    void OnShow() override { ++shows; }
};

class FakeRewarded : public RewardedAd {
public:
    explicit FakeRewarded(std::string unit) : RewardedAd(std::move(unit)) {}
    int loads = 0;
    int shows = 0;
    bool autoLoad = false;
    void Loaded() { ReportLoaded(); }
    void Fail(AdError error = AdError::NoFill()) { ReportFailedToLoad(std::move(error)); }
    // Earning does not close the advertisement. A test calls Earn and Close separately, which lets
    // it also try a close without a reward.
    void Earn() { ReportEarnedReward(Reward{"coins", 10}); }
    void Close() { ReportClosed(); }

protected:
    void OnLoad(const AdRequest&) override {
        ++loads;
        if (autoLoad) Loaded();
    }
    void OnShow() override { ++shows; }
};

class FakeMobileAds : public MobileAds {
public:
    // Every load reports loaded at once (on the next pass of the main loop).
    bool autoLoad = false;
    std::string appId;
    int initializations = 0;
    std::vector<std::shared_ptr<FakeBanner>> banners;
    std::vector<std::shared_ptr<FakeInterstitial>> interstitials;
    std::vector<std::shared_ptr<FakeRewarded>> rewarded;

    void Initialize(const std::string& id, InitializationCallback onComplete) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unit) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unit) override;

    // These three return the most recently created advertisement. One must exist already, because
    // back() on an empty vector is undefined behaviour.
    FakeBanner& banner() { return *banners.back(); }
    FakeInterstitial& interstitial() { return *interstitials.back(); }
    FakeRewarded& reward() { return *rewarded.back(); }
};

}  // namespace adstest
