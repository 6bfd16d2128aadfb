/*
 * Drives the match screen's menus through pausing, resuming, game over, continuing and leaving,
 * and checks what is visible, whether time runs and what the bridge receives. A helper builds the
 * menus by hand; the tests then press buttons, change the game state or call the operations stored
 * in the bridge. A requested scene load takes effect at the next frame, so tests run one before
 * looking at the new scene. Settings and the bridge outlive a scene, which is how a continued
 * innings carries its score across a reload.
 */
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/SceneBatch.h"
#include "engine/World.h"
#include "engine/render/Sprite.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "screens/MenuManager.h"
#include "screens/PauseMenu.h"
#include "screens/ResumeCountIn.h"
#include "screens/ScreensFixture.h"
#include "support/AssetList.h"

using namespace engine;
using Velloran::VexaBridge;
using Velloran::Bastrow::DataManager;
using Velloran::Bastrow::GameManager;
using Velloran::Bastrow::MenuManager;
using Velloran::Bastrow::PauseMenu;
using Velloran::Bastrow::ResumeCountIn;
using State = GameManager::GameState;

using namespace screenstest;

namespace {

// What the bridge was handed at a game-over.
struct Offer {
    std::string score;
    // Comes out true when the innings that ended was itself a continued one.
    bool hasUsedSavedLife = false;
};

// The match screen's menus as the "Game" scene places them.
struct MatchScreen {
    MenuManager* menu = nullptr;
    PauseMenu* pause = nullptr;
    DataManager* data = nullptr;
    ui::Button* pauseButton = nullptr;
    ui::Image* pausePanel = nullptr;
    ui::Image* countDown = nullptr;
    ui::Image* selection = nullptr;

    // Builds the screen in its opening state: selection shown, pause and countdown panels hidden.
    // The scene batch is closed only after the fields are wired. The total is written directly
    // into TotalScore.
    static MatchScreen Build(int total = 0) {
        MatchScreen s;
        engine::SceneBatch batch;
        s.data = SceneObject::Create("DataManager")->AddComponent<DataManager>();
        s.data->TotalScore = total;
        s.pauseButton = screenstest::MakeButton("PauseButton");
        s.pausePanel = screenstest::MakePanel("PausePanel", false);
        s.countDown = screenstest::MakePanel("CountDownPanel", false);
        s.selection = screenstest::MakePanel("CharacterSelectionPanel", true);
        // The PauseMenu sits on the panel itself and its buttons are children of that panel, so
        // one SetActive on the panel shows or hides the whole menu and switches its listeners.
        s.pause = s.pausePanel->sceneObject().AddComponent<PauseMenu>();
        s.pause->resumeButton = screenstest::MakeButton("Resume", &s.pausePanel->transform());
        s.pause->exitButton = screenstest::MakeButton("Exit", &s.pausePanel->transform());
        s.pause->pausePanel = s.pausePanel;
        s.menu = SceneObject::Create("MenuManager")->AddComponent<MenuManager>();
        s.menu->pauseButton = s.pauseButton;
        s.menu->pausePanel = s.pausePanel;
        s.menu->countDownPanel = s.countDown;
        s.menu->characterSelectionPanel = s.selection;
        batch.End();
        return s;
    }
};

class MenuManagerTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        bridge_ = MakeBridge();
        // Offers are recorded in the order they arrive, with the three callbacks left out: the
        // bridge stores the operations itself, and tests call them there.
        gameOver_ = VexaBridge::OnGameOver.Subscribe(
            [this](const std::string& score, bool used, const VexaBridge::GameCallback&,
                   const VexaBridge::GameCallback&, const VexaBridge::GameCallback&) {
                offers_.push_back({score, used});
            });
    }
    void TearDown() override {
        // Some tests end while paused. The time scale is global, so leaving it at 0 would carry
        // the stopped clock into the next test.
        Time::SetTimeScale(1);
        ScreensFixture::TearDown();
    }

    VexaBridge* bridge_ = nullptr;
    Connection gameOver_;
    std::vector<Offer> offers_;
};

TEST_F(MenuManagerTest, PausingSwapsTheButtonForThePanelAndResumingSwapsBack) {
    MatchScreen s = MatchScreen::Build();
    s.selection->sceneObject().SetActive(false);  // the batsman is chosen: play is on
    Frame();
    s.pauseButton->Press();  // the pause button calls PauseGame
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_FALSE(Active(s.pauseButton));
    EXPECT_TRUE(Active(s.pausePanel));

    s.pause->resumeButton->Press();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Active(s.pausePanel));
    EXPECT_TRUE(Active(s.pauseButton));
}

TEST_F(MenuManagerTest, NothingPausesWhileTheBatsmanIsChosen) {
    MatchScreen s = MatchScreen::Build();
    Frame();
    EXPECT_FALSE(Active(s.pauseButton)) << "no pause button over the choice";
    // Called directly, because the hidden button offers no way in: PauseGame itself must refuse
    // while the selection is open.
    s.menu->PauseGame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Active(s.pausePanel)) << "the pause panel would cover the selection";
    EXPECT_TRUE(Active(s.selection));
    s.selection->sceneObject().SetActive(false);
    Frame();
    EXPECT_TRUE(Active(s.pauseButton)) << "the choice made, the button is back";
    s.menu->PauseGame();
    EXPECT_TRUE(Active(s.pausePanel));
}

TEST_F(MenuManagerTest, TheCountInTellsTheRendererItsNumbersPictures) {
    ResumeCountIn* count = SceneObject::Create("CountIn")->AddComponent<ResumeCountIn>();
    // The sprites are registered under test names with known picture paths, so the list can be
    // checked for the paths, in counting order, and not for the sprite names.
    for (const char* n : {"three", "two", "one"})
        testsupport::FileSprite(std::string("count_test_") + n, std::string("/count/") + n + ".png");
    count->numbers = {"count_test_three", "count_test_two", "count_test_one"};
    testsupport::AssetList list;
    count->PrepareAssets(list);
    EXPECT_EQ(list.pictures,
              (std::vector<std::string>{"/count/three.png", "/count/two.png", "/count/one.png"}));
}

TEST_F(MenuManagerTest, ResumingCountsThePlayerBackInBeforePlayGoesOn) {
    MatchScreen s = MatchScreen::Build();
    s.selection->sceneObject().SetActive(false);
    ResumeCountIn* count = nullptr;
    {
        engine::SceneBatch batch;
        count = SceneObject::Create("CountIn")->AddComponent<ResumeCountIn>();
        count->image = MakePanel("Number", false);
        count->numbers = {"three", "two", "one"};
        // Three numbers at 0.5 s make a count of 1.5 s. The time scale stays 0 until it ends, so
        // the count has to run on unscaled time.
        count->secondsPerNumber = 0.5f;
    }
    // Without this link, as in the first test, resuming starts time again at once.
    s.pause->countIn = count;
    Frame();

    s.pauseButton->Press();
    s.pause->resumeButton->Press();
    EXPECT_FALSE(Active(s.pausePanel));
    EXPECT_TRUE(Active(count->image)) << "the count shows at once";
    Frames(80);  // 1.33 s of the 1.5 s count
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "the match stays stopped while it counts";
    EXPECT_FALSE(Active(s.pauseButton));
    // 80 + 12 = 92 frames are 1.53 s at 60 a second, just past the end of the count.
    Frames(12);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Active(count->image));
    EXPECT_TRUE(Active(s.pauseButton));

    // Losing the window during the count pauses again; the count does not finish by itself.
    s.pauseButton->Press();
    s.pause->resumeButton->Press();
    Frames(30);
    Application::SetFocused(false);
    EXPECT_TRUE(Active(s.pausePanel));
    EXPECT_FALSE(count->counting());
    Application::SetFocused(true);
    // Two seconds is longer than a full count, so a count left running would have restarted time
    // by now.
    Frames(120);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(Active(s.pausePanel));
}

TEST_F(MenuManagerTest, StatesWithoutAScreenChangeLeaveEverythingAsItIs) {
    MatchScreen s = MatchScreen::Build();
    // Shown by hand so that a state which wrongly hides the panel is noticed; CountDown, tried
    // last, is the one that does hide it.
    s.pausePanel->sceneObject().SetActive(true);
    const bool button = Active(s.pauseButton);  // hidden while the batsman is chosen
    for (State st : {State::StartMenu, State::StartGame, State::Restart}) {
        GameManager::ChangeGameState(st);
        EXPECT_EQ(Active(s.pauseButton), button) << static_cast<int>(st);
        EXPECT_TRUE(Active(s.pausePanel)) << static_cast<int>(st);
        EXPECT_FALSE(Active(s.countDown)) << static_cast<int>(st);
        EXPECT_TRUE(Active(s.selection)) << static_cast<int>(st);
    }
    EXPECT_TRUE(offers_.empty());
    GameManager::ChangeGameState(State::CountDown);
    EXPECT_FALSE(Active(s.pausePanel)) << "the countdown hides the pause panel";
    EXPECT_EQ(Active(s.pauseButton), button);
}

TEST_F(MenuManagerTest, TheInningsEndHandsTheTotalToTheOfferAndClearsTheScreen) {
    MatchScreen s = MatchScreen::Build(57);
    // The countdown panel starts hidden, so it is shown first; otherwise the check that game over
    // hides it would prove nothing.
    s.countDown->sceneObject().SetActive(true);
    LogCapture log;
    GameManager::ChangeGameState(State::GameOver);
    ASSERT_EQ(offers_.size(), 1u);
    EXPECT_EQ(offers_[0].score, "57");
    EXPECT_FALSE(offers_[0].hasUsedSavedLife);
    EXPECT_FALSE(Active(s.pauseButton));
    EXPECT_FALSE(Active(s.pausePanel));
    EXPECT_FALSE(Active(s.countDown));
    // The bridge holds the game's four operations.
    EXPECT_TRUE(bridge_->onHomeCallback && bridge_->onContinueWithZindles && bridge_->onContinueWithAds &&
                bridge_->onContinueFailed);
    EXPECT_FALSE(log.Contains("Continue failed"));
}

TEST_F(MenuManagerTest, GameOverFlagTogglesTheThreeElementsTogether) {
    MatchScreen s = MatchScreen::Build();
    s.menu->GameOver(true);
    EXPECT_FALSE(Active(s.pauseButton) || Active(s.pausePanel) || Active(s.countDown));
    // False shows all three, including the two panels that were hidden at the start: it sets a
    // fixed state and does not restore the earlier one.
    s.menu->GameOver(false);
    EXPECT_TRUE(Active(s.pauseButton) && Active(s.pausePanel) && Active(s.countDown));
}

TEST_F(MenuManagerTest, AFailedContinueOffersTheSameScoreAgainWithTheSameOperations) {
    MatchScreen::Build(57);
    GameManager::ChangeGameState(State::GameOver);
    LogCapture log;
    // Failing runs the stored operation, which raises the event again with the same total, so each
    // failure adds one offer: 1, then 2, then 3.
    bridge_->ContinueFailedInternal();
    ASSERT_EQ(offers_.size(), 2u);
    EXPECT_EQ(offers_[1].score, "57");
    EXPECT_TRUE(log.Contains("Continue failed"));
    // The new offer stored the operations again: failing once more offers a third time.
    bridge_->ContinueFailedInternal();
    EXPECT_EQ(offers_.size(), 3u);
}

TEST_F(MenuManagerTest, ContinuingStoresTheTotalAndReloadsTheMatchAtTheCountdown) {
    // The reloaded match scene: the same menus, opened as a continued innings.
    MatchScreen reloaded;
    // The builder captures the local by reference and runs during a later frame, so the variable
    // must still be alive then. It builds with a total of 0, so a 57 found in the new scene has to
    // come from the carried score.
    SceneManager::Register("Game", [&reloaded](Scene&) { reloaded = MatchScreen::Build(); });
    MatchScreen::Build(57);
    GameManager::ChangeGameState(State::GameOver);

    // Both ways of continuing must behave alike, so the loop calls each through a pointer to the
    // bridge's member. The second round starts from the scene the first one loaded.
    for (auto pick : {&VexaBridge::onContinueWithZindles, &VexaBridge::onContinueWithAds}) {
        // Reset so that a 57 left by the first round cannot pass for one stored in the second.
        Settings::SetInt("CurrentScore", 0);
        // The bridge marks the innings as continued before it calls back.
        bridge_->isContinuedGame = true;
        LogCapture log;
        (bridge_->*pick)();
        EXPECT_TRUE(log.Contains("Continuing with game"));
        EXPECT_EQ(Settings::GetInt("CurrentScore", -1), 57);
        EXPECT_TRUE(SceneManager::HasPendingLoad());
        Frame();
        ASSERT_NE(reloaded.menu, nullptr);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game");
        EXPECT_FALSE(Active(reloaded.selection)) << "a continued innings skips the character selection";
        EXPECT_TRUE(Active(reloaded.countDown));
        EXPECT_EQ(reloaded.data->TotalScore, 57) << "the score records take the carried total";
        // Next round continues from the reloaded scene's own game-over.
        reloaded.data->TotalScore = 57;
        GameManager::ChangeGameState(State::GameOver);
        EXPECT_TRUE(offers_.back().hasUsedSavedLife);
    }
}

TEST_F(MenuManagerTest, AContinuedInningsCarriesItsStrokesAndLeavingDropsThem) {
    MatchScreen reloaded;
    SceneManager::Register("Game", [&reloaded](Scene&) { reloaded = MatchScreen::Build(); });
    MatchScreen first = MatchScreen::Build();
    // The total and the tallies are raised by separate calls, and both have to survive the reload.
    // The total is 1 + 2 + 4 + 6 + 6 = 19.
    for (int runs : {1, 2, 4, 6, 6}) {
        first.data->SetTotalScore(first.data->totalScore() + runs);
        first.data->RunsCounter(runs);
    }
    GameManager::ChangeGameState(State::GameOver);
    bridge_->isContinuedGame = true;
    bridge_->onContinueWithZindles();
    Frame();
    ASSERT_NE(reloaded.data, nullptr);
    const DataManager& d = *reloaded.data;
    EXPECT_EQ(d.totalScore(), 19);
    // One 1, one 2, no 3s, one 4 and two 6s: 1 + 2 + 0 + 4 + 12 = 19.
    EXPECT_EQ(d.Num1Run() + 2 * d.Num2Runs() + 3 * d.Num3Runs() + 4 * d.Num4Runs() + 6 * d.Num6Runs(), 19)
        << "the tallies add up to the runs shown";
    EXPECT_EQ(d.Num6Runs(), 2);

    // Leaving through the pause menu: the next innings opens continued, from nothing.
    GameManager::ChangeGameState(State::Paused);
    reloaded.pause->exitButton->Press();
    Frame();
    // The continued flag is still set, so this screen would pick up the carried runs if leaving
    // had not cleared them.
    MatchScreen next = MatchScreen::Build();
    EXPECT_EQ(next.data->totalScore(), 0);
    EXPECT_EQ(next.data->Num1Run() + next.data->Num2Runs() + next.data->Num4Runs() + next.data->Num6Runs(),
              0);
}

TEST_F(MenuManagerTest, HomeSendsMainMenuAndLoadsEmpty) {
    MatchScreen::Build(12);
    GameManager::ChangeGameState(State::GameOver);
    bridge_->isContinuedGame = true;
    LogCapture log;
    bridge_->HomeCallBackInternal();
    EXPECT_FALSE(bridge_->isContinuedGame);
    EXPECT_TRUE(log.Contains("Return to main menu"));
    EXPECT_EQ(ui::Navigation::History(), std::vector<std::string>{"MainMenu"});
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Empty");
}

TEST_F(MenuManagerTest, CallbacksOfAGoneMatchSceneDoNothing) {
    {
        MatchScreen::Build(12);
        GameManager::ChangeGameState(State::GameOver);
    }
    // The bridge outlives this scene change, but the menus do not.
    SceneManager::LoadScene("Empty");
    Frame();
    // A late transfer failure after the scene has gone must not reach the destroyed menus.
    bridge_->ContinueFailedInternal();
    EXPECT_EQ(offers_.size(), 1u);
}

TEST_F(MenuManagerTest, DisablingRemovesThePauseButtonListeners) {
    MatchScreen s = MatchScreen::Build();
    EXPECT_EQ(s.pauseButton->onClick().listenerCount(), 1);
    s.menu->SetEnabled(false);
    EXPECT_EQ(s.pauseButton->onClick().listenerCount(), 0);
    s.menu->SetEnabled(true);
    // 1 and not 2: enabling again must leave a single listener, or one press would call PauseGame
    // twice.
    EXPECT_EQ(s.pauseButton->onClick().listenerCount(), 1);
    s.menu->SetEnabled(false);
    GameManager::ChangeGameState(State::Paused);
    EXPECT_FALSE(Active(s.pausePanel)) << "a disabled menu no longer follows the match state";
}

TEST_F(MenuManagerTest, LeavingThroughThePauseMenuDropsTheScoreAndRestoresTime) {
    MatchScreen s = MatchScreen::Build(30);
    Settings::SetInt("CurrentScore", 30);
    GameManager::ChangeGameState(State::Paused);
    ASSERT_FLOAT_EQ(Time::timeScale(), 0);
    bridge_->isContinuedGame = true;
    s.pause->exitButton->Press();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    // The default of -1 tells a stored 0 apart from a key that was removed.
    EXPECT_EQ(Settings::GetInt("CurrentScore", -1), 0);
    EXPECT_EQ(ui::Navigation::History(), std::vector<std::string>{"MainMenu"});
    EXPECT_TRUE(bridge_->isContinuedGame) << "only the home choice clears the continued flag";
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Empty");
}

TEST_F(MenuManagerTest, PauseMenuListenersFollowItsPanel) {
    MatchScreen s = MatchScreen::Build();
    // The panel is switched on, off and on again: if hiding it did not remove the listeners, each
    // button would end up with 2.
    s.pausePanel->sceneObject().SetActive(true);
    s.pausePanel->sceneObject().SetActive(false);
    s.pausePanel->sceneObject().SetActive(true);
    EXPECT_EQ(s.pause->resumeButton->onClick().listenerCount(), 1);
    EXPECT_EQ(s.pause->exitButton->onClick().listenerCount(), 1);
    s.pausePanel->sceneObject().SetActive(false);
    EXPECT_EQ(s.pause->resumeButton->onClick().listenerCount(), 0);
}

}  // namespace
