/*
 * Feeds taps, touches, mouse and key input through the event system and checks which UI element
 * answers. The fixture puts a full-screen click area beneath everything; it and the buttons append
 * their names to log_, so "area" in the log means that nothing above took the tap, and an empty
 * log means that no listener ran. Queued input is read back only after a Frame(). Input and
 * EventSystem keep static state, so both are reset before and after each test.
 */
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/render/RenderList.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ClickArea.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestScene.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

class EventSystemTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::Reset();
        EventSystem::Reset();
        Screen::SetSize(1280, 720);
        EventSystem::Install();
        canvas_ = uitest::MakeCanvas();
        // A full-screen tap source under everything, as the match has.
        area_ = uitest::MakeElement<ClickArea>(canvas_->sceneObject(), "Taps", {0, 0}, {0, 0});
        // The element is made with no size of its own, so stretching is what lets it catch taps
        // anywhere on the canvas.
        area_->rectTransform()->StretchToParent();
        area_->onClick().AddListener([this] { log_.push_back("area"); });
    }
    void TearDown() override {
        Input::Reset();
        EventSystem::Reset();
        EngineFixture::TearDown();
    }

    // The Image supplies the area that can be hit and the Button on the same object supplies the
    // click. At {0, 0} it covers x 590 to 690 and y 335 to 385 on screen. The listener captures
    // the name by value because it outlives this call.
    Button* MakeButton(SceneObject& parent, const std::string& name, Vector2 pos) {
        auto* image = uitest::MakeElement<Image>(parent, name, pos, {100, 50});
        auto* b = image->sceneObject().AddComponent<Button>();
        b->onClick().AddListener([this, name] { log_.push_back(name); });
        return b;
    }
    // A panel has no graphic, so it never takes a tap itself; it only gives canvas groups
    // something to sit on.
    SceneObject& MakePanel(const std::string& name) {
        auto* go = SceneObject::Create(name, &canvas_->transform());
        go->AddComponent<RectTransform>()->StretchToParent();
        return *go;
    }
    // Press and release are both handled within the one frame run here.
    void Tap(Vector2 p) {
        Input::InjectTap(p);
        Frame();
    }

    Canvas* canvas_ = nullptr;
    ClickArea* area_ = nullptr;
    std::vector<std::string> log_;
};

// Screen points: the canvas is 1280x720 at scale 1, centre (640, 360).
constexpr Vector2 kCentre{640, 360};
constexpr Vector2 kLeft{440, 360};  // a button at (-200, 0)

TEST_F(EventSystemTest, TapsAnywhereReachTheClickArea) {
    Tap({10, 10});
    Tap({1270, 700});
    EXPECT_EQ(log_, (std::vector<std::string>{"area", "area"}));
}

TEST_F(EventSystemTest, TopmostElementTakesTheClick) {
    MakeButton(canvas_->sceneObject(), "Play", {0, 0});
    Tap(kCentre);
    Tap({10, 10});
    EXPECT_EQ(log_, (std::vector<std::string>{"Play", "area"}));
    std::vector<Graphic*> hits;
    EventSystem::RaycastAll(kCentre, hits);
    // Hits come front to back, and the area is still listed although the tap went only to the
    // button.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->sceneObject().name(), "Play");
    EXPECT_EQ(hits[1], area_);
}

TEST_F(EventSystemTest, CanvasGroupsAndInteractableDecideWhoGetsTheTap) {
    struct Case {
        const char* what;
        float alpha;
        bool interactable, blocksRaycasts, buttonInteractable;
        std::vector<std::string> expected;
    };
    // A tap can fail to click in two ways. An element that still blocks raycasts but is not
    // interactable swallows it, leaving the log empty; a group that blocks none, or has alpha 0,
    // lets it fall through to "area".
    const Case cases[] = {
        {"plain", 1, true, true, true, {"Play"}},
        {"group not interactable: button blocks but stays quiet", 1, false, true, true, {}},
        {"button not interactable", 1, true, true, false, {}},
        {"group blocks no raycasts: the tap passes through", 1, true, false, true, {"area"}},
        {"group faded out: the tap passes through", 0, true, true, true, {"area"}},
        {"half faded group still takes taps", 0.5f, true, true, true, {"Play"}},
    };
    for (const Case& c : cases) {
        log_.clear();
        SceneObject& outer = MakePanel("Outer");
        SceneObject& inner = MakePanel("Inner");
        // MakePanel parents to the canvas, so Inner is moved under Outer to form the chain that
        // the group's settings pass down.
        inner.transform().SetParent(&outer.transform(), false);
        auto* group = outer.AddComponent<CanvasGroup>();  // cascades through Inner to the button
        group->SetAlpha(c.alpha);
        group->SetInteractable(c.interactable);
        group->SetBlocksRaycasts(c.blocksRaycasts);
        Button* b = MakeButton(inner, "Play", {0, 0});
        b->SetInteractable(c.buttonInteractable);
        Tap(kCentre);
        EXPECT_EQ(log_, c.expected) << c.what;
        // Destroying Outer takes Inner and the button with it, and the frame lets that finish
        // before the next case puts a new button at the same point.
        Destroy(&outer);
        Frame();
    }
}

TEST_F(EventSystemTest, IgnoreParentGroupsCutsTheCascade) {
    SceneObject& outer = MakePanel("Outer");
    outer.AddComponent<CanvasGroup>()->SetInteractable(false);
    SceneObject& inner = MakePanel("Inner");
    inner.transform().SetParent(&outer.transform(), false);
    // Outer's group would switch the button off; ignoring parent groups here leaves only Inner's
    // own settings to decide.
    inner.AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    Button* b = MakeButton(inner, "Play", {0, 0});
    EXPECT_TRUE(b->IsInteractable());
    Tap(kCentre);
    EXPECT_EQ(log_, (std::vector<std::string>{"Play"}));
}

TEST_F(EventSystemTest, ChildGraphicsPassTheClickToTheirButton) {
    Button* b = MakeButton(canvas_->sceneObject(), "Play", {0, 0});
    auto* label = uitest::MakeElement<Text>(b->sceneObject(), "Label", {0, 0}, {80, 30});
    label->SetText("PLAY");
    // The label lies over the button and is the first hit, but it has no click handler, so the tap
    // goes up to its parent.
    EXPECT_EQ(EventSystem::Raycast(kCentre), label);
    Tap(kCentre);
    EXPECT_EQ(log_, (std::vector<std::string>{"Play"}));
}

TEST_F(EventSystemTest, ReleaseElsewhereIsNoClick) {
    MakeButton(canvas_->sceneObject(), "Play", {0, 0});
    // The finger id 3 ties the three events into one touch. It starts on the button and ends over
    // the click area, and neither logs a click, because neither saw both press and release.
    Input::QueueTouch(3, TouchPhase::Began, kCentre);
    Frame();
    Input::QueueTouch(3, TouchPhase::Moved, {10, 10});
    Input::QueueTouch(3, TouchPhase::Ended, {10, 10});
    Frame();
    EXPECT_TRUE(log_.empty());
    // The mouse: press and release on the button across frames is a click.
    Input::QueueMouseButton(0, true, kCentre);
    Frame();
    EXPECT_TRUE(log_.empty());
    Input::QueueMouseButton(0, false, kCentre);
    Frame();
    EXPECT_EQ(log_, (std::vector<std::string>{"Play"}));
}

TEST_F(EventSystemTest, LaterCanvasAndLaterSiblingAreOnTop) {
    MakeButton(canvas_->sceneObject(), "Under", {0, 0});
    MakeButton(canvas_->sceneObject(), "Over", {0, 0});
    Tap(kCentre);
    Canvas* popup = uitest::MakeCanvas("Popup", 5);
    MakeButton(popup->sceneObject(), "Popup", {0, 0});
    // Popup's 5 lies between the two orders tried here: at 10 the first canvas wins and "Over"
    // answers, at 0 it loses and "Popup" does.
    canvas_->SetSortingOrder(10);  // now the first canvas is in front again
    Tap(kCentre);
    EXPECT_EQ(log_, (std::vector<std::string>{"Over", "Over"}));
    canvas_->SetSortingOrder(0);
    Tap(kCentre);
    EXPECT_EQ(log_.back(), "Popup");
}

TEST_F(EventSystemTest, InactiveAndDisabledElementsAreSkipped) {
    Button* b = MakeButton(canvas_->sceneObject(), "Play", {0, 0});
    b->sceneObject().SetActive(false);
    Tap(kCentre);
    // Each state is undone before the next is tried, so every tap tests a single cause.
    b->sceneObject().SetActive(true);
    b->Get<Image>()->SetEnabled(false);  // no graphic, nothing to hit
    Tap(kCentre);
    b->Get<Image>()->SetEnabled(true);
    b->Get<Image>()->SetRaycastTarget(false);
    Tap(kCentre);
    EXPECT_EQ(log_, (std::vector<std::string>{"area", "area", "area"}));
}

TEST_F(EventSystemTest, RemoveAllListenersSilencesTheButton) {
    Button* b = MakeButton(canvas_->sceneObject(), "Play", {0, 0});
    int extra = 0;
    b->onClick().AddListener([&] { ++extra; });
    Tap(kCentre);
    // This drops the listener from MakeButton as well as the one above. The button still takes the
    // second tap, so "area" is not logged either.
    b->onClick().RemoveAllListeners();
    Tap(kCentre);
    EXPECT_EQ(log_, (std::vector<std::string>{"Play"}));
    EXPECT_EQ(extra, 1);
    EXPECT_EQ(b->onClick().listenerCount(), 0);
}

TEST_F(EventSystemTest, PressedLookWhileHeldAndDisabledLook) {
    Button* b = MakeButton(canvas_->sceneObject(), "Play", {0, 0});
    ColorBlock colors;
    // With no fade the tint reaches its target within a frame, which allows exact comparison.
    colors.fadeDuration = 0;
    b->SetColors(colors);
    auto* image = b->Get<Image>();
    Frame();
    EXPECT_EQ(image->tint(), colors.normalColor);
    Input::QueueTouch(1, TouchPhase::Began, kCentre);
    Frame();
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(image->tint(), colors.pressedColor);
    Input::QueueTouch(1, TouchPhase::Ended, kCentre);
    Frame();
    EXPECT_EQ(image->tint(), colors.normalColor);  // a lifted finger hovers over nothing
    Input::QueueMouseMove(kCentre);
    Frame();
    EXPECT_EQ(image->tint(), colors.highlightedColor);
    // The mouse still rests on the button, so the disabled colour has to win over the highlighted
    // one.
    b->SetInteractable(false);
    Frame();
    EXPECT_EQ(image->tint(), colors.disabledColor);
    // The tint multiplies the image's own colour when drawn.
    RenderList list;
    list.Build(1280, 720);
    // The click area takes taps but adds no draw item, so the button's image is the only one.
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_FLOAT_EQ(list.items()[0].color.a, colors.disabledColor.a);
}

TEST_F(EventSystemTest, InputFieldTakesTextWhileFocused) {
    // The difference turns a screen point into an offset from the canvas centre, (-200, 0); the
    // field then covers x 340 to 540 on screen.
    auto* image = uitest::MakeElement<Image>(canvas_->sceneObject(), "Amount", kLeft - kCentre, {200, 40});
    auto* field = image->sceneObject().AddComponent<InputField>();
    auto* shown = uitest::MakeElement<Text>(image->sceneObject(), "Text", {0, 0}, {180, 30});
    field->SetTextComponent(shown);
    field->SetContentType(InputField::ContentType::IntegerNumber);
    field->SetCharacterLimit(4);
    std::vector<std::string> changes, ends;
    field->onValueChanged().AddListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit().AddListener([&](const std::string& t) { ends.push_back(t); });

    Input::QueueText("12");  // not focused: ignored
    Frame();
    EXPECT_EQ(field->text(), "");
    Tap({kLeft.x, kLeft.y});
    EXPECT_TRUE(field->isFocused());
    // Dropping the letter and the minus leaves 12345, and the limit of four cuts that to 1234.
    Input::QueueText("1a2-345");
    Frame();
    EXPECT_EQ(field->text(), "1234");  // digits only, four at most
    Input::InjectKey(KeyCode::Backspace);
    Frame();
    EXPECT_EQ(field->text(), "123");
    // Only the start is compared while the field has focus; the exact match is required once
    // Return has ended the edit.
    EXPECT_EQ(shown->text().substr(0, 3), "123");
    Input::InjectKey(KeyCode::Return);
    Frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(shown->text(), "123");
    EXPECT_EQ(ends, (std::vector<std::string>{"123"}));
    EXPECT_EQ(changes.back(), "123");
    // Focus again, then a tap elsewhere ends the edit.
    Tap(kLeft);
    // Nothing was typed in this second edit, yet onEndEdit fires again and brings the count to
    // two.
    Tap({1200, 700});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(EventSystemTest, PasswordFieldShowsStarsAndPlaceholderWhenEmpty) {
    auto* image = uitest::MakeElement<Image>(canvas_->sceneObject(), "Secret", {0, 0}, {200, 40});
    auto* field = image->sceneObject().AddComponent<InputField>();
    auto* shown = uitest::MakeElement<Text>(image->sceneObject(), "Text", {0, 0}, {180, 30});
    auto* hint = uitest::MakeElement<Text>(image->sceneObject(), "Hint", {0, 0}, {180, 30});
    field->SetTextComponent(shown);
    field->SetPlaceholder(hint);
    field->SetContentType(InputField::ContentType::Password);
    Frame();
    EXPECT_TRUE(hint->enabled());
    // The text has eight characters but nine bytes in UTF-8, so the eight stars expected below
    // show that masking counts characters.
    field->SetText("pässword");
    Frame();
    EXPECT_FALSE(hint->enabled());
    EXPECT_EQ(shown->text(), "********");
}

}  // namespace
