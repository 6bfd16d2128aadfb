/*
 * Checks VexaBridgeUI as the link between the bridge's static events, the menu's labels and
 * buttons, and the named popups. Tests raise a bridge event or press a button, then read the label
 * texts, the popup state or the navigation history, which lists the game events sent. The bridge
 * is held disabled, so events come from the tests and not from a real sign-in. The fixture also
 * replaces the URL opener, so links are recorded in opened_ and no browser starts.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/LeaderboardItemUI.h"
#include "bridge/RegisterBridgeComponents.h"
#include "bridge/VexaBridgeUI.h"
#include "engine/Application.h"
#include "engine/Configuration.h"
#include "engine/EngineComponents.h"
#include "engine/Log.h"
#include "engine/SceneBatch.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "screens/ScreensFixture.h"

using namespace engine;
using namespace screenstest;
using Velloran::LeaderboardItemUI;
using Velloran::LoginStatus;
using Velloran::VexaBridge;
using Velloran::VexaBridgeUI;

namespace {

class VexaBridgeUITest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // Rows are copied through the scene-file form of their template.
        RegisterEngineComponents();
        Velloran::RegisterBridgeComponents();
        // The opener is global and captures this fixture, so TearDown has to take it out again.
        Application::SetUrlOpener([this](const std::string& url) { opened_.push_back(url); });
        // An empty scene is enough for the match, since the tests look just at its name and at
        // what the menus do when it loads.
        SceneManager::Register("Game", [](Scene&) {});
        bridge_ = MakeBridge();
        // The UI hooks its buttons when it is enabled, so its fields are set before the batch
        // ends.
        engine::SceneBatch batch;
        auto* root = SceneObject::Create("Menus");
        ui_ = root->AddComponent<VexaBridgeUI>();
        auto* t = &root->transform();
        ui_->guestLoginButton = MakeButton("GuestLogin", t);
        ui_->loginButton = MakeButton("Login", t);
        ui_->logoutButton = MakeButton("Logout", t);
        ui_->playButton = MakeButton("Play", t);
        ui_->howToPlayButton = MakeButton("HowToPlay", t);
        ui_->vexaLinkButton = MakeButton("VexaLink", t);
        ui_->leaderboardButton = MakeButton("Leaderboard", t);
        ui_->signUpButton = MakeButton("SignUp", t);
        ui_->usernameText = MakeText("Username", t);
        ui_->balanceText = MakeText("Balance", t);
        auto* content = SceneObject::Create("Rows", t);
        ui_->leaderboardContentTransform = content->AddComponent<ui::RectTransform>();
        auto* row = SceneObject::Create("RowTemplate", t);
        row->AddComponent<ui::RectTransform>();
        auto* item = row->AddComponent<LeaderboardItemUI>();
        item->position = MakeText("Position", &row->transform());
        item->displayName = MakeText("Name", &row->transform());
        item->scoreText = MakeText("Score", &row->transform());
        // The template stays hidden and serves as the source of the rows, which are put under the
        // Rows object.
        row->SetActive(false);
        ui_->leaderboardItemTemplate = item;
        // The counts are labels, buttons and images. The popups are not assigned to the UI here;
        // the game-over test checks that the UI gets hold of its own.
        notification_ = MakePopup("Notification", 2, 0, 0);
        // This popup gets a real hiding time, so the error test can see it in the middle of
        // hiding.
        notification_->hideAnimation.duration = 0.2f;
        gameOver_ = MakePopup("GameOver", 2, 3, 2);
        yesNo_ = MakePopup("YesAndNo", 2, 2, 0);
        howToPlay_ = MakePopup("HowToPlay", 0, 1, 0);
        batch.End();
    }
    void TearDown() override {
        Application::SetUrlOpener(nullptr);
        // The configuration is global too, and the link test writes an address into it.
        Configuration::Clear();
        ScreensFixture::TearDown();
    }
    // Turns a row into "place name score" so a whole board can be compared at once. An empty name
    // leaves two spaces, as in "2  80".
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        for (Transform* r : ui_->leaderboardContentTransform->transform().children()) {
            // A destroyed row can still be listed among the children, so it is skipped here.
            if (r->sceneObject().IsDestroyed()) continue;
            auto* item = r->sceneObject().Get<LeaderboardItemUI>();
            out.push_back(item->position->text() + " " + item->displayName->text() + " " +
                          item->scoreText->text());
        }
        return out;
    }
    static PlayFab::ClientModels::GetLeaderboardResult Board(
        std::vector<std::pair<std::string, int>> entries) {
        PlayFab::ClientModels::GetLeaderboardResult r;
        for (auto& [name, score] : entries) {
            PlayFab::ClientModels::PlayerLeaderboardEntry e;
            e.DisplayName = name;
            e.StatValue = score;
            e.Position = 99;  // PlayFab's own place is not what the rows show
            r.Leaderboard.push_back(e);
        }
        return r;
    }
    static VexaBridge::UserPtr User(const std::string& name) {
        auto u = std::make_shared<ZindlesSDK::User>();
        u->displayName = name;
        return u;
    }

    VexaBridge* bridge_ = nullptr;
    VexaBridgeUI* ui_ = nullptr;
    ui::UIPopup* notification_ = nullptr;
    ui::UIPopup* gameOver_ = nullptr;
    ui::UIPopup* yesNo_ = nullptr;
    ui::UIPopup* howToPlay_ = nullptr;
    std::vector<std::string> opened_;
};

TEST_F(VexaBridgeUITest, BalanceLabelFollowsTheBalanceEvents) {
    // A balance of -1 is shown as a refresh under way, while 0 is a real balance and is printed as
    // a number.
    const std::pair<std::int64_t, const char*> cases[] = {
        {-1, "Refreshing..."}, {0, "0"}, {1234567, "1234567"}};
    for (auto [balance, shown] : cases) {
        VexaBridge::OnBalanceUpdated.Raise(balance);
        EXPECT_EQ(ui_->balanceText->text(), shown);
    }
}

TEST_F(VexaBridgeUITest, LoginShowsTheNameAndSendsTheMatchingGameEvent) {
    struct Case {
        bool firstTime, guest;
        const char* shown;
        const char* event;
    };
    bridge_->currentUser = User("Ada Lovelace");
    // A guest is shown as "Guest" although the current user has a name. OnGuestLogin is sent for a
    // guest's first login; a returning guest gets OnLogin like the wallet user.
    for (const Case& c : {Case{true, true, "Guest", "OnGuestLogin"}, Case{false, true, "Guest", "OnLogin"},
                          Case{false, false, "Ada Lovelace", "OnLogin"}}) {
        // The history adds up over the rounds, so it is emptied to compare against exactly one
        // event.
        ui::Navigation::ClearHistory();
        // The name comes from the bridge's current user, not from the payload.
        VexaBridge::OnLogin.Raise(c.firstTime, c.guest, User("ignored"));
        EXPECT_EQ(ui_->usernameText->text(), c.shown);
        EXPECT_EQ(ui::Navigation::History(), std::vector<std::string>{c.event});
        EXPECT_EQ(Active(ui_->signUpButton), c.guest) << "sign-up is offered to guests";
    }
}

TEST_F(VexaBridgeUITest, OnlyAFailedLoginSendsAnEvent) {
    LogCapture log;
    // These three statuses are logged but must leave the history empty. The Fail raised afterwards
    // is then its sole entry.
    for (LoginStatus s : {LoginStatus::None, LoginStatus::Started, LoginStatus::Success})
        VexaBridge::OnLoginStatusChanged.Raise(s);
    EXPECT_TRUE(ui::Navigation::History().empty());
    VexaBridge::OnLoginStatusChanged.Raise(LoginStatus::Fail);
    EXPECT_EQ(ui::Navigation::History(), std::vector<std::string>{"OnLoginFailed"});
    EXPECT_TRUE(log.Contains("LoginStatus: Started"));
    EXPECT_TRUE(log.Contains("LoginStatus: Fail"));
}

TEST_F(VexaBridgeUITest, AnErrorStaysUpLongEnoughToRead) {
    VexaBridge::OnMessageUpdate.Raise("Insufficient Zindles", true);
    EXPECT_EQ(notification_->visibility(), ui::UIPopup::Visibility::Visible) << "shown at once";
    EXPECT_EQ(notification_->GetLabel(0)->text(), "Notification");
    EXPECT_EQ(notification_->GetLabel(1)->text(), "Insufficient Zindles");
    Frames(234);  // 3.9 s
    EXPECT_EQ(notification_->visibility(), ui::UIPopup::Visibility::Visible);
    // The total is now 246 frames, or 4.1 s at 60 a second. The popup therefore has to start
    // hiding between 3.9 s and 4.1 s.
    Frames(12);
    EXPECT_NE(notification_->visibility(), ui::UIPopup::Visibility::Visible);
    // At 266 frames, about 4.43 s, the 0.2 s of hiding is over even if it began at 4.1 s.
    Frames(20);
    EXPECT_FALSE(Active(notification_));
}

TEST_F(VexaBridgeUITest, RoutineProgressIsLoggedWithoutAPopup) {
    LogCapture log;
    for (const char* routine : {"[PlayFab] Successful sign in", "Starting with Authentication"}) {
        // Without the second argument a message goes to the log alone. The same call with true,
        // below the loop, also brings up the popup.
        bridge_->LogMessage(routine);
        EXPECT_FALSE(Active(notification_)) << routine;
        EXPECT_TRUE(log.Contains(routine));
    }
    bridge_->LogMessage("No advertisement is available", true);
    EXPECT_TRUE(Active(notification_));
}

TEST_F(VexaBridgeUITest, ALinkWithNoBrowserToOpenItSaysSo) {
    // Taking the recorder out makes the application look for a real browser. PATH is then pointed
    // at a folder that does not exist, so no program can be found through it.
    Application::SetUrlOpener(nullptr);
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dataDir_ / "no-programs-here").c_str(), 1);
    ui_->vexaLinkUrl = "https://wallet.example/";
    ui_->vexaLinkButton->Press();
    ::setenv("PATH", path.c_str(), 1);
    // Checked after PATH is restored: a failed ASSERT leaves the test at once, and later tests
    // would otherwise run with the changed PATH.
    ASSERT_TRUE(Active(notification_));
    EXPECT_EQ(notification_->GetLabel(1)->text(),
              "No web browser could be started to open https://wallet.example/");
}

TEST_F(VexaBridgeUITest, ALoginDuringAMatchChangesTheLabelsAndMovesTheMenuOnlyWhenItIsBack) {
    struct Case {
        bool firstTime, guest;
        const char* shown;
        const char* event;
    };
    bridge_->currentUser = User("Ada Lovelace");
    for (const Case& c :
         {Case{true, true, "Guest", "OnGuestLogin"}, Case{false, false, "Ada Lovelace", "OnLogin"}}) {
        // The match scene is open while the login arrives. The labels must change at once, but the
        // navigation event has to wait.
        ASSERT_TRUE(SceneManager::LoadSceneNow("Game"));
        ui::Navigation::ClearHistory();
        // A failure followed by a login leaves two events that could be held back. The later one
        // replaces the earlier, so OnLoginFailed must not turn up afterwards.
        VexaBridge::OnLoginStatusChanged.Raise(LoginStatus::Fail);
        VexaBridge::OnLogin.Raise(c.firstTime, c.guest, User("ignored"));
        EXPECT_EQ(ui_->usernameText->text(), c.shown);
        EXPECT_EQ(Active(ui_->signUpButton), c.guest);
        EXPECT_TRUE(ui::Navigation::History().empty()) << "the innings keeps the screen";
        // Loading the match again is not a return to the menu, so the held event stays held.
        ASSERT_TRUE(SceneManager::LoadSceneNow("Game"));  // a continued innings
        EXPECT_TRUE(ui::Navigation::History().empty());
        // The first scene that is not the match releases the held event. Loading that scene once
        // more must not send it again, so the size stays 1.
        ASSERT_TRUE(SceneManager::LoadSceneNow("Empty"));
        EXPECT_EQ(ui::Navigation::History(), std::vector<std::string>{c.event}) << "the latest one, once";
        ASSERT_TRUE(SceneManager::LoadSceneNow("Empty"));
        EXPECT_EQ(ui::Navigation::History().size(), 1u);
    }
}

TEST_F(VexaBridgeUITest, AGuestIsAskedBeforeLoggingOutAndCancelKeepsTheSession) {
    bridge_->isGuest = true;
    ui_->logoutButton->Press();
    ASSERT_TRUE(yesNo_->IsVisible());
    EXPECT_EQ(yesNo_->GetLabel(0)->text(), "Guest Mode");
    EXPECT_EQ(yesNo_->GetLabel(1)->text(), "You will lose all your Zindles, when you logout. Proceed?");
    EXPECT_EQ(yesNo_->GetButton(0)->sceneObject().FindInChildren<ui::Text>(true)->text(), "Logout");
    EXPECT_EQ(yesNo_->GetButton(1)->sceneObject().FindInChildren<ui::Text>(true)->text(), "Cancel");
    // Cancel closes the question and sends nothing.
    yesNo_->GetButton(1)->Press();
    EXPECT_FALSE(yesNo_->IsVisible());
    EXPECT_TRUE(ui::Navigation::History().empty());

    // Asking again after a cancel checks that the buttons work a second time and that the
    // confirmed logout sends OnLogout exactly once.
    ui_->logoutButton->Press();
    yesNo_->GetButton(0)->Press();
    EXPECT_FALSE(yesNo_->IsVisible());
    EXPECT_EQ(ui::Navigation::History(), std::vector<std::string>{"OnLogout"});
}

TEST_F(VexaBridgeUITest, AWalletUserIsLoggedOutWithoutAQuestion) {
    bridge_->isGuest = false;
    // The same button as for a guest, but with isGuest false the logout runs within the press and
    // the question stays hidden.
    ui_->logoutButton->Press();
    EXPECT_FALSE(yesNo_->IsVisible());
    EXPECT_EQ(ui::Navigation::History(), std::vector<std::string>{"OnLogout"});
}

TEST_F(VexaBridgeUITest, LoggingOutTakesTheNameAndTheBalanceOffThePanel) {
    for (bool guest : {false, true}) {
        auto user = std::make_shared<ZindlesSDK::User>();
        user->displayName = "Ada Demo";
        bridge_->currentUser = user;
        bridge_->isGuest = guest;
        VexaBridge::OnLogin.Raise(false, guest, user);
        VexaBridge::OnBalanceUpdated.Raise(1000);
        // Makes sure both labels were filled, since the later checks for empty text would prove
        // nothing on labels that had stayed empty.
        ASSERT_EQ(ui_->usernameText->text(), guest ? "Guest" : "Ada Demo");
        ASSERT_EQ(ui_->balanceText->text(), "1000");
        ui_->logoutButton->Press();
        // A guest has to confirm first; for the wallet user the press above has already logged
        // out.
        if (guest) yesNo_->GetButton(0)->Press();
        EXPECT_EQ(ui_->usernameText->text(), "") << guest;
        EXPECT_EQ(ui_->balanceText->text(), "") << guest;
        EXPECT_EQ(VexaBridge::CurrentUser(), nullptr) << guest;
        EXPECT_EQ(VexaBridge::Balance(), 0) << guest;
    }
}

TEST_F(VexaBridgeUITest, GameOverPopupShowsTheScoreAndTheBridgeChoices) {
    std::vector<std::string> calls;
    // A balance of 500 is well above the price, so the pay button checked below is on.
    bridge_->balance = 500;
    // After the score come the callbacks for home, paying, the advertisement and failure. They
    // write different words, so the list shows which of them ran.
    VexaBridge::StartGameOver(
        "57", [&] { calls.push_back("home"); }, [&] { calls.push_back("zindles"); },
        [&] { calls.push_back("ads"); }, [&] { calls.push_back("failed"); });
    ASSERT_EQ(ui_->gameOverPopup, gameOver_);
    EXPECT_TRUE(gameOver_->IsVisible());
    EXPECT_EQ(gameOver_->GetLabel(0)->text(), "Game Over");
    EXPECT_EQ(gameOver_->GetLabel(1)->text(), "57");
    EXPECT_TRUE(Active(gameOver_->GetImage(1))) << "a first innings shows the saved-life image";
    EXPECT_TRUE(gameOver_->GetButton(1)->interactable());
    // Button 0 is the way home. Comparing the whole list also shows that the other three callbacks
    // stayed silent.
    gameOver_->GetButton(0)->Press();
    EXPECT_EQ(calls, std::vector<std::string>{"home"}) << "the popup calls the bridge, the bridge the game";
}

TEST_F(VexaBridgeUITest, PayButtonNeedsMoreThanThePrice) {
    // The comparison is strict: 100 is not enough and 101 is, so a player cannot spend the whole
    // balance on continuing.
    const std::pair<std::int64_t, bool> cases[] = {{99, false}, {100, false}, {101, true}};
    for (auto [balance, payable] : cases) {
        bridge_->balance = balance;
        // The callbacks may be null here because no button is pressed. The popup is still open
        // from the previous round, so each call must work out the button's state afresh.
        VexaBridge::StartGameOver("10", nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(gameOver_->GetButton(1)->interactable(), payable) << balance;
    }
}

TEST_F(VexaBridgeUITest, TheAdvertisementChoiceNeedsALoadedAdvertisement) {
    bool loaded = false;
    // The first function of the pair says whether an advertisement is loaded, and the second is
    // left null because nothing is shown. The lambda refers to the local flag, so the later change
    // to true is seen when the next StartGameOver asks.
    VexaBridge::rewardedAdContinue = {[&loaded] { return loaded; }, nullptr};
    VexaBridge::StartGameOver("10", nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(gameOver_->GetButton(2)->interactable());
    loaded = true;
    VexaBridge::StartGameOver("10", nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(gameOver_->GetButton(2)->interactable());
    // An empty pair has no function to ask, and the button must then be off, not left on from the
    // call before. It also drops the reference to the local flag.
    VexaBridge::rewardedAdContinue = {};
    VexaBridge::StartGameOver("10", nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(gameOver_->GetButton(2)->interactable()) << "nobody serves advertisements";
}

TEST_F(VexaBridgeUITest, AContinuedInningsHidesTheSavedLifeImage) {
    bridge_->isContinuedGame = true;
    VexaBridge::StartGameOver("80", nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(Active(gameOver_->GetImage(1)));
    EXPECT_TRUE(Active(gameOver_->GetImage(0)));
    // The same popup is used again, so the image hidden by the continued innings has to be
    // switched back on explicitly.
    bridge_->isContinuedGame = false;
    VexaBridge::StartGameOver("80", nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(Active(gameOver_->GetImage(1)));
}

TEST_F(VexaBridgeUITest, LeaderboardResultsAddRowsNumberedFromOne) {
    VexaBridge::OnLeaderboardHandlerStatusChanged.Raise(Board({{"Ada", 120}, {"", 80}}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Ada 120", "2  80"}));
    EXPECT_FALSE(Active(ui_->leaderboardItemTemplate)) << "the template stays hidden";
    // A second result adds to the rows already there and numbers its own from 1. Clearing is the
    // leaderboard button's work, as the next test shows.
    VexaBridge::OnLeaderboardHandlerStatusChanged.Raise(Board({{"Ben", 30}}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Ada 120", "2  80", "1 Ben 30"}));
}

TEST_F(VexaBridgeUITest, DisplayLeaderboardClearsTheRowsBeforeTheNextResult) {
    VexaBridge::OnLeaderboardHandlerStatusChanged.Raise(Board({{"Ada", 120}, {"Ben", 30}}));
    LogCapture log;
    ui_->leaderboardButton->Press();  // PlayFab is not signed in here: the request is refused
    Frame();
    int destroying = 0;
    // The comparison counts as 0 or 1, so this adds up the log lines that mention the removal. Two
    // rows were shown, so two are expected.
    for (const auto& line : log.Lines()) destroying += line.find("Destroying") != std::string::npos;
    EXPECT_EQ(destroying, 2);
    EXPECT_TRUE(Rows().empty());
    // With the old rows gone, the next result is the whole board.
    VexaBridge::OnLeaderboardHandlerStatusChanged.Raise(Board({{"Cy", 7}}));
    EXPECT_EQ(Rows(), std::vector<std::string>{"1 Cy 7"});
}

TEST_F(VexaBridgeUITest, PlaySendsStartGameAndLoadsTheMatch) {
    ui_->playButton->Press();
    EXPECT_EQ(ui::Navigation::History(), std::vector<std::string>{"StartGame"});
    // The event is sent within the press, but the scene changes when the frame runs.
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game");
}

TEST_F(VexaBridgeUITest, HowToPlayOpensItsPopup) {
    ui_->howToPlayButton->Press();
    EXPECT_TRUE(howToPlay_->IsVisible());
}

TEST_F(VexaBridgeUITest, TheWalletMakersLinkOpensInTheBrowser) {
    ui_->vexaLinkUrl = "https://wallet.example/";
    ui_->vexaLinkButton->Press();
    // A configured address takes precedence over the one in the field.
    Configuration::Set("bridge.vexa_link_url", "https://configured.example/about");
    ui_->vexaLinkButton->Press();
    // An address with the file scheme is not passed to the opener, so three presses leave two
    // entries.
    Configuration::Set("bridge.vexa_link_url", "file:///etc/passwd");
    ui_->vexaLinkButton->Press();
    EXPECT_EQ(opened_,
              (std::vector<std::string>{"https://wallet.example/", "https://configured.example/about"}));
}

TEST_F(VexaBridgeUITest, DisablingDropsEveryListenerOfTheSixButtonsAndEverySubscription) {
    ui_->playButton->onClick().AddListener([] {});         // somebody else's listener goes too
    ui_->leaderboardButton->onClick().AddListener([] {});  // but not on the extra buttons
    // Disabling clears six buttons completely, including the listener added above to Play. On the
    // leaderboard button just the UI's own listener goes, so the one added here leaves a count of
    // 1.
    ui_->SetEnabled(false);
    for (ui::Button* b : {ui_->guestLoginButton, ui_->loginButton, ui_->logoutButton, ui_->playButton,
                          ui_->howToPlayButton, ui_->vexaLinkButton})
        EXPECT_EQ(b->onClick().listenerCount(), 0) << b->sceneObject().name();
    EXPECT_EQ(ui_->leaderboardButton->onClick().listenerCount(), 1);
    EXPECT_EQ(ui_->signUpButton->onClick().listenerCount(), 0);
    // Raised with the UI disabled, these must change no label, send no event and open no popup.
    VexaBridge::OnBalanceUpdated.Raise(5);
    VexaBridge::OnLoginStatusChanged.Raise(LoginStatus::Fail);
    VexaBridge::StartGameOver("1", nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(ui_->balanceText->text(), "");
    EXPECT_TRUE(ui::Navigation::History().empty());
    EXPECT_FALSE(gameOver_->IsVisible());
    // Enabling hooks the buttons again. Play has one listener, because the foreign one was removed
    // and is not brought back.
    ui_->SetEnabled(true);
    EXPECT_EQ(ui_->playButton->onClick().listenerCount(), 1);
}

TEST_F(VexaBridgeUITest, TheMenusSurviveSceneLoads) {
    Frame();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Game"));
    EXPECT_FALSE(ui_->IsDestroyed());
    // The label still follows the event, so the subscription has survived the load along with the
    // object.
    VexaBridge::OnBalanceUpdated.Raise(42);
    EXPECT_EQ(ui_->balanceText->text(), "42");
}

}  // namespace
