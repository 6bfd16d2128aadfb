/*
 * Checks how a colour tween computes its result and when it passes it on to an image, a text or a
 * renderer's material. Build makes an object with the requested visuals and a 0.5 s run, which is
 * four fixture steps. The tests look at both the tween's own colorResults and the colour the
 * visuals hold, as the two can differ: the frame that ends a single run, and Stop, update only the
 * result.
 */
#include "TweenFixture.h"
#include "engine/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tween/TweenColor.h"

using namespace Velloran::Bastrow;
using engine::Color;

namespace {

class TweenColorTest : public tweentest::TweenFixture {
protected:
    engine::ui::Image* image = nullptr;
    engine::ui::Text* text = nullptr;
    engine::SpriteRenderer* renderer = nullptr;

    TweenColor* Build(bool withImage, bool withText, bool withRenderer) {
        auto* go = engine::SceneObject::Create("Coloured");
        // Null for a visual left out, so the tests can compare the tween's targets with these
        // pointers directly.
        image = withImage ? go->AddComponent<engine::ui::Image>() : nullptr;
        text = withText ? go->AddComponent<engine::ui::Text>() : nullptr;
        renderer = withRenderer ? go->AddComponent<engine::SpriteRenderer>() : nullptr;
        auto* t = go->AddComponent<TweenColor>();
        t->startingColor = {0, 0, 0, 1};
        t->endColor = {1, 0.5f, 0, 0};
        t->duration = 0.5f;
        return t;
    }
};

// The colour half way through Build's run: red 0 to 1 gives 0.5, green 0 to 0.5 gives 0.25, alpha
// 1 to 0 gives 0.5.
const Color kHalf{0.5f, 0.25f, 0, 0.5f};

}  // namespace

TEST_F(TweenColorTest, DefaultsCarryAnAlphaOf255) {
    auto* t = Make<TweenColor>();
    EXPECT_EQ(t->startingColor, Color(0, 0, 0, 255));
    EXPECT_EQ(t->endColor, Color(0, 0, 0, 255));
    EXPECT_EQ(t->colorResults, Color(0, 0, 0, 255));
    EXPECT_EQ(t->imageColor, nullptr);
    EXPECT_EQ(t->textColor, nullptr);
    EXPECT_EQ(t->materialColor, nullptr);
}

TEST_F(TweenColorTest, EveryTargetTheObjectHasGetsTheColourWhilePlaying) {
    struct Case {
        bool image, text, renderer;
    };
    for (Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true},
                   Case{true, true, true}}) {
        SCOPED_TRACE(std::to_string(c.image) + std::to_string(c.text) + std::to_string(c.renderer));
        ResetEngine();
        auto* t = Build(c.image, c.text, c.renderer);
        EXPECT_EQ(t->imageColor, image);
        EXPECT_EQ(t->textColor, text);
        // The target is the material, not the renderer, whose own colour must stay white.
        EXPECT_EQ(t->materialColor, renderer ? &renderer->material() : nullptr);
        t->Begin();
        Step(2);
        EXPECT_EQ(t->getColorResults(), kHalf);
        if (image) {
            EXPECT_EQ(image->color(), kHalf);
        }
        if (text) {
            EXPECT_EQ(text->color(), kHalf);
        }
        if (renderer) {
            EXPECT_EQ(renderer->material().color(), kHalf);
            EXPECT_EQ(renderer->color(), Color::white());
        }
    }
}

TEST_F(TweenColorTest, TheFrameThatEndsASingleRunLeavesTheTargetsOneFrameBehind) {
    auto* t = Build(true, false, false);
    t->Begin();
    Step(3);
    // Written at 0.375 s; the fourth step ends the run and must leave this colour in place.
    const Color before = image->color();
    Step(1);
    EXPECT_TRUE(t->isDone);
    EXPECT_EQ(t->colorResults, Color(1, 0.5f, 0, 0));
    EXPECT_EQ(image->color(), before);
    // Stop does not write the targets either.
    t->Reset();
    t->Begin();
    Step(1);
    const Color playing = image->color();
    t->Stop();
    EXPECT_EQ(t->colorResults, Color(1, 0.5f, 0, 0));
    EXPECT_EQ(image->color(), playing);
}

TEST_F(TweenColorTest, TargetsWaitForTheDelayUnlessThereIsNone) {
    auto* t = Build(true, false, false);
    t->delay = 0.25f;
    // White is no colour of this run, so a write during the delay would show.
    image->SetColor(Color::white());
    t->Begin();
    Step(2);
    EXPECT_EQ(image->color(), Color::white());
    Step(2);
    EXPECT_EQ(image->color(), kHalf);

    // With no delay the targets are written from the first playing frame, even one without time.
    ResetEngine();
    auto* u = Build(true, false, false);
    image->SetColor(Color::white());
    // Frames now carry no time, so the delay does not count as over, yet the image must already be
    // written.
    engine::Time::SetTimeScale(0);
    u->Begin();
    Step(1);
    EXPECT_FALSE(u->delayOver);
    EXPECT_EQ(image->color(), u->colorResults);
}

TEST_F(TweenColorTest, BeginOnAPlayingSingleRunChangesNothing) {
    auto* t = Build(false, true, false);
    t->Begin();
    Step(2);
    t->Begin();
    // A restart would have set the clock back to 0, and the run would not be done two steps later.
    EXPECT_EQ(t->timer, 0.25f);
    Step(2);
    EXPECT_TRUE(t->isDone);
}

TEST_F(TweenColorTest, APingPongOnceColourStopsAfterTwoLegs) {
    auto* t = Build(true, false, false);
    t->myTweenType = TweenBase::playStyles::PingPongOnce;
    t->Begin();
    // Four steps end the first leg and two more reach the middle of the way back.
    Step(6);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(image->color(), kHalf);
    Step(2);
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(t->isPlaying);
    EXPECT_TRUE(t->isDone);
    EXPECT_EQ(t->colorResults, Color(0, 0, 0, 1));
    EXPECT_EQ(t->startingColor, Color(0, 0, 0, 1));
    // Extra steps show that no third leg completes.
    Step(4);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenColorTest, TwoColourBeginPlaysBetweenThem) {
    auto* t = Build(true, false, false);
    // These are played instead of Build's colours; only green changes, from 0 to 1, so it is 0.5
    // after two steps.
    t->Begin(Color(0, 0, 1, 1), Color(0, 1, 1, 1));
    EXPECT_TRUE(t->isPlaying);
    Step(2);
    EXPECT_EQ(image->color(), Color(0, 0.5f, 1, 1));
}
