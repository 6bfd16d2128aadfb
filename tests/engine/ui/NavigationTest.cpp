/*
 * Drives the navigation graph, views, popups and game event buttons through whole transitions and
 * checks what is visible and when. A graph parsed from JSON maps an event name to the screens and
 * popups to hide and show; sending the event applies that and then tells listeners. Popups are
 * fetched by name, filled in, shown and pressed, with frames stepped by hand to move animations
 * and delays on. Navigation, input and the event system are static, so the fixture resets them
 * around each test.
 */
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GameEventButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPopup.h"
#include "engine/ui/UIView.h"
#include "engine/ui/UiTestScene.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Length of one simulated frame in seconds; waits are turned into whole numbers of these.
constexpr double kFrame = 1.0 / 60.0;

class NavigationTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Navigation::Reset();
        Input::Reset();
        EventSystem::Reset();
        Screen::SetSize(1280, 720);
        canvas_ = uitest::MakeCanvas();
    }
    void TearDown() override {
        // Listeners can refer to a test's local variables, so they are dropped here before another
        // test sends an event.
        Navigation::gameEventSent.Clear();
        Navigation::Reset();
        Input::Reset();
        EventSystem::Reset();
        EngineFixture::TearDown();
    }

    // Makes a view whose object is switched on or off last, after the component and its name are
    // in place, so a hidden view is a complete but inactive object.
    UIView* MakeView(const std::string& name, bool visible) {
        auto* panel = uitest::MakeElement<Image>(canvas_->sceneObject(), name, {0, 0}, {400, 300});
        auto* v = panel->sceneObject().AddComponent<UIView>();
        v->viewName = name;
        panel->sceneObject().SetActive(visible);
        return v;
    }

    // A popup with two labels, two captioned buttons and one image, hidden as authored.
    UIPopup* MakePopup(const std::string& name) {
        auto* root = uitest::MakeElement<Image>(canvas_->sceneObject(), name, {0, 0}, {1280, 720});
        auto* panel = uitest::MakeElement<Image>(root->sceneObject(), "Panel", {0, 0}, {600, 400});
        auto* p = root->sceneObject().AddComponent<UIPopup>();
        p->popupName = name;
        // The root covers the whole screen, while the container is the inner panel that holds the
        // labels, buttons and image.
        p->container = &panel->sceneObject();
        for (int i = 0; i < 2; ++i) {
            auto* label = uitest::MakeElement<Text>(panel->sceneObject(), "Label" + std::to_string(i),
                                                    {0, 100.f - 60 * i}, {500, 50});
            label->SetText("authored label " + std::to_string(i));
            p->labels.push_back(label);
        }
        for (int i = 0; i < 2; ++i) {
            auto* img = uitest::MakeElement<Image>(panel->sceneObject(), "Button" + std::to_string(i),
                                                   {-150.f + 300 * i, -120}, {200, 80});
            auto* b = img->sceneObject().AddComponent<Button>();
            // The caption is a child of the button's object, which is where the tests look for the
            // text that SetButtonsLabels changes.
            auto* caption = uitest::MakeElement<Text>(img->sceneObject(), "Caption", {0, 0}, {200, 80});
            caption->SetText("authored button " + std::to_string(i));
            p->buttons.push_back(b);
        }
        auto* image = uitest::MakeElement<Image>(panel->sceneObject(), "Image0", {0, 0}, {50, 50});
        p->images.push_back(image);
        // Switched off only once everything is attached, so the popup starts complete and hidden,
        // as one loaded with a scene would.
        root->sceneObject().SetActive(false);
        return p;
    }

    // Adding 0.5 rounds to the nearest frame instead of cutting off: 0.25 s is 15 frames, and 0.3
    // s stays 18 even if the division lands just under it.
    static void Seconds(double s) { Frames(static_cast<long>(s / kFrame + 0.5), kFrame); }

    Canvas* canvas_ = nullptr;
};

// --- the graph in data ---

TEST(NavigationGraphTest, ParsesScreensPopupsAndEvents) {
    auto g = NavigationGraph::Parse(R"({
        "screens": ["Loading", "MainMenu"],
        "popups": ["GameOver"],
        "events": {
            "OnLogin": {"hide": ["Loading"], "show": ["MainMenu"]},
            "StartGame": {"hide": ["MainMenu", "GameOver"], "instant": true}
        }})");
    // The lists and the flag inside an event may be left out: OnLogin has no "instant" and reads
    // false, StartGame has no "show".
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->HasScreen("MainMenu"));
    EXPECT_TRUE(g->HasPopup("GameOver"));
    EXPECT_FALSE(g->HasScreen("GameOver"));
    ASSERT_NE(g->Find("OnLogin"), nullptr);
    EXPECT_EQ(g->Find("OnLogin")->hide, std::vector<std::string>{"Loading"});
    EXPECT_EQ(g->Find("OnLogin")->show, std::vector<std::string>{"MainMenu"});
    EXPECT_FALSE(g->Find("OnLogin")->instant);
    EXPECT_TRUE(g->Find("StartGame")->instant);
    EXPECT_EQ(g->Find("Unknown"), nullptr);
}

// Each case breaks one rule of the format and must fail with a message that contains the given
// fragment. In the fifth, the event shows "B" while the screens list only "A", so a name that is
// neither a screen nor a popup is refused at parse time and not when the event is sent.
TEST(NavigationGraphTest, RejectsMalformedGraphsWithAReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"screens\": \"MainMenu\"}", "\"screens\" must be a list"},
        {"{\"screens\": [\"\"]}", "not a name"},
        {"{\"events\": []}", "\"events\" must map"},
        {"{\"screens\": [\"A\"], \"events\": {\"E\": {\"show\": [\"B\"]}}}", "\"B\" is neither"},
        {"{\"screens\": [\"A\"], \"events\": {\"E\": {\"show\": [\"A\"], \"instant\": 1}}}",
         "\"instant\" must"},
        {"{\"events\": {\"E\": 3}}", "must be an object"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left from an earlier one cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(NavigationGraph::Parse(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " gave: " << error;
    }
}

TEST_F(NavigationTest, LoadingABadGraphKeepsTheOldOneAndLogs) {
    NavigationGraph g;
    g.screens = {"MainMenu"};
    // A good graph goes in first; the failed load must report false, log and leave this one in
    // force.
    Navigation::SetGraph(g);
    LogCapture log;
    EXPECT_FALSE(Navigation::LoadGraph("/nonexistent/navigation.json"));
    EXPECT_TRUE(log.Contains("Navigation graph not loaded"));
    EXPECT_TRUE(Navigation::Graph().HasScreen("MainMenu"));
}

// --- game events move the screens ---

TEST_F(NavigationTest, GameEventHidesThenShowsThenTellsListeners) {
    UIView* loading = MakeView("Loading", true);
    UIView* menu = MakeView("MainMenu", false);
    // Parse gives an optional-like result that is dereferenced at once, so the JSON in these tests
    // has to be valid.
    Navigation::SetGraph(*NavigationGraph::Parse(R"({
        "screens": ["Loading", "MainMenu"],
        "events": {"OnLogin": {"hide": ["Loading"], "show": ["MainMenu"], "instant": true},
                   "Again": {"hide": ["MainMenu"], "show": ["MainMenu"], "instant": true}}})"));
    std::vector<std::string> heard;
    bool menuVisibleWhenHeard = false;
    // Records the menu's state at the moment of the call, which proves that the screens have
    // switched before listeners hear of the event.
    auto listening = Navigation::gameEventSent.Subscribe([&](const std::string& name) {
        heard.push_back(name);
        menuVisibleWhenHeard = menu->sceneObject().IsActive();
    });

    Navigation::SendGameEvent("OnLogin");
    EXPECT_FALSE(loading->sceneObject().IsActive());
    EXPECT_TRUE(menu->sceneObject().IsActive());
    EXPECT_TRUE(menuVisibleWhenHeard);

    // Hide comes first, so a screen named in both lists ends up shown.
    Navigation::SendGameEvent("Again");
    EXPECT_TRUE(menu->sceneObject().IsActive());

    // An event the graph does not know still reaches listeners and the history.
    Navigation::SendGameEvent("Unmapped");
    // Listeners and history get the names in the order sent, whether or not the graph maps them.
    EXPECT_EQ(heard, (std::vector<std::string>{"OnLogin", "Again", "Unmapped"}));
    EXPECT_EQ(Navigation::History(), heard);
}

// Both objects made here are inactive, yet neither is reported: a target counts as provided when
// it exists, not when it is visible.
TEST_F(NavigationTest, MissingTargetsNamesWhatNoLoadedObjectProvides) {
    MakeView("MainMenu", false);
    MakePopup("GameOver");
    Navigation::SetGraph(*NavigationGraph::Parse(
        R"({"screens": ["MainMenu", "Leaderboard"], "popups": ["GameOver", "YesAndNo"]})"));
    EXPECT_EQ(Navigation::MissingTargets(), (std::vector<std::string>{"Leaderboard", "YesAndNo"}));
}

// --- animated transitions ---

TEST_F(NavigationTest, AnimatedShowAndHideRunOnUnscaledTime) {
    UIView* v = MakeView("MainMenu", false);
    // The checks below show the parts in use: half a second long, fading, starting at half scale
    // and 100 units lower. A scale of 1 with an empty offset, as in the hide, leaves just the
    // fade.
    v->showAnimation = {0.5f, true, 0.5f, {0, -100}};
    v->hideAnimation = {0.25f, true, 1.f, {}};
    int shown = 0, hidden = 0;
    v->onShown().AddListener([&] { ++shown; });
    v->onHidden().AddListener([&] { ++hidden; });
    Time::SetTimeScale(0);  // menus still move while the match is paused

    v->Show();
    EXPECT_TRUE(v->sceneObject().IsActive());
    EXPECT_EQ(v->visibility(), UIView::Visibility::Showing);
    auto* group = v->Get<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // Show puts the view at the start of its animation at once, before any frame runs, so it does
    // not flash at full size first.
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_FLOAT_EQ(v->transform().localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(v->transform().localPosition().y, -100);

    // Half the duration has passed, and the alpha must already be above 0.5, so an even ramp
    // standing at exactly one half would fail here.
    Seconds(0.25);
    EXPECT_EQ(v->visibility(), UIView::Visibility::Showing);
    EXPECT_GT(group->alpha(), 0.5f);
    EXPECT_LT(group->alpha(), 1);
    // 0.25 + 0.3 = 0.55 s is past the 0.5 s animation, so the view rests at its authored place and
    // the shown callback has run once.
    Seconds(0.3);
    EXPECT_EQ(v->visibility(), UIView::Visibility::Visible);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_FLOAT_EQ(v->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(v->transform().localPosition().y, 0);
    EXPECT_EQ(shown, 1);

    // The object stays active for the 0.25 s of the hide, since it must still be drawn, but its
    // group stops taking input right away. It is switched off at the end, when the hidden callback
    // runs.
    v->Hide();
    EXPECT_TRUE(v->sceneObject().IsActive());
    EXPECT_FALSE(group->interactable()) << "nothing is pressed on a screen on its way out";
    Seconds(0.3);
    EXPECT_FALSE(v->sceneObject().IsActive());
    EXPECT_EQ(v->visibility(), UIView::Visibility::Hidden);
    EXPECT_EQ(hidden, 1);
    // At rest again: switched on directly it looks as authored.
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    // Activating the object without Show counts as visible too, which works because the hide put
    // alpha back to 1 after it finished.
    v->sceneObject().SetActive(true);
    EXPECT_EQ(v->visibility(), UIView::Visibility::Visible);
}

TEST_F(NavigationTest, ShowDuringAHideTurnsBackFromWhereItIs) {
    UIView* v = MakeView("MainMenu", true);
    v->hideAnimation = {0.4f, true, 1.f, {}};
    v->showAnimation = {0.4f, true, 1.f, {}};
    v->Hide();
    Seconds(0.2);
    float midway = v->Get<CanvasGroup>()->alpha();
    EXPECT_GT(midway, 0);
    v->Show();
    EXPECT_EQ(v->visibility(), UIView::Visibility::Showing);
    // No frame has run since Show, so an equal alpha means the view turned round where it was and
    // did not jump to 0.
    EXPECT_NEAR(v->Get<CanvasGroup>()->alpha(), midway, 1e-4);
    // 0.25 s is enough although a full show takes 0.4 s: from halfway, only about the remaining
    // part has to be played.
    Seconds(0.25);
    EXPECT_EQ(v->visibility(), UIView::Visibility::Visible);
    EXPECT_TRUE(v->sceneObject().IsActive());
}

TEST_F(NavigationTest, InstantActionsSwitchAtOnce) {
    UIView* v = MakeView("MainMenu", false);
    // With the instant flag the state is final when the call returns; no frame is run in this
    // test.
    v->Show(true);
    EXPECT_EQ(v->visibility(), UIView::Visibility::Visible);
    v->Hide(true);
    EXPECT_FALSE(v->sceneObject().IsActive());
}

// --- popups ---

TEST_F(NavigationTest, GetPopupFindsHiddenPopupsByNameAndUnknownNamesAreLogged) {
    UIPopup* a = MakePopup("GameOver");
    UIPopup* b = MakePopup("YesAndNo");
    // Both popups are inactive here, so the lookup has to cover hidden objects as well.
    EXPECT_EQ(Navigation::GetPopup("YesAndNo"), b);
    EXPECT_EQ(Navigation::GetPopup("GameOver"), a);
    EXPECT_EQ(Navigation::PopupNames(), (std::vector<std::string>{"GameOver", "YesAndNo"}));
    LogCapture log;
    // An unknown name gives null and a log entry that quotes it, so callers have to check the
    // result.
    EXPECT_EQ(Navigation::GetPopup("Nope"), nullptr);
    EXPECT_TRUE(log.Contains("No popup named \"Nope\""));
}

TEST_F(NavigationTest, LabelsAndButtonLabelsAreSetInOrder) {
    UIPopup* p = Navigation::GetPopup(MakePopup("YesAndNo")->popupName);
    p->SetLabelsTexts({"Guest Mode"});
    EXPECT_EQ(p->GetLabel(0)->text(), "Guest Mode");
    EXPECT_EQ(p->GetLabel(1)->text(), "authored label 1") << "a label without a string keeps its text";
    // Strings and labels pair up by index: a short list leaves the later labels alone and a long
    // one has its extra entries ignored.
    p->SetLabelsTexts({"a", "b", "ignored"});
    EXPECT_EQ(p->GetLabel(1)->text(), "b");
    p->SetButtonsLabels({"Logout", "Cancel"});
    EXPECT_EQ(p->GetButton(1)->sceneObject().FindInChildren<Text>(true)->text(), "Cancel");
    // Indexes outside the list, above or below, give null and do not fail.
    EXPECT_EQ(p->GetButton(2), nullptr);
    EXPECT_EQ(p->GetImage(-1), nullptr);
}

// Changes text, captions, callbacks, a button, an image and auto-hide, then fetches the popup
// again. The same object comes back with all of it undone, so one caller's settings do not reach
// the next. The reverse also holds: fetching a popup discards what was set before, so settings go
// after GetPopup.
TEST_F(NavigationTest, FetchingAgainReturnsThePopupAsAuthored) {
    UIPopup* p = Navigation::GetPopup(MakePopup("GameOver")->popupName);
    int calls = 0;
    p->SetLabelsTexts({"Game Over", "57"});
    p->SetButtonsLabels({"x", "y"});
    p->SetButtonsCallbacks({[&] { ++calls; }});
    p->GetButton(1)->SetInteractable(false);
    p->GetImage(0)->sceneObject().SetActive(false);
    p->SetAutoHide(true, 1.0f);

    UIPopup* again = Navigation::GetPopup("GameOver");
    ASSERT_EQ(again, p);
    EXPECT_EQ(p->GetLabel(1)->text(), "authored label 1");
    EXPECT_EQ(p->GetButton(0)->sceneObject().FindInChildren<Text>(true)->text(), "authored button 0");
    EXPECT_TRUE(p->GetButton(1)->interactable());
    EXPECT_TRUE(p->GetImage(0)->sceneObject().IsActive());
    EXPECT_FALSE(p->autoHideAfterShow);
    // The popup is shown so that the press is a real one; the counter staying at 0 then shows that
    // the old callback was removed.
    p->Show(true);
    p->GetButton(0)->Press();
    EXPECT_EQ(calls, 0) << "the callbacks of the previous use are gone";
}

TEST_F(NavigationTest, EachButtonRunsItsCallbackAfterThePopupStartsHiding) {
    UIPopup* p = Navigation::GetPopup(MakePopup("YesAndNo")->popupName);
    std::vector<std::string> log;
    // The first callback records the visibility it sees while running, which must be Hiding: the
    // popup begins to close before the callback is called.
    p->SetButtonsCallbacks(
        {[&] { log.push_back("confirm:" + std::to_string(static_cast<int>(p->visibility()))); },
         [&] { log.push_back("cancel"); }});
    p->Show(true);
    p->GetButton(0)->Press();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "confirm:" + std::to_string(static_cast<int>(UIPopup::Visibility::Hiding)));
    // Long enough for the default hide to finish and switch the object off.
    Seconds(0.5);
    EXPECT_FALSE(p->sceneObject().IsActive());
    // Shown again without a new fetch, the popup still has its callbacks, so the second button
    // logs its own entry.
    p->Show(true);
    p->GetButton(1)->Press();
    EXPECT_EQ(log.back(), "cancel");
}

TEST_F(NavigationTest, ACallbackThatShowsThePopupAgainWins) {
    UIPopup* p = Navigation::GetPopup(MakePopup("GameOver")->popupName);
    int offers = 0;
    // A named std::function lets the callback install itself again by reference, which a plain
    // lambda held in auto could not do. The null entry leaves the first button without a callback.
    std::function<void()> offer = [&] {
        ++offers;
        UIPopup* again = Navigation::GetPopup("GameOver");
        again->SetButtonsCallbacks({nullptr, offer});
        again->Show();
    };
    p->SetButtonsCallbacks({nullptr, offer});
    p->Show(true);
    p->GetButton(1)->Press();
    // Because hiding starts before the callback, the Show inside it comes last and turns the hide
    // back. Had the order been the other way round, the popup would be gone after this wait.
    Seconds(0.5);
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(p->sceneObject().IsActive());
    EXPECT_EQ(p->visibility(), UIPopup::Visibility::Visible);
}

TEST_F(NavigationTest, ButtonsWithoutHideOnAnyButtonLeaveThePopupUp) {
    UIPopup* p = MakePopup("Sticky");
    // With this flag off a press runs the callback and leaves the popup fully visible; closing it
    // is then up to the callback.
    p->hideOnAnyButton = false;
    int calls = 0;
    p->SetButtonsCallbacks({[&] { ++calls; }});
    p->Show(true);
    p->GetButton(0)->Press();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(p->visibility(), UIPopup::Visibility::Visible);
}

// Shown instantly, the popup starts its 1.0 s delay at once. At 0.9 s it is still up, at 1.05 s it
// is hiding, and at 1.3 s the 0.2 s hide is over and the object is off.
TEST_F(NavigationTest, AutoHideWaitsTheDelayOnceShown) {
    UIPopup* p = Navigation::GetPopup(MakePopup("Notification")->popupName);
    p->hideAnimation = {0.2f, true, 1.f, {}};
    p->SetAutoHide(true, 1.0f);
    p->Show(true);
    Seconds(0.9);
    EXPECT_EQ(p->visibility(), UIPopup::Visibility::Visible);
    Seconds(0.15);
    EXPECT_EQ(p->visibility(), UIPopup::Visibility::Hiding);
    Seconds(0.25);
    EXPECT_FALSE(p->sceneObject().IsActive());
}

TEST_F(NavigationTest, ShowingAgainRestartsTheAutoHideDelay) {
    UIPopup* p = Navigation::GetPopup(MakePopup("Notification")->popupName);
    p->SetAutoHide(true, 1.0f);
    p->Show(true);
    Seconds(0.7);
    p->SetLabelsTexts({"Notification", "second message"});
    p->Show(true);
    // 1.4 s have passed since the first Show but only 0.7 s since the second, so without a restart
    // the popup would be hiding by now.
    Seconds(0.7);
    EXPECT_EQ(p->visibility(), UIPopup::Visibility::Visible);
}

TEST_F(NavigationTest, BackKeyHidesOnlyPopupsThatAskForIt) {
    UIPopup* closes = MakePopup("HowToPlay");
    closes->hideOnBackButton = true;
    UIPopup* stays = MakePopup("GameOver");
    EventSystem::Install();  // reads the frame's input
    closes->Show(true);
    stays->Show(true);
    Frame();
    // The key is only queued here and takes effect in the following frame, so a frame must run
    // before the states are checked.
    Input::InjectKey(KeyCode::Escape);
    Frame();
    EXPECT_EQ(closes->visibility(), UIPopup::Visibility::Hiding);
    EXPECT_EQ(stays->visibility(), UIPopup::Visibility::Visible);
}

TEST_F(NavigationTest, AGraphEventCanShowAndHideAPopup) {
    UIPopup* p = MakePopup("HowToPlay");
    // Changed on purpose before the event: the authored text seen afterwards shows that a graph
    // event brings the popup up as a fresh fetch does. Text meant for a popup shown this way must
    // be set after the event.
    p->SetLabelsTexts({"changed"});
    Navigation::SetGraph(*NavigationGraph::Parse(R"({"popups": ["HowToPlay"],
        "events": {"Help": {"show": ["HowToPlay"], "instant": true}, "Close": {"hide": ["HowToPlay"], "instant": true}}})"));
    Navigation::SendGameEvent("Help");
    EXPECT_TRUE(p->sceneObject().IsActive());
    EXPECT_EQ(p->GetLabel(0)->text(), "authored label 0");
    Navigation::SendGameEvent("Close");
    EXPECT_FALSE(p->sceneObject().IsActive());
}

TEST_F(NavigationTest, APopupDeactivatedFromOutsideIsHidden) {
    UIPopup* p = MakePopup("Notification");
    p->Show();
    // Cuts the show animation off at its start. The state must follow the object and read Hidden,
    // and the container must be back at full scale, or the next use would begin from a half-played
    // pose.
    p->sceneObject().SetActive(false);
    EXPECT_EQ(p->visibility(), UIPopup::Visibility::Hidden);
    EXPECT_FLOAT_EQ(p->container->transform().localScale().x, 1) << "left at rest";
}

TEST_F(NavigationTest, GameEventButtonSendsItsEventOnEachPress) {
    auto* img = uitest::MakeElement<Image>(canvas_->sceneObject(), "Leaderboard", {0, 0}, {100, 40});
    auto* b = img->sceneObject().AddComponent<Button>();
    auto* g = img->sceneObject().AddComponent<GameEventButton>();
    g->gameEvent = "ShowLeaderboard";
    // Re-enabling must not add a second listener.
    img->sceneObject().SetActive(false);
    img->sceneObject().SetActive(true);
    b->Press();
    EXPECT_EQ(Navigation::History(), std::vector<std::string>{"ShowLeaderboard"});
    // One listener after disabling and enabling shows that the button does not pile up
    // subscriptions, which would send the event twice per press.
    EXPECT_EQ(b->onClick().listenerCount(), 1);
}

TEST_F(NavigationTest, ACloseButtonTakesTheBackKeyWhileItIsOnScreen) {
    auto* img = uitest::MakeElement<Image>(canvas_->sceneObject(), "Close", {0, 0}, {40, 40});
    auto* b = img->sceneObject().AddComponent<Button>();
    auto* g = img->sceneObject().AddComponent<GameEventButton>();
    g->gameEvent = "HideLeaderboard";
    img->sceneObject().SetActive(false);  // as a scene file enables it: with its event set
    img->sceneObject().SetActive(true);
    EventSystem::Install();  // reads the frame's input
    auto back = [this] {
        // Press and release are queued together, so each call is a new key press and not a held
        // key.
        Input::InjectKey(KeyCode::Escape);
        Frame();
    };
    back();
    EXPECT_TRUE(Navigation::History().empty()) << "only buttons that ask for it";
    // Set while the component is already enabled, so the flag has to be read when the key arrives
    // and not just on enabling.
    g->onBackKey = true;
    back();
    EXPECT_EQ(Navigation::History(), std::vector<std::string>{"HideLeaderboard"});
    // The two refusals are tried one at a time: first greyed but active, then inactive but
    // interactable again. The history has to stay at one entry through both.
    b->SetInteractable(false);
    back();
    img->sceneObject().SetActive(false);
    b->SetInteractable(true);
    back();
    EXPECT_EQ(Navigation::History().size(), 1u) << "a greyed or hidden button takes no key";
}

}  // namespace
