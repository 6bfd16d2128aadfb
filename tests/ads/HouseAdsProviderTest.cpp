// The desktop's house ads, headless: loading with its delay and its configured failures, and
// what the player sees and presses, driven through the advertising controller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "ads/HouseAdsProvider.h"
#include "ads/HouseAdsView.h"
#include "engine/Assets.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

namespace fs = std::filesystem;

std::string AdsAsset(const std::string& file) {
    return engine::Assets::Path("ads/" + file);
}

// One creative of each format from the bundled pictures, with the links given.
HouseAdCreatives Creatives(const std::string& url = "") {
    HouseAdCreatives c;
    c.Add({"b", HouseAdFormat::Banner, AdsAsset("banner_bastrow.png"), url});
    c.Add({"i", HouseAdFormat::Interstitial, AdsAsset("interstitial_bastrow.png"), url});
    c.Add({"r", HouseAdFormat::Rewarded, AdsAsset("rewarded_keep_batting.png"), url});
    return c;
}

// Tests install a provider with Use before they make the controller, then move time on with
// Seconds, since loads and countdowns advance only as frames run. The fixed 1280 x 720 screen is
// what the expected banner rectangle is worked out from.
class HouseAdsTest : public adstest::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        engine::Screen::SetSize(1280, 720);
    }

    // Returns the provider so that a test can create advertisements directly or read loadsStarted.
    // The default creatives carry no link, so a test about clicks has to pass its own.
    std::shared_ptr<HouseAdsProvider> Use(HouseAdsSettings settings,
                                          HouseAdCreatives creatives = Creatives()) {
        auto p = std::make_shared<HouseAdsProvider>(std::move(settings), std::move(creatives));
        MobileAds::SetProvider(p);
        return p;
    }
    static HouseAdsSettings Quick() {
        HouseAdsSettings s;
        s.loadSeconds = 0.1;
        s.rewardSeconds = 5;
        return s;
    }
    // Runs frames of 0.1 s of real time.
    static void Seconds(double s) { Frames(static_cast<long>(s * 10 + 0.5), 0.1); }
    // Call this only once a house ad has been on screen: Find can return null before that, and the
    // result is dereferenced.
    static HouseAdsView& View() {
        HouseAdsView* v = HouseAdsView::Find();
        EXPECT_NE(v, nullptr);
        return *v;
    }
};

TEST_F(HouseAdsTest, TheBundledManifestHasCreativesOfEveryFormatTakenInTurn) {
    HouseAdCreatives c;
    ASSERT_TRUE(c.Load("ads/ads.json"));
    EXPECT_EQ(c.Count(HouseAdFormat::Banner), 2u);
    EXPECT_EQ(c.Count(HouseAdFormat::Interstitial), 1u);
    EXPECT_EQ(c.Count(HouseAdFormat::Rewarded), 1u);
    std::string first = c.Next(HouseAdFormat::Banner)->id;
    std::string second = c.Next(HouseAdFormat::Banner)->id;
    EXPECT_NE(first, second);
    // With two banners the third request wraps round to the first.
    EXPECT_EQ(c.Next(HouseAdFormat::Banner)->id, first);
    EXPECT_TRUE(fs::is_regular_file(c.Next(HouseAdFormat::Rewarded)->image));
}

// One good entry stands among six bad ones. Load still returns true, keeps the good one and logs
// the id of each entry it drops.
TEST_F(HouseAdsTest, AManifestEntryThatPointsOutsideItsFolderOrAwayFromTheWebIsLeftOut) {
    const fs::path dir = fs::path(BASTROW_BINARY_DIR) / "ads-manifest-test";
    // A folder left by an earlier run has to go first, because copy_file throws when its target
    // already exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    // The picture really exists at sub/ok.png, so the entries script, file-link and video, which
    // all name it, can be refused only for their link or their format.
    fs::copy_file(AdsAsset("banner_bastrow.png"), dir / "sub" / "ok.png");
    std::ofstream(dir / "ads.json") << R"json({"creatives": [
        {"id": "ok", "format": "banner", "file": "sub/ok.png", "url": "https://example.com/a"},
        {"id": "up", "format": "banner", "file": "../ok.png"},
        {"id": "absolute", "format": "banner", "file": "/etc/hostname"},
        {"id": "script", "format": "banner", "file": "sub/ok.png", "url": "javascript:alert(1)"},
        {"id": "file-link", "format": "banner", "file": "sub/ok.png", "url": "file:///etc/passwd"},
        {"id": "video", "format": "video", "file": "sub/ok.png"},
        {"id": "missing", "format": "rewarded", "file": "none.png"}]})json";
    // The capture has to be in place before Load runs, or the messages about dropped entries would
    // be missed.
    engine::LogCapture log;
    HouseAdCreatives c;
    ASSERT_TRUE(c.Load((dir / "ads.json").string()));
    EXPECT_EQ(c.Count(HouseAdFormat::Banner), 1u);
    EXPECT_EQ(c.Count(HouseAdFormat::Rewarded), 0u);
    EXPECT_EQ(c.Next(HouseAdFormat::Banner)->id, "ok");
    // The id is searched for with its quotes, so that a short one such as "up" cannot match inside
    // some other word of a message.
    for (const char* id : {"up", "absolute", "script", "file-link", "video", "missing"})
        EXPECT_TRUE(log.Contains(std::string("\"") + id + "\"")) << id;
    // A manifest that does not exist makes Load return false, unlike one that merely has bad
    // entries.
    EXPECT_FALSE(c.Load((dir / "nothing.json").string()));
}

// Four frames reach 0.4 s, short of the 0.5 s load time, and three more reach 0.7 s. The counter
// shows that the load is reported exactly once.
TEST_F(HouseAdsTest, ALoadTakesItsTimeThenFills) {
    HouseAdsSettings s = Quick();
    s.loadSeconds = 0.5;
    auto provider = Use(s);
    auto ad = provider->CreateRewardedAd("unit");
    int loaded = 0;
    auto counting = ad->OnAdLoaded.Subscribe([&] { ++loaded; });
    ad->LoadAd(AdRequest{});
    Seconds(0.4);
    EXPECT_FALSE(ad->IsLoaded());
    Seconds(0.3);
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(loaded, 1);
}

// No fill and load failures come from the configuration.
TEST_F(HouseAdsTest, ConfiguredNoFillAndLoadFailures) {
    using Code = AdError::Code;
    // Each load in turn: the error it ends in, or none when it fills.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> config;
        std::vector<std::optional<Code>> loads;
    } cases[] = {
        {"no fill", {{"ads.no_fill", "true"}}, {Code::NoFill, Code::NoFill, Code::NoFill}},
        {"two failed loads",
         {{"ads.fail_loads", "2"}},
         {Code::NetworkError, Code::NetworkError, std::nullopt}},
        {"nothing configured", {}, {std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings of the previous case must not carry over: a leftover ads.no_fill would make the
        // loads of the next case fail with the wrong error.
        engine::Configuration::Clear();
        for (const auto& [key, value] : c.config) engine::Configuration::Set(key, value);
        // The setting is in milliseconds and loadSeconds in seconds, so 100 becomes 0.1. It must
        // be set before FromConfiguration reads it.
        engine::Configuration::Set("ads.load_ms", "100");
        HouseAdsSettings s = HouseAdsSettings::FromConfiguration();
        EXPECT_DOUBLE_EQ(s.loadSeconds, 0.1);
        auto provider = Use(s);
        auto ad = provider->CreateInterstitialAd("unit");
        std::vector<Code> errors;
        auto listening = ad->OnAdFailedToLoad.Subscribe([&](const AdError& e) { errors.push_back(e.code); });
        // The same advertisement is loaded three times. With ads.fail_loads at 2, loads 0 and 1
        // end in NetworkError and load 2 fills.
        for (std::size_t i = 0; i < c.loads.size(); ++i) {
            // Clearing the list judges each load by itself, and the comparison with a one-element
            // list below also catches an error reported twice.
            errors.clear();
            ad->LoadAd(AdRequest{});
            Seconds(0.2);
            EXPECT_EQ(ad->IsLoaded(), !c.loads[i].has_value()) << "load " << i;
            if (c.loads[i])
                EXPECT_EQ(errors, std::vector<Code>{*c.loads[i]}) << "load " << i;
            else
                EXPECT_TRUE(errors.empty()) << "load " << i;
        }
        // Failed loads count as started too, so the total is three in each case.
        EXPECT_EQ(provider->loadsStarted(), static_cast<int>(c.loads.size()));
    }
}

TEST_F(HouseAdsTest, AFormatWithoutCreativesHasNoFill) {
    HouseAdCreatives onlyBanners;
    onlyBanners.Add({"b", HouseAdFormat::Banner, AdsAsset("banner_bastrow.png"), ""});
    auto provider = Use(Quick(), std::move(onlyBanners));
    auto ad = provider->CreateRewardedAd("unit");
    // Starts at a code other than the expected one, so the test fails if no error is ever
    // reported.
    AdError::Code code = AdError::Code::InternalError;
    auto listening = ad->OnAdFailedToLoad.Subscribe([&](const AdError& e) { code = e.code; });
    ad->LoadAd(AdRequest{});
    Seconds(0.3);
    EXPECT_EQ(code, AdError::Code::NoFill);
}

TEST_F(HouseAdsTest, TheBannerSitsAtTheBottomCentreAndShowsOnlyToAGuest) {
    Use(Quick());
    Velloran::VexaBridge* bridge = MakeBridge(true);
    MakeAdManager();
    Seconds(0.3);
    AdManager::DisplayBannerAd();
    HouseAdsView& view = View();
    ASSERT_TRUE(view.IsBannerShown());
    // The 320 x 50 banner is centred at 1280 / 2 - 160 = 480 and rests on the bottom edge at 720 -
    // 50 = 670.
    engine::Rect r = view.bannerImage()->rectTransform()->ScreenRect(1280, 720);
    EXPECT_FLOAT_EQ(r.x, 480);
    EXPECT_FLOAT_EQ(r.y, 670);
    EXPECT_FLOAT_EQ(r.width, 320);
    EXPECT_FLOAT_EQ(r.height, 50);
    ASSERT_NE(view.bannerImage()->sprite(), nullptr);
    EXPECT_EQ(view.bannerImage()->sprite()->file, AdsAsset("banner_bastrow.png"));
    // The banner scales with the UI: on a screen twice the size it is twice as big.
    engine::Rect big = view.bannerImage()->rectTransform()->ScreenRect(2560, 1440);
    EXPECT_FLOAT_EQ(big.width, 640);
    EXPECT_FLOAT_EQ(big.y + big.height, 1440);

    // Asking for the banner as a signed-in player also takes down one that is already showing.
    bridge->isGuest = false;
    AdManager::DisplayBannerAd();
    EXPECT_FALSE(view.IsBannerShown());
    // The banner is brought back for a guest first, so that HideBannerAd has something to hide.
    bridge->isGuest = true;
    AdManager::DisplayBannerAd();
    AdManager::HideBannerAd();
    EXPECT_FALSE(view.IsBannerShown());
}

TEST_F(HouseAdsTest, ABannerAskedToShowBeforeItHasLoadedAppearsWhenItLoads) {
    Use(Quick());
    MakeBridge(true);
    MakeAdManager();
    AdManager::DisplayBannerAd();
    // No frame has run since the request, so the view may not exist yet. The null test comes first
    // and keeps View() from being called in that case.
    EXPECT_TRUE(HouseAdsView::Find() == nullptr || !View().IsBannerShown());
    Seconds(0.3);
    EXPECT_TRUE(View().IsBannerShown());
}

// Works on a banner taken straight from the provider, without the controller. It appears as soon
// as it has loaded, with no call to Show.
TEST_F(HouseAdsTest, ADestroyedBannerNeitherShowsNorHides) {
    auto provider = Use(Quick());
    auto banner = provider->CreateBannerView("unit", AdSize::Banner(), AdPosition::Bottom);
    banner->LoadAd(AdRequest{});
    Seconds(0.3);
    ASSERT_TRUE(View().IsBannerShown());
    banner->Destroy();
    EXPECT_FALSE(View().IsBannerShown());
    banner->Show();
    banner->Hide();
    banner->LoadAd(AdRequest{});
    // Gives a load wrongly started after Destroy enough time to finish and be noticed.
    Seconds(0.3);
    EXPECT_FALSE(View().IsBannerShown());
    EXPECT_FALSE(banner->IsLoaded());
}

TEST_F(HouseAdsTest, WatchingTheRewardedAdToTheEndGivesTheRewardOnceAndClosesIt) {
    auto provider = Use(Quick());
    MakeAdManager();
    Seconds(0.3);
    ASSERT_TRUE(AdManager::IsRewardAdLoaded());
    int success = 0, fail = 0;
    AdManager::DisplayRewardAd([&] { ++success; }, [&] { ++fail; });
    HouseAdsView& view = View();
    ASSERT_TRUE(view.IsFullScreenShown());
    EXPECT_EQ(view.countdownText()->text(), "Reward in 5");
    EXPECT_TRUE(view.countdownText()->sceneObject().IsActive());
    // The 5 s countdown reads 3 after 2.0 s. At 2.0 + 2.8 = 4.8 s there is still no reward, and
    // the 0.4 s further down passes the end at 5.2 s.
    Seconds(2.0);
    EXPECT_EQ(view.countdownText()->text(), "Reward in 3");
    Seconds(2.8);
    EXPECT_EQ(success, 0);
    EXPECT_TRUE(view.IsFullScreenShown());
    // The controller has already made its first loads by now, so only the difference from this
    // count matters.
    const int loadsBefore = provider->loadsStarted();
    Seconds(0.4);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(fail, 0);
    EXPECT_FALSE(view.IsFullScreenShown());
    EXPECT_EQ(provider->loadsStarted(), loadsBefore + 1) << "the next rewarded advertisement is requested";
    // More time after the close shows that neither callback runs a second time.
    Seconds(1.0);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(fail, 0);
    EXPECT_TRUE(AdManager::IsRewardAdLoaded());
}

TEST_F(HouseAdsTest, ClosingTheRewardedAdBeforeTheCountdownEndsGivesNoReward) {
    Use(Quick());
    MakeAdManager();
    Seconds(0.3);
    int success = 0, fail = 0;
    AdManager::DisplayRewardAd([&] { ++success; }, [&] { ++fail; });
    Seconds(2.0);
    View().closeButton()->Press();
    EXPECT_FALSE(View().IsFullScreenShown());
    // Together with the first 2 s this goes well past the 5 s countdown, so a countdown still
    // running after the close would show up as a reward.
    Seconds(6.0);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(fail, 1);
}

TEST_F(HouseAdsTest, TheInterstitialCoversTheScreenUntilItsCloseControlIsPressed) {
    auto provider = Use(Quick());
    AdManager* m = MakeAdManager();
    Seconds(0.3);
    AdManager::DisplayInterstitialAd();
    HouseAdsView& view = View();
    ASSERT_TRUE(view.IsFullScreenShown());
    // Only the rewarded advertisement has a countdown, so its text is switched off here.
    EXPECT_FALSE(view.countdownText()->sceneObject().IsActive());
    Seconds(10);
    EXPECT_TRUE(view.IsFullScreenShown()) << "an interstitial stays until closed";
    // Kept for comparison: after the close the controller must hold a different advertisement that
    // has loaded, ready for the next request.
    auto shown = m->interstitialAd;
    view.closeButton()->Press();
    EXPECT_FALSE(view.IsFullScreenShown());
    Seconds(0.3);
    EXPECT_NE(m->interstitialAd, shown);
    EXPECT_TRUE(m->interstitialAd->IsLoaded());
    AdManager::DisplayInterstitialAd();
    EXPECT_TRUE(view.IsFullScreenShown());
}

TEST_F(HouseAdsTest, TheBackKeyDoesWhatTheCloseControlDoes) {
    Use(Quick());
    MakeAdManager();
    engine::ui::EventSystem::Install();  // reads the frame's input
    Seconds(0.3);
    auto back = [this] {
        engine::Input::InjectKey(engine::KeyCode::Escape);
        // Half a frame rounds up to one (0.05 * 10 + 0.5 = 1), just enough for the event system to
        // read the injected key.
        Seconds(0.05);
    };
    AdManager::DisplayInterstitialAd();
    ASSERT_TRUE(View().IsFullScreenShown());
    back();
    EXPECT_FALSE(View().IsFullScreenShown()) << "the interstitial closes";
    Seconds(0.3);
    // The rewarded advertisement keeps its own rule: closed before the countdown, no reward.
    int success = 0, fail = 0;
    AdManager::DisplayRewardAd([&] { ++success; }, [&] { ++fail; });
    ASSERT_TRUE(View().IsFullScreenShown());
    Seconds(1.0);
    back();
    EXPECT_FALSE(View().IsFullScreenShown());
    // Outlasts what was left of the countdown, to show that the back key ended it and no late
    // reward follows.
    Seconds(6.0);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(fail, 1);
}

TEST_F(HouseAdsTest, AClickOnACreativeWithALinkOpensItAndLeavesTheGame) {
    Use(Quick(), Creatives("https://example.com/house"));
    std::vector<std::string> opened;
    // Replaces the real opener, so the test records links and starts no browser. The fixture
    // removes it again in TearDown, which matters because it refers to a local list.
    engine::Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    MakeBridge(true);
    AdManager* m = MakeAdManager();
    Seconds(0.3);
    AdManager::DisplayBannerAd();
    HouseAdsView& view = View();
    view.bannerButton()->Press();
    // The link opens during the press itself, while the controller's reaction is checked only
    // after another frame.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/house"});
    Seconds(0.1);
    // Leaving through the banner ends banners for the run.
    EXPECT_TRUE(m->bannerAd->IsDestroyed());
    EXPECT_FALSE(view.IsBannerShown());

    // Leaving through the banner ends banners only; the interstitial can still be shown and
    // clicked.
    AdManager::DisplayInterstitialAd();
    ASSERT_TRUE(view.IsFullScreenShown());
    view.creativeButton()->Press();
    EXPECT_EQ(opened.size(), 2u);
    Seconds(0.1);
    EXPECT_FALSE(view.IsFullScreenShown()) << "the interstitial left with the player";
    Seconds(0.3);
    EXPECT_TRUE(m->interstitialAd->IsLoaded()) << "and the next one is ready";
}

// The default creatives have an empty link. A press then opens nothing and does not count as
// leaving, so the banner stays alive and visible.
TEST_F(HouseAdsTest, AClickOnACreativeWithoutALinkDoesNothing) {
    Use(Quick());
    std::vector<std::string> opened;
    engine::Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    MakeBridge(true);
    AdManager* m = MakeAdManager();
    Seconds(0.3);
    AdManager::DisplayBannerAd();
    View().bannerButton()->Press();
    Seconds(0.2);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(m->bannerAd->IsDestroyed());
    EXPECT_TRUE(View().IsBannerShown());
}

}  // namespace
