/*
 * Checks which visuals an alpha tween fades and when it writes to them. Build puts the chosen
 * visuals on an object, tints those that have a colour and adds the tween last; the tests then
 * step frames and read the opacity back from the visuals. Steps are 0.125 s unless a test passes
 * its own, so the usual 0.5 s fade takes four of them and is half way after two.
 */
#include <string>

#include "TweenFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tween/TweenAlpha.h"

using namespace Velloran::Bastrow;
using engine::Color;

namespace {

// Which visuals the tween's object carries.
struct Visuals {
    // Filled by position in the tests, so the order matters: {false, false, false, true, false} is
    // a text alone.
    bool canvas, image, raw, text, mesh;
};

// Keeps the visuals of the latest Build; a pointer is null when that visual was left out.
class TweenAlphaTest : public tweentest::TweenFixture {
protected:
    engine::ui::CanvasGroup* canvas = nullptr;
    engine::ui::Image* image = nullptr;
    engine::ui::RawImage* raw = nullptr;
    engine::ui::Text* text = nullptr;
    engine::MeshRenderer* mesh = nullptr;

    // Visuals first, then the tween, which looks its targets up when it is created.
    TweenAlpha* Build(Visuals v) {
        auto* go = engine::SceneObject::Create("Visual");
        // Three different channels and full opacity, so a test can tell a change of alpha from a
        // change of colour.
        const Color tint{0.2f, 0.4f, 0.6f, 1};
        canvas = v.canvas ? go->AddComponent<engine::ui::CanvasGroup>() : nullptr;
        image = v.image ? go->AddComponent<engine::ui::Image>() : nullptr;
        raw = v.raw ? go->AddComponent<engine::ui::RawImage>() : nullptr;
        text = v.text ? go->AddComponent<engine::ui::Text>() : nullptr;
        if (v.mesh) {
            go->AddComponent<engine::TextMesh>();
            mesh = go->AddComponent<engine::MeshRenderer>();
        } else {
            mesh = nullptr;
        }
        if (image) image->SetColor(tint);
        if (raw) raw->SetColor(tint);
        if (text) text->SetColor(tint);
        if (mesh) mesh->material().SetColor(tint);
        auto* t = go->AddComponent<TweenAlpha>();
        t->startValue = 1;
        t->endValue = 0;
        t->duration = 0.5f;
        return t;
    }
};

}  // namespace

TEST_F(TweenAlphaTest, FadesALabelToExactlyZero) {
    auto* t = Build({false, false, false, true, false});
    // Two frames of 0.2 s cover this run. Neither number is exact in binary, yet the checks demand
    // exactly 0.5 and 0.
    t->duration = 0.4f;
    EXPECT_EQ(t->textAlpha, text);
    t->Begin();
    Step(1, 0.2);
    EXPECT_EQ(text->color().a, 0.5f);
    Step(1, 0.2);
    EXPECT_TRUE(t->isDone);
    EXPECT_EQ(text->color().a, 0);
    EXPECT_EQ(text->color().r, 0.2f);  // the colour itself is kept
}

TEST_F(TweenAlphaTest, TheTargetsFollowWhatTheObjectCarries) {
    struct Case {
        std::string what;
        Visuals visuals;
        // Expected opacity of each visual half way (value 0.5) and at the end (value 0); 1 = untouched.
        float canvasMid, imageMid, rawMid, textMid, meshMid;
        bool meshIsTarget;
    };
    // The rows fix the precedence: an image stays at 1 beside a canvas group, and a mesh renderer
    // stays at 1 beside an image or a text but fades beside a raw image alone. A text fades in
    // every row that has one.
    const Case cases[] = {
        {"canvas group and image", {true, true, false, false, false}, 0.5f, 1, 1, 1, 1, false},
        {"canvas group and text", {true, false, false, true, false}, 0.5f, 1, 1, 0.5f, 1, false},
        {"image only", {false, true, false, false, false}, 1, 0.5f, 1, 1, 1, false},
        {"raw image only", {false, false, true, false, false}, 1, 1, 0.5f, 1, 1, false},
        {"mesh renderer only", {false, false, false, false, true}, 1, 1, 1, 1, 0.5f, true},
        {"raw image and mesh renderer", {false, false, true, false, true}, 1, 1, 0.5f, 1, 0.5f, true},
        {"image and mesh renderer", {false, true, false, false, true}, 1, 0.5f, 1, 1, 1, false},
        {"text and mesh renderer", {false, false, false, true, true}, 1, 1, 1, 0.5f, 1, false},
        {"everything", {true, true, true, true, true}, 0.5f, 1, 1, 0.5f, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEngine();
        auto* t = Build(c.visuals);
        // A visual that will not be faded can still be found and kept, such as the image beside a
        // canvas group; renderAlpha, in contrast, stays null when the mesh is passed over.
        EXPECT_EQ(t->canvasAlpha, canvas);
        EXPECT_EQ(t->imageAlpha, image);
        EXPECT_EQ(t->rawImageAlpha, raw);
        EXPECT_EQ(t->textAlpha, text);
        EXPECT_EQ(t->renderAlpha != nullptr, c.meshIsTarget);
        t->Begin();
        Step(2);
        // A visual expected at 1 half way is not faded and stays at 1; one expected at 0.5 ends at
        // 0.
        auto end = [](float mid) { return mid == 1 ? 1.0f : 0.0f; };
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "half way" : "at the end");
            auto want = [&](float mid) { return pass == 0 ? mid : end(mid); };
            if (canvas) {
                EXPECT_EQ(canvas->alpha(), want(c.canvasMid));
            }
            if (image) {
                EXPECT_EQ(image->color().a, want(c.imageMid));
            }
            if (raw) {
                EXPECT_EQ(raw->color().a, want(c.rawMid));
            }
            if (text) {
                EXPECT_EQ(text->color().a, want(c.textMid));
            }
            if (mesh) {
                EXPECT_EQ(mesh->material().color().a, want(c.meshMid));
            }
            // Runs after both passes: the first time it takes the clock from 0.25 to 0.5 s, the
            // second time past the end.
            Step(2);
        }
        EXPECT_TRUE(t->isDone);
    }
}

TEST_F(TweenAlphaTest, NothingIsWrittenDuringTheDelayAndStopWritesTheEndValue) {
    auto* t = Build({false, true, false, false, false});
    t->delay = 0.25f;
    t->Begin();
    // Two steps use up exactly the 0.25 s delay; the third is the first to fade.
    Step(2);
    EXPECT_EQ(image->color().a, 1);
    Step(1);
    EXPECT_LT(image->color().a, 1);
    t->Stop();
    EXPECT_EQ(image->color().a, 0);
    EXPECT_EQ(t->value, 0);
}

TEST_F(TweenAlphaTest, ASpriteRendererIsATargetToo) {
    auto* go = engine::SceneObject::Create("Sprite");
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    // Keeps its default settings; the test expects them to bring the material to 0 within four
    // steps.
    auto* t = go->AddComponent<TweenAlpha>();
    EXPECT_EQ(t->renderAlpha, sprite);
    t->Begin();
    Step(4);
    EXPECT_EQ(sprite->material().color().a, 0);
    EXPECT_EQ(sprite->color().a, 1);  // the renderer's own colour is left alone
}

TEST_F(TweenAlphaTest, APingPongFadeGoesOutAndBackIn) {
    auto* t = Build({false, false, false, true, false});
    t->myTweenType = TweenBase::playStyles::PingPongOnce;
    t->Begin();
    Step(4);
    EXPECT_EQ(text->color().a, 0);
    // Half way through the return leg, 0.75 s after Begin. Each leg raises the completion event
    // once, hence two at the end.
    Step(2);
    EXPECT_EQ(text->color().a, 0.5f);
    Step(2);
    EXPECT_EQ(text->color().a, 1);
    EXPECT_TRUE(t->isDone);
    EXPECT_EQ(completions, 2);
}
