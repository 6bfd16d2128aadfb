/*
 * Checks what the game-over card writes when the bridge announces a game over. The fixture builds
 * a card with its own text objects; a test then sets up the match data or the bridge, raises the
 * event through one shared helper and reads the texts back. The last test stands apart and checks
 * that screen components can be created by type name.
 */
#include <memory>
#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/SceneBatch.h"
#include "engine/World.h"
#include "match/DataManager.h"
#include "screens/GameOverScorecard.h"
#include "screens/RegisterScreenComponents.h"
#include "screens/ScreensFixture.h"

using namespace engine;
using Velloran::VexaBridge;
using Velloran::Bastrow::DataManager;
using Velloran::Bastrow::GameOverScorecard;

using namespace screenstest;

namespace {

class GameOverScorecardTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        bridge_ = MakeBridge();
        engine::SceneBatch batch;
        card_ = SceneObject::Create("Scorecard")->AddComponent<GameOverScorecard>();
        card_->ones = MakeText("Ones");
        card_->twos = MakeText("Twos");
        card_->threes = MakeText("Threes");
        card_->fours = MakeText("Fours");
        card_->sixes = MakeText("Sixes");
        card_->best = MakeText("Best");
        card_->price = MakeText("Price");
        card_->payHint = MakeText("PayHint");
        batch.End();
    }
    // The event carries "57" each time, so an expected best such as 7 or 16 shows that the card
    // takes it from the match data and not from this argument. No test here runs a callback, so
    // all four are null.
    static void RaiseGameOver() { VexaBridge::StartGameOver("57", nullptr, nullptr, nullptr, nullptr); }

    VexaBridge* bridge_ = nullptr;
    GameOverScorecard* card_ = nullptr;
};

TEST_F(GameOverScorecardTest, TheOfferShowsTheInningsTallies) {
    auto* d = SceneObject::Create("DataManager")->AddComponent<DataManager>();
    // Three 1s, one 2, one 3, two 4s and one 6 give the expected texts; the 0 and the 5 have no
    // field and must not be counted in another one.
    for (int runs : {1, 1, 1, 2, 4, 4, 6, 3, 0, 5}) d->RunsCounter(runs);
    d->SetTotalScore(57);
    RaiseGameOver();
    EXPECT_EQ(card_->ones->text(), "3");
    EXPECT_EQ(card_->twos->text(), "1");
    EXPECT_EQ(card_->threes->text(), "1");
    EXPECT_EQ(card_->fours->text(), "2");
    EXPECT_EQ(card_->sixes->text(), "1");
    EXPECT_EQ(card_->best->text(), "57");
}

TEST_F(GameOverScorecardTest, ThePriceIsTheBridgesPrice) {
    bridge_->priceForExtraLife = 250;
    RaiseGameOver();
    EXPECT_EQ(card_->price->text(), "250");
}

TEST_F(GameOverScorecardTest, BestIsThePlayersOwnAndNeverBelowTheRunsShown) {
    struct Case {
        const char* userId;
        int total, best;
    };
    // Other players' scores on this device, and the device's old best, do not count.
    Settings::SetInt("highScore", 90);
    bridge_->savedScore = 120;
    // Rows run in order and build on each other: the 15 for "ada" is kept, so a later 10 still
    // shows 15, and the 2 for "guest-1" shows the earlier 7.
    for (const Case& c :
         {Case{"guest-1", 7, 7}, Case{"guest-2", 3, 3}, Case{"ada", 15, 15}, Case{"ada", 10, 15},
          Case{"guest-1", 2, 7}, Case{"guest-2", 16, 16}, Case{"", 4, 4}}) {
        bridge_->currentUser = std::make_shared<ZindlesSDK::User>();
        bridge_->currentUser->userId = c.userId;
        auto* d = SceneObject::Create("DataManager")->AddComponent<DataManager>();
        d->SetTotalScore(c.total);
        RaiseGameOver();
        EXPECT_EQ(card_->best->text(), std::to_string(c.best)) << c.userId << " " << c.total;
        // Each round removes its DataManager and runs a frame, so the next total is set on the
        // only one present.
        Destroy(&d->sceneObject());
        Frame();
    }
}

TEST_F(GameOverScorecardTest, AGreyedContinueSaysWhy) {
    struct Case {
        std::int64_t balance;
        const char* hint;
    };
    bridge_->priceForExtraLife = 100;
    // The limit is strict: a balance equal to the price, 100 against 100, still gets the hint. A
    // balance of -1 is shown as 0.
    for (const Case& c : {Case{60, "An extra life needs more than 100 Zindles; you have 60"},
                          Case{100, "An extra life needs more than 100 Zindles; you have 100"},
                          Case{-1, "An extra life needs more than 100 Zindles; you have 0"}, Case{101, ""}}) {
        bridge_->balance = c.balance;
        RaiseGameOver();
        EXPECT_EQ(card_->payHint->text(), c.hint) << c.balance;
    }
}

// No DataManager exists here, so the placeholder must survive the event.
TEST_F(GameOverScorecardTest, WithoutAMatchNothingIsWritten) {
    card_->ones->SetText("-");
    RaiseGameOver();
    EXPECT_EQ(card_->ones->text(), "-");
}

TEST(RegisterScreenComponentsTest, EveryScreenTypeIsKnownToSceneFiles) {
    Velloran::Bastrow::RegisterScreenComponents();
    for (const char* type : {"MenuManager", "PauseMenu", "CharacterSelectionPanel", "TutorialPanel",
                             "HowToPlayPanel", "Notification", "GameOverScorecard", "PauseOnFocusLoss"}) {
        auto c = ComponentRegistry::Create(type);
        ASSERT_NE(c, nullptr) << type;
        EXPECT_EQ(ComponentRegistry::NameOf(*c), type);
    }
}

}  // namespace
