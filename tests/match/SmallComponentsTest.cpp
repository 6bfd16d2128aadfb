// The countdown, the tap source, sound, layers, draw orders and
// the spinning decoration.
#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/animation/AnimationFile.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/ClickArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "match/AudioManager.h"
#include "match/CountDown.h"
#include "match/GameManager.h"
#include "match/InputHandler.h"
#include "match/LayerSorting.h"
#include "match/PLAYSFX.h"
#include "match/Rotate.h"
#include "match/SortingOrder.h"

namespace matchtest {
namespace {

using CDS = vb::CountDown::CountDownState;

// Adds nothing to the base fixture: the components tested here have little in common, so each test
// builds its own scene and keeps its pointers local.
class SmallComponentsTest : public MatchFixture {};

// Calls OnCountDown() directly, without an animator, to check the choice between its two states:
// the first call raises StartGame, a later one ResumeGame.
TEST_F(SmallComponentsTest, TheCountdownStartsTheInningsOnceAndThenOnlyResumes) {
    engine::SceneObject *panel = nullptr, *counter = nullptr;
    vb::CountDown* countDown = nullptr;
    Build([&] {
        AddGameManager();
        AddAudioManager();
        panel = engine::SceneObject::Create("Panel");
        panel->AddComponent<engine::ui::RectTransform>();
        auto* image = panel->AddComponent<engine::ui::Image>();
        counter = engine::SceneObject::Create("CountDown", &panel->transform());
        countDown = counter->AddComponent<vb::CountDown>();
        // Set after AddComponent but still inside Build(), so the panel is in place before the
        // component's OnCreate runs.
        countDown->countDownPanel = image;
    });
    std::vector<CDS> raised;
    auto c = vb::CountDown::OnCountDownStateChanged.Subscribe([&](CDS s) {
        raised.push_back(s);
        EXPECT_TRUE(vb::GameManager::StartGame());  // already set when it is raised
    });
    countDown->OnCountDown();
    EXPECT_EQ(raised, std::vector<CDS>{CDS::StartGame});
    EXPECT_FALSE(panel->IsActive());
    EXPECT_FALSE(counter->IsActive());
    // The call works although the counter is no longer active, because it is made directly and not
    // by a running animation. The start flag stays set.
    countDown->OnCountDown();
    EXPECT_EQ(raised, (std::vector<CDS>{CDS::StartGame, CDS::ResumeGame}));
    EXPECT_TRUE(vb::GameManager::StartGame());
    c.Disconnect();
    countDown->PlayCountDownSFX();
    EXPECT_EQ(Plays("CountDown"), 1);
}

// Here nothing calls the countdown by hand: the loaded animation has to trigger each sound and the
// start. The checks fall at 0.5 s, 3 s and 4 s of game time.
TEST_F(SmallComponentsTest, TheCountdownAnimationCountsFourTimesAndThenStarts) {
    engine::SceneObject* panel = nullptr;
    Build([&] {
        AddGameManager();
        AddAudioManager();
        panel = engine::SceneObject::Create("Panel");
        panel->AddComponent<engine::ui::RectTransform>();
        auto* image = panel->AddComponent<engine::ui::Image>();
        engine::SceneObject* counter = engine::SceneObject::Create("CountDown", &panel->transform());
        counter->AddComponent<engine::ui::RectTransform>();
        for (const char* n : {"Three", "Two", "One", "Go"}) {
            engine::SceneObject* g = engine::SceneObject::Create(n, &counter->transform());
            g->AddComponent<engine::ui::RectTransform>();
            g->AddComponent<engine::ui::Image>();
            // The four images start hidden, so finding "Three" active after half a second shows
            // that the animation switched it on.
            g->SetActive(false);
        }
        counter->AddComponent<engine::Animator>()->SetController(engine::AnimationFile::Load("CountDown"));
        counter->AddComponent<vb::CountDown>()->countDownPanel = image;
    });
    int started = 0;
    // The comparison adds 1 for StartGame and 0 for any other state, so a resume would not be
    // counted.
    auto c = vb::CountDown::OnCountDownStateChanged.Subscribe([&](CDS s) { started += s == CDS::StartGame; });
    Frames(30);
    EXPECT_EQ(Plays("CountDown"), 1);
    EXPECT_TRUE(panel->transform().Find("CountDown/Three")->sceneObject().IsActive());
    // 180 frames in total: all four sounds have played but the innings has not begun, so the start
    // comes some time after "go" and not together with it.
    Frames(150);
    EXPECT_EQ(Plays("CountDown"), 4);  // 3, 2, 1, go
    EXPECT_EQ(started, 0);
    Frames(60);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(panel->IsActive());
    EXPECT_TRUE(vb::GameManager::StartGame());
}

TEST_F(SmallComponentsTest, EveryClickOfTheTapAreaRaisesOnTap) {
    engine::ui::ClickArea* area = nullptr;
    Build([&] {
        engine::SceneObject* g = engine::SceneObject::Create("TapArea");
        g->AddComponent<engine::ui::RectTransform>();
        area = g->AddComponent<engine::ui::ClickArea>();
        g->AddComponent<vb::InputHandler>();
    });
    int taps = 0;
    auto c = vb::InputHandler::OnTap.Subscribe([&] { ++taps; });
    // The click handler is called directly with default event data, so the test needs no pointer
    // position or layout. The handler finds its click area on the same object.
    area->OnPointerClick({});
    area->OnPointerClick({});
    EXPECT_EQ(taps, 2);
    c.Disconnect();
    // Raising the event by hand after the disconnect also proves that the old subscriber is gone,
    // since the count stays at 2.
    vb::InputHandler::OnTap.Raise();  // no subscribers: nothing happens
    EXPECT_EQ(taps, 2);
}

TEST_F(SmallComponentsTest, EffectsOverlapOnTheEffectsSource) {
    Build([&] { AddAudioManager(); });
    vb::AudioManager::PlaySFX(vb::PLAYSFX::BatNormalHit);
    vb::AudioManager::PlaySFX(vb::PLAYSFX::Cheer);
    // Stops the test here if a play is absent, because the lines below index into the list.
    // One-shot plays let the second effect sound without cutting off the first.
    ASSERT_EQ(audio_->plays().size(), 2u);
    EXPECT_EQ(audio_->plays()[0].clip, "BatNormalHit");
    EXPECT_TRUE(audio_->plays()[0].oneShot);
    EXPECT_EQ(audio_->plays()[1].clip, "Cheer");
    EXPECT_TRUE(audio_->plays()[1].oneShot);
}

TEST_F(SmallComponentsTest, EveryEffectIdNamesItsClip) {
    // Indexed by the effect's numeric value, so the order has to match the enum, including Woosh2
    // (19) before Woosh1 (20). Too many names do not compile; too few leave null entries at the
    // end.
    const char* names[vb::PLAYSFX_COUNT] = {
        "Auto", "BallPitch", "BallSwing", "BatHit",   "BatNormalHit", "BatPerfectHit",
        "Bull", "CarHorn",   "Cheer",     "Click",    "Dog",          "GlassBreak",
        "Out",  "Score",     "Shop",      "StumpHit", "Tree",         "WaterSplash",
        "Won",  "Woosh2",    "Woosh1",    "Catch",    "Wicket",       "CountDown"};
    Build([&] { AddAudioManager(); });
    for (int i = 0; i < vb::PLAYSFX_COUNT; ++i) {
        EXPECT_STREQ(vb::PLAYSFXName(static_cast<vb::PLAYSFX>(i)), names[i]);
        vb::AudioManager::PlaySFX(static_cast<vb::PLAYSFX>(i));
        // The list of plays keeps growing over the loop, so only its last entry belongs to this
        // effect.
        EXPECT_EQ(audio_->plays().back().clip, names[i]);
    }
}

TEST_F(SmallComponentsTest, TheMusicSourcePlaysItsOwnClipLooped) {
    vb::AudioManager* am = nullptr;
    Build([&] { am = AddAudioManager(); });
    // The path need not exist: the null audio backend records the clip's name, which is all the
    // test compares.
    am->bgmSource->SetClip(engine::AudioClip::Register("Music", "/nonexistent/Music.ogg"));
    am->bgmSource->SetLoop(true);
    // PlayBGM takes no clip, so clip and loop flag must be set on the music source beforehand. The
    // check uses playing(), what is sounding now, where the effect tests use plays(), the record
    // of calls.
    vb::AudioManager::PlayBGM();
    ASSERT_EQ(audio_->playing().size(), 1u);
    EXPECT_EQ(audio_->playing()[0].clip, "Music");
    EXPECT_TRUE(audio_->playing()[0].loop);
}

TEST_F(SmallComponentsTest, LayersAndDrawOrdersAreStampedBeforeTheFirstFrame) {
    engine::SceneObject* stumps = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    Build([&] {
        stumps = engine::SceneObject::Create("Stumps");
        // The layer is assigned after the component is added; Build() holds OnCreate back, so the
        // component still sees it.
        stumps->AddComponent<vb::LayerSorting>()->layer = vb::LayerID::Stump;
        sprite = stumps->AddComponent<engine::SpriteRenderer>();
        auto* order = stumps->AddComponent<vb::SortingOrder>();
        order->sortingID = vb::SortingOrderID::Stump;
    });
    // The test steps no frame before reading these. The two numbers are separate settings for the
    // same stumps: the object's layer is 10, the sprite's draw order 11.
    EXPECT_EQ(stumps->layer(), 10);
    EXPECT_EQ(sprite->sortingOrder(), 11);
    EXPECT_EQ(sprite->sortingLayerName(), "Default");
}

TEST_F(SmallComponentsTest, RotateSpinsAboutYAtAHundredDegreesASecondOfScaledTime) {
    engine::SceneObject* g = nullptr;
    Build([&] {
        g = engine::SceneObject::Create("Coin");
        // Turned before Rotate is added, to show that the spin goes on from the object's own angle
        // and does not start from zero.
        g->transform().SetEulerAngles({0, 30, 0});
        g->AddComponent<Rotate>();
    });
    Frames(30);  // half a second
    auto* r = g->Get<Rotate>();
    // 100 degrees a second for 30 frames at 60 a second gives 50, on top of the initial 30.
    EXPECT_NEAR(r->angle.y, 30 + 50, 0.01);
    engine::Time::SetTimeScale(0);
    Frames(30);
    // With the time scale at 0 another half second adds nothing; on unscaled time the angle would
    // have reached 130.
    EXPECT_NEAR(r->angle.y, 80, 0.01);
}

}  // namespace
}  // namespace matchtest
