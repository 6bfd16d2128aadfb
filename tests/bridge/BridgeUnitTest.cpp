// The bridge on its own, without services: what it does with its own state and the game's
// callbacks.
#include <gtest/gtest.h>

#include "bridge/BridgeEventLog.h"
#include "bridge/LeaderboardItemUI.h"
#include "bridge/RegisterBridgeComponents.h"
#include "bridge/TestGameOver.h"
#include "bridge/VexaBridge.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Configuration.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/Text.h"
#include "playfab/PlayFabClientAPI.h"
#include "playfab/PlayFabSettings.h"
#include "support/EngineFixture.h"

namespace {

using Velloran::VexaBridge;

// Gives each test an engine with an empty configuration and default PlayFab settings. These are
// shared by the whole process, so they are cleared before and after a test; otherwise one test's
// title id would reach the next.
class BridgeUnitTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Configuration::Clear();
        PlayFab::PlayFabSettings::Reset();
        engine::ui::Navigation::ClearHistory();
        // Without services the PlayFab client still has to be updated in each frame, since a
        // sign-in that fails locally is also reported through frames.
        engine::Application::AddHook(engine::FrameStage::Network,
                                     [] { PlayFab::PlayFabClientAPI::Update(); });
    }
    void TearDown() override {
        // The bridge goes away first, and then the calls still waiting are dropped, so no late
        // answer carries over into the next test.
        ResetEngine();
        PlayFab::PlayFabClientAPI::DropPendingCalls();
        PlayFab::PlayFabSettings::Reset();
        engine::Configuration::Clear();
        EngineFixture::TearDown();
    }

    // Does not apply the configuration; tests that need it call ApplyConfiguration themselves.
    static VexaBridge* MakeBridge() {
        return engine::SceneObject::Create("VexaBridge")->AddComponent<VexaBridge>();
    }

    // Counts the game's callbacks and offers them as the match's menu does.
    struct Game {
        int home = 0;
        int continued = 0;
        int failed = 0;
        // The callbacks point to this Game, so it must stay in place as long as the bridge may
        // call them. Both ways to continue add to the same counter, so 1 means that exactly one of
        // them ran.
        void Offer(const std::string& score) {
            VexaBridge::StartGameOver(
                score, [this] { ++home; }, [this] { ++continued; }, [this] { ++continued; },
                [this] { ++failed; });
        }
    };

    // The bridge's own three callbacks, as the game-over popup receives them.
    struct Popup {
        std::string score;
        bool hasUsedSavedLife = false;
        // Empty until a game over is raised, so a test has to call Offer before it uses them.
        VexaBridge::GameCallback home, zindles, ads;
        engine::Connection connection;
        Popup() {
            // The handler writes through this, so a Popup must not be copied or moved while it is
            // subscribed. Every new game over overwrites the stored values.
            connection = VexaBridge::OnGameOver.Subscribe(
                [this](const std::string& s, bool used, const VexaBridge::GameCallback& h,
                       const VexaBridge::GameCallback& z, const VexaBridge::GameCallback& a) {
                    score = s;
                    hasUsedSavedLife = used;
                    home = h;
                    zindles = z;
                    ads = a;
                });
        }
    };
};

TEST_F(BridgeUnitTest, ClassMembersWithoutABridgeAnswerNothingAndDoNothing) {
    EXPECT_FALSE(VexaBridge::IsGuest());
    EXPECT_EQ(VexaBridge::CurrentUser(), nullptr);
    EXPECT_EQ(VexaBridge::Balance(), 0);
    EXPECT_FALSE(VexaBridge::CanUseZindlesForLife());
    EXPECT_FALSE(VexaBridge::PlayerProfile().has_value());
    EXPECT_FALSE(VexaBridge::IsContinuedGame());
    // The log is created before the calls below, so an event raised by any of them would show up
    // in it.
    Velloran::BridgeEventLog events;
    VexaBridge::RefreshUserBalance();
    VexaBridge::SetLeaderboardStats(10);
    VexaBridge::GetLeaderboard();
    Game game;
    game.Offer("12");
    EXPECT_TRUE(events.Entries().empty());
    // The counters only ever go up, so a sum of 0 proves that none of the callbacks ran.
    EXPECT_EQ(game.home + game.continued + game.failed, 0);
}

TEST_F(BridgeUnitTest, ASecondBridgeRemovesItselfAndTheFirstStays) {
    VexaBridge* first = MakeBridge();
    MakeBridge();
    // The first bridge must be the instance at once, not only after the frame in which the second
    // one is removed.
    EXPECT_EQ(VexaBridge::_instance, first);
    Frame();
    EXPECT_EQ(VexaBridge::_instance, first);
    EXPECT_EQ(engine::FindAll<VexaBridge>(), std::vector<VexaBridge*>{first});
}

TEST_F(BridgeUnitTest, TheBridgeSurvivesSceneLoads) {
    engine::SceneManager::Register("Empty", [](engine::Scene&) {});
    engine::SceneManager::Register("Game", [](engine::Scene&) {});
    VexaBridge* bridge = MakeBridge();
    // The flag serves as a marker: if it is still set after both loads, the bridge kept its state
    // and was not created anew.
    bridge->isContinuedGame = true;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Empty"));
    EXPECT_EQ(VexaBridge::_instance, bridge);
    EXPECT_TRUE(VexaBridge::IsContinuedGame());
}

TEST_F(BridgeUnitTest, TheBalanceMustBeStrictlyAboveThePrice) {
    VexaBridge* bridge = MakeBridge();
    struct Case {
        std::int64_t balance;
        bool canUse;
    };
    // The default price is 100. A balance of exactly 100 is refused and 101 is the first that is
    // enough, so paying never brings the balance down to zero.
    for (Case c : {Case{0, false}, Case{99, false}, Case{100, false}, Case{101, true}}) {
        bridge->balance = c.balance;
        EXPECT_EQ(VexaBridge::CanUseZindlesForLife(), c.canUse) << c.balance;
    }
}

TEST_F(BridgeUnitTest, RefreshWithoutAWalletRaisesOnlyTheRefreshingMark) {
    VexaBridge* bridge = MakeBridge();
    bridge->balance = 250;
    Velloran::BridgeEventLog events;
    engine::LogCapture log;
    VexaBridge::RefreshUserBalance();
    Frames(3);
    // The -1 is only announced and never stored: Balance() still gives 250 afterwards. The three
    // frames leave room for a second event, which must not come.
    EXPECT_EQ(events.Of({"OnBalanceUpdated"}), std::vector<std::string>{"OnBalanceUpdated:-1"});
    EXPECT_EQ(VexaBridge::Balance(), 250);
    EXPECT_TRUE(log.Contains("Zindles Account Balance: "));
}

TEST_F(BridgeUnitTest, LogMessageLogsAndShowsTheMessage) {
    VexaBridge* bridge = MakeBridge();
    Velloran::BridgeEventLog events;
    engine::LogCapture log;
    bridge->LogMessage("Hello");
    bridge->LogMessage("Broken", true);
    // The event log writes the error flag as the suffix " (error)", which is how the tests tell
    // errors from plain messages.
    EXPECT_EQ(events.Entries(),
              (std::vector<std::string>{"OnMessageUpdate:Hello", "OnMessageUpdate:Broken (error)"}));
    EXPECT_TRUE(log.Contains("Hello"));
    EXPECT_TRUE(log.Contains("Broken"));
}

TEST_F(BridgeUnitTest, GameOverIsRaisedWithTheScoreAndTheBridgesOwnCallbacks) {
    MakeBridge();
    Popup popup;
    Game game;
    game.Offer("57");
    EXPECT_EQ(popup.score, "57");
    EXPECT_FALSE(popup.hasUsedSavedLife);
    ASSERT_TRUE(popup.home && popup.zindles && popup.ads);
    // The popup's home is the bridge's, which leads to the game's home.
    popup.home();
    EXPECT_EQ(game.home, 1);
    // The advertisement choice only starts watching.
    popup.ads();
    EXPECT_EQ(game.continued, 0);
}

TEST_F(BridgeUnitTest, GameOverCallbacksAreStoredAlsoWithoutSubscribers) {
    VexaBridge* bridge = MakeBridge();
    Game game;
    game.Offer("3");
    ASSERT_TRUE(bridge->onHomeCallback);
    // Nobody listens to the game over here, so the internal method is called directly to show that
    // the game's home callback was kept anyway.
    bridge->HomeCallBackInternal();
    EXPECT_EQ(game.home, 1);
}

TEST_F(BridgeUnitTest, ALaterGameOverReplacesTheCallbacks) {
    VexaBridge* bridge = MakeBridge();
    Game first;
    Game second;
    first.Offer("10");
    second.Offer("11");
    // The bridge holds one set of callbacks. The second offer replaces the whole set, so both
    // calls reach only the second game.
    bridge->HomeCallBackInternal();
    bridge->ContinueFailedInternal();
    EXPECT_EQ(first.home + first.failed, 0);
    EXPECT_EQ(second.home, 1);
    EXPECT_EQ(second.failed, 1);
}

TEST_F(BridgeUnitTest, AnAdvertisementContinueSetsTheFlagUntilHome) {
    VexaBridge* bridge = MakeBridge();
    Popup popup;
    Game game;
    game.Offer("20");
    // The flag is passed on with the next game over: the offer of 35 reports a used life. Home
    // clears it, so the offer of 8 starts again without one.
    bridge->ContineWithAdSuccess();
    EXPECT_TRUE(VexaBridge::IsContinuedGame());
    EXPECT_EQ(game.continued, 1);
    game.Offer("35");
    EXPECT_TRUE(popup.hasUsedSavedLife);
    popup.home();
    EXPECT_FALSE(VexaBridge::IsContinuedGame());
    game.Offer("8");
    EXPECT_FALSE(popup.hasUsedSavedLife);
}

TEST_F(BridgeUnitTest, TheAdvertisementButtonEndsInExactlyOneOutcome) {
    // What the advertising controller does with the request: nothing loaded, the reward, or a
    // close before the reward.
    enum class Ad { None, Rewarded, Closed };
    // Each row gives the advertisement's behaviour and the expected counts. The two counts add up
    // to 1 in each row, and only the reward sets the continued flag.
    struct Case {
        Ad ad;
        int continued, failed;
        bool flag;
    } cases[] = {{Ad::None, 0, 1, false}, {Ad::Rewarded, 1, 0, true}, {Ad::Closed, 0, 1, false}};
    for (const auto& c : cases) {
        // A bridge left from the previous case would stay the instance and the new one would
        // remove itself, so each case starts with a fresh engine.
        ResetEngine();
        VexaBridge* bridge = MakeBridge();
        int shown = 0;
        if (c.ad != Ad::None) {
            // The first function tells whether an advertisement is ready, the second shows it and
            // gets the two outcomes. Here it calls one of them at once, so the result can be
            // checked without running frames.
            VexaBridge::rewardedAdContinue = {
                [] { return true; },
                [&](VexaBridge::GameCallback onReward, VexaBridge::GameCallback onClosed) {
                    ++shown;
                    (c.ad == Ad::Rewarded ? onReward : onClosed)();
                }};
        }
        Popup popup;
        Game game;
        game.Offer("40");
        ASSERT_TRUE(popup.ads);
        popup.ads();
        EXPECT_EQ(shown, c.ad == Ad::None ? 0 : 1);
        EXPECT_EQ(game.continued, c.continued);
        EXPECT_EQ(game.failed, c.failed);
        EXPECT_EQ(VexaBridge::IsContinuedGame(), c.flag);
        (void)bridge;
        // The pair is static and outlives the bridge, while its second function refers to locals
        // of this loop. It is emptied before they go out of scope.
        VexaBridge::rewardedAdContinue = {};
    }
}

TEST_F(BridgeUnitTest, PayingWithTooFewZindlesShowsTheErrorAndOffersAgain) {
    VexaBridge* bridge = MakeBridge();
    // One below the default price of 100. The bridge then shows the error and calls the game's
    // failed callback instead of starting a payment, so nothing is left in flight.
    bridge->balance = 99;
    Velloran::BridgeEventLog events;
    Popup popup;
    Game game;
    game.Offer("40");
    popup.zindles();
    EXPECT_EQ(events.Of({"OnMessageUpdate"}),
              std::vector<std::string>{"OnMessageUpdate:Insufficient Zindles (error)"});
    EXPECT_EQ(game.failed, 1);
    EXPECT_EQ(game.continued, 0);
    EXPECT_FALSE(bridge->IsPaymentInFlight());
}

TEST_F(BridgeUnitTest, BridgeCallbacksHeldAfterTheBridgeIsGoneDoNothing) {
    VexaBridge* bridge = MakeBridge();
    Popup popup;
    Game game;
    game.Offer("1");
    // The popup keeps its own copies of the callbacks, so they can still be called after the
    // bridge is gone. The frame lets the destruction take effect, which the assertion on the
    // instance confirms.
    engine::Destroy(&bridge->sceneObject());
    Frame();
    ASSERT_EQ(VexaBridge::_instance, nullptr);
    popup.home();
    popup.zindles();
    EXPECT_EQ(game.home + game.continued + game.failed, 0);
}

TEST_F(BridgeUnitTest, ConfigurationOverridesTheSceneSettings) {
    VexaBridge* bridge = MakeBridge();
    // A value as the scene would set it, to show that the configured one replaces it and does not
    // just fill a gap.
    bridge->playFabTitleId = "SCENE";
    engine::Configuration::Set("playfab.title_id", "T1234");
    engine::Configuration::Set("playfab.base_url", "http://127.0.0.1:8123");
    engine::Configuration::Set("bridge.price_for_extra_life", "250");
    engine::Configuration::Set("bridge.deauthorize_by_default", "true");
    bridge->ApplyConfiguration();
    EXPECT_EQ(bridge->playFabTitleId, "T1234");
    EXPECT_EQ(bridge->playFabBaseUrl, "http://127.0.0.1:8123");
    EXPECT_EQ(bridge->priceForExtraLife, 250);
    EXPECT_TRUE(bridge->deauthorizeByDefault);

    // Written to the PlayFab settings at start.
    Frame();
    EXPECT_EQ(PlayFab::PlayFabSettings::TitleId(), "T1234");
    // The request path is appended to the configured base address, not to one formed from the
    // title id.
    EXPECT_EQ(PlayFab::PlayFabSettings::GetUrl("/Client/X"), "http://127.0.0.1:8123/Client/X");
}

TEST_F(BridgeUnitTest, WithoutConfigurationTheDefaultsStand) {
    VexaBridge* bridge = MakeBridge();
    // With no keys set, applying the configuration must leave the built-in values alone; the price
    // of 100 is what the other tests count on.
    bridge->ApplyConfiguration();
    EXPECT_EQ(bridge->playFabTitleId, "");
    EXPECT_EQ(bridge->priceForExtraLife, 100);
    EXPECT_FALSE(bridge->deauthorizeByDefault);
    EXPECT_EQ(bridge->playFabBaseUrl, "");
}

TEST_F(BridgeUnitTest, UnusableConfigurationValuesAreRefused) {
    VexaBridge* bridge = MakeBridge();
    // A price has to be a positive whole number with nothing after it: "12abc" is not read as 12.
    // A refused value leaves the price at 100 and the log names the key.
    for (const char* price : {"-5", "0", "12abc", ""}) {
        engine::Configuration::Set("bridge.price_for_extra_life", price);
        // A new capture for each value, so the message for an earlier price cannot satisfy the
        // check for a later one.
        engine::LogCapture log;
        bridge->ApplyConfiguration();
        EXPECT_EQ(bridge->priceForExtraLife, 100) << price;
        EXPECT_TRUE(log.Contains("bridge.price_for_extra_life")) << price;
    }
    // The session ticket would travel in the clear to another machine.
    for (const char* url : {"http://playfab.example.com", "ftp://127.0.0.1", "http://evil@127.0.0.1"}) {
        engine::Configuration::Set("playfab.base_url", url);
        bridge->ApplyConfiguration();
        EXPECT_EQ(bridge->playFabBaseUrl, "") << url;
    }
}

TEST_F(BridgeUnitTest, WithoutATitleIdThePlayFabSignInFailsAndIsShown) {
    MakeBridge();
    Velloran::BridgeEventLog events;
    // At 60 frames a second, 40 frames are about 0.67 s.
    Frames(40);  // past the half-second wait
    const auto messages = events.Of({"OnMessageUpdate"});
    // Stops the test before the indexing below if a message is missing, and also rules out a third
    // one.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "OnMessageUpdate:Starting with Authentication");
    EXPECT_TRUE(messages[1].starts_with("OnMessageUpdate:[PlayFab]: ")) << messages[1];
    EXPECT_TRUE(messages[1].ends_with(" (error)")) << messages[1];
    EXPECT_TRUE(events.Of({"OnLoginStatusChanged", "OnLogin"}).empty());
}

TEST_F(BridgeUnitTest, LeaderboardRowShowsRankNameAndScore) {
    auto* row = engine::SceneObject::Create("Row")->AddComponent<Velloran::LeaderboardItemUI>();
    row->position = engine::SceneObject::Create("Position")->AddComponent<engine::ui::Text>();
    row->displayName = engine::SceneObject::Create("Name")->AddComponent<engine::ui::Text>();
    row->scoreText = engine::SceneObject::Create("Score")->AddComponent<engine::ui::Text>();
    row->SetLeaderBoardItem(3, "Ada Demo", "57");
    EXPECT_EQ(row->position->text(), "3");
    EXPECT_EQ(row->displayName->text(), "Ada Demo");
    EXPECT_EQ(row->scoreText->text(), "57");
    // Filling the same row again must replace all its texts; the empty name shows that nothing of
    // the earlier player remains.
    row->SetLeaderBoardItem(12, "", "0");
    EXPECT_EQ(row->position->text(), "12");
    EXPECT_EQ(row->displayName->text(), "");
}

TEST_F(BridgeUnitTest, ComponentsAreRegisteredByName) {
    Velloran::RegisterBridgeComponents();
    for (const char* name : {"VexaBridge", "LeaderboardItemUI", "TestGameOver"}) {
        auto made = engine::ComponentRegistry::Create(name);
        ASSERT_NE(made, nullptr) << name;
        // Checks the registration in both directions: the name creates a component, and that
        // component leads back to the same name.
        EXPECT_EQ(engine::ComponentRegistry::NameOf(*made), name);
    }
}

// Adds the test driver with its button to the bridge fixture. The three pointers belong to engine
// objects and are valid only until those are destroyed or the engine is reset.
class TestGameOverTest : public BridgeUnitTest {
protected:
    void SetUp() override {
        BridgeUnitTest::SetUp();
        engine::SceneManager::Register("Empty", [](engine::Scene&) {});
        bridge = MakeBridge();
        engine::SceneObject* object = engine::SceneObject::Create("TestGameOver");
        button = object->AddComponent<engine::ui::Button>();
        // The object is inactive while the driver is added and given its button, so the driver
        // becomes active only when the button is in place for its listener.
        object->SetActive(false);
        driver = object->AddComponent<TestGameOver>();
        driver->gameOverTestButton = button;
        object->SetActive(true);
    }
    VexaBridge* bridge = nullptr;
    engine::ui::Button* button = nullptr;
    TestGameOver* driver = nullptr;
};

TEST_F(TestGameOverTest, ItsButtonOffersTheGameOverFor2541) {
    Popup popup;
    button->Press();
    EXPECT_EQ(popup.score, "2541");
    EXPECT_FALSE(popup.hasUsedSavedLife);
}

TEST_F(TestGameOverTest, TheGameIsReportedLoadedAfterTwoSeconds) {
    // 110 frames at 60 a second stay short of the two seconds; the 15 more make 125, about 2.08 s,
    // and pass them.
    Frames(110);  // 1.83 s
    EXPECT_TRUE(engine::ui::Navigation::History().empty());
    Frames(15);
    EXPECT_EQ(engine::ui::Navigation::History(), std::vector<std::string>{"OnGameLoaded"});
}

TEST_F(TestGameOverTest, HomeReturnsToTheMainMenu) {
    Popup popup;
    button->Press();
    engine::LogCapture log;
    popup.home();
    EXPECT_TRUE(log.Contains("Return to main menu"));
    EXPECT_EQ(engine::ui::Navigation::History(), std::vector<std::string>{"MainMenu"});
    // The scene change is only requested within the callback and is still pending when it returns.
    EXPECT_TRUE(engine::SceneManager::HasPendingLoad());
}

TEST_F(TestGameOverTest, AFailedContinueOffersTheGameOverAgain) {
    Velloran::BridgeEventLog events;
    button->Press();
    engine::LogCapture log;
    bridge->ContinueFailedInternal();
    EXPECT_TRUE(log.Contains("Continue failed"));
    // The first entry comes from the button, the second from the driver's failed callback, which
    // offers the same score again. Both say false because a failed continue does not set the flag.
    EXPECT_EQ(events.Of({"OnGameOver"}),
              (std::vector<std::string>{"OnGameOver:2541,false", "OnGameOver:2541,false"}));
}

TEST_F(TestGameOverTest, DisablingRemovesTheButtonsListeners) {
    // Exactly one listener has to be there first, otherwise the 0 below would prove nothing.
    ASSERT_EQ(button->onClick().listenerCount(), 1);
    driver->SetEnabled(false);
    EXPECT_EQ(button->onClick().listenerCount(), 0);
}

TEST_F(TestGameOverTest, ItsCallbacksDoNothingOnceItsSceneIsGone) {
    button->Press();
    engine::Destroy(&driver->sceneObject());
    Frame();
    // Created after the button press, so the first game over is not in this log and any entry
    // would come from the calls below. The bridge still holds the driver's callbacks at that
    // point.
    Velloran::BridgeEventLog events;
    bridge->ContinueFailedInternal();
    bridge->HomeCallBackInternal();
    EXPECT_TRUE(events.Of({"OnGameOver"}).empty());
    EXPECT_TRUE(engine::ui::Navigation::History().empty());
}

}  // namespace
