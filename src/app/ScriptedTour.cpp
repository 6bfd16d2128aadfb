/*
 * Drives the game from the menu to the leaderboard as a state machine that handles one phase per
 * call to Step. The event handlers set up in the constructor only record a flag, a name or a frame
 * number; Step reads these later and decides. Where an old answer could be mistaken for a new one,
 * its flag is cleared before the button press that asks again. Enter alone changes the phase and
 * restarts the frame count the waits are measured by. Success and failure both end in Done, told
 * apart by the failure text.
 */
#include "app/ScriptedTour.h"

#include <nlohmann/json.hpp>

#include "bridge/VexaBridge.h"
#include "bridge/VexaBridgeUI.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPopup.h"
#include "engine/ui/UIView.h"
#include "match/Ball.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "match/PlayerController.h"

namespace app {

namespace {

using engine::ui::Navigation;
using Velloran::VexaBridge;
using Velloran::VexaBridgeUI;
using Velloran::Bastrow::DataManager;

// A short settle after each screen change, so screenshots catch screens after their transitions.
constexpr long kSettleFrames = 30;

VexaBridgeUI* Menus() {
    return engine::FindFirst<VexaBridgeUI>();
}

bool ViewVisible(const std::string& name) {
    engine::ui::UIView* v = Navigation::FindView(name);
    return v && v->visibility() == engine::ui::UIView::Visibility::Visible;
}

// Stricter than PopupShown: a popup still on its way in or out does not count, nor does a name
// that finds nothing.
bool PopupVisible(const std::string& name) {
    engine::ui::UIPopup* p = Navigation::FindPopup(name);
    return p && p->visibility() == engine::ui::UIPopup::Visibility::Visible;
}

// On screen at all: shown, or on its way in or out.
bool PopupShown(const std::string& name) {
    engine::ui::UIPopup* p = Navigation::FindPopup(name);
    return p && p->visibility() != engine::ui::UIPopup::Visibility::Hidden;
}

// Accepts null, so a button lookup can be passed straight in. The scene object is checked as well
// as the button, since an enabled button may sit under an inactive parent.
bool Pressable(const engine::ui::Button* b) {
    return b && b->IsEnabledInScene() && b->IsInteractable() && b->sceneObject().IsActiveInScene();
}

// Gives 0 both for a real score of nothing and for no DataManager, so a caller that must tell them
// apart checks the instance first, as the Batting phase does.
int Total() {
    return DataManager::instance ? DataManager::instance->totalScore() : 0;
}

}  // namespace

const char* ScriptedTour::PhaseName(Phase phase) {
    switch (phase) {
        case Phase::SigningIn:
            return "signing in";
        case Phase::Menu:
            return "main menu";
        case Phase::Batting:
            return "batting";
        case Phase::GameOver:
            return "game over";
        case Phase::Paying:
            return "paying";
        case Phase::Home:
            return "home";
        case Phase::Leaderboard:
            return "leaderboard";
        case Phase::Done:
            return "done";
    }
    return "?";
}

ScriptedTour::ScriptedTour(ScriptedBatsman::Style style, std::uint32_t seed, std::ostream* ballByBall,
                           std::string screenshotStem)
    : style_(style), seed_(seed), out_(ballByBall), stem_(std::move(screenshotStem)) {
    // The latest of these three names wins and also goes into the report; other game events are
    // ignored.
    connections_ += Navigation::gameEventSent.Subscribe([this](const std::string& name) {
        if (name == "OnGuestLogin" || name == "OnLogin" || name == "OnLoginFailed") loginEvent_ = name;
    });
    connections_ += engine::SceneManager::sceneLoaded.Subscribe([this](const std::string& name) {
        if (name == "Game") gameSceneLoaded_ = true;
    });
    // A frame number rather than a flag, because it serves twice: 0 or more means a ball has been
    // bowled this innings, and its age shows a stall.
    connections_ += Velloran::Bastrow::Ball::OnDelivery.Subscribe(
        [this](int, int) { deliveryFrame_ = engine::Time::frameCount(); });
    connections_ += VexaBridge::OnLeaderboardHandlerStatusChanged.Subscribe(
        [this](const PlayFab::ClientModels::GetLeaderboardResult&) { leaderboardArrived_ = true; });
    // The callbacks that come with the event are left alone; the tour answers by pressing the
    // popup's own buttons.
    connections_ += VexaBridge::OnGameOver.Subscribe(
        [this](const std::string&, bool, const VexaBridge::GameCallback&, const VexaBridge::GameCallback&,
               const VexaBridge::GameCallback&) { offerShown_ = true; });
}

ScriptedTour::~ScriptedTour() {
    // The hook captures this object, so it must go before the object does. An id of 0 means it was
    // never installed.
    if (hook_) engine::Application::RemoveHook(hook_);
}

void ScriptedTour::Install() {
    // A repeated call does nothing while the hook is in place, so Step never runs twice a frame;
    // if the application has dropped the hook, a new one is added.
    if (hook_ && engine::Application::HasHook(hook_)) return;
    hook_ = engine::Application::AddHook(engine::FrameStage::Input, [this] { Step(); });
}

void ScriptedTour::Enter(Phase next) {
    engine::Log::Info(std::string("Tour: ") + PhaseName(next));
    phase_ = next;
    phaseFrames_ = 0;
}

// Logs before Enter, while phase_ still names the phase that failed. The report then says "done",
// so failure_ is what marks an early end.
void ScriptedTour::Fail(const std::string& why) {
    failure_ = why;
    engine::Log::Error("Tour stopped while " + std::string(PhaseName(phase_)) + ": " + why);
    Enter(Phase::Done);
}

// A screenshot that cannot be made is only a warning and the tour goes on; just the paths really
// written reach the report.
void ScriptedTour::Shoot(const std::string& moment) {
    if (stem_.empty()) return;
    engine::sdl::OffscreenRenderer renderer(1280, 720);
    std::string path = stem_ + "-" + moment + ".png";
    if (!renderer.ok()) {
        engine::Log::Warning("No off-screen renderer for the " + moment + " screenshot");
        return;
    }
    renderer.Render();
    if (renderer.SavePng(path))
        screenshots_.push_back(path);
    else
        engine::Log::Warning("Could not write " + path);
}

// The seed moves on by the number of innings so far, counted before this one is added: seed 7
// gives 7 for the first innings and 8 for the continued one, so the second does not repeat the
// first's random choices.
void ScriptedTour::StartInnings(bool continued) {
    batsman_ =
        std::make_unique<ScriptedBatsman>(style_, seed_ + static_cast<std::uint32_t>(innings_.size()), out_);
    Innings i;
    i.continued = continued;
    i.startedFrom = -1;  // read once the match scene's score records exist
    innings_.push_back(i);
    // Left set from the previous game-over, this could end the new innings as soon as it began.
    offerShown_ = false;
    deliveryFrame_ = -1;
}

// The tally belongs to the batsman, so its figures are copied out before he is released. With no
// batsman left, a second call changes nothing.
void ScriptedTour::EndInnings() {
    if (!batsman_ || innings_.empty()) return;
    const ScriptedBatsman::Tally& t = batsman_->tally();
    innings_.back().total = t.total;
    innings_.back().balls = t.balls;
    batsman_.reset();
}

void ScriptedTour::OnGameOverShown() {
    engine::ui::UIPopup* popup = Navigation::FindPopup("GameOver");
    if (!popup) return Fail("no game-over popup");
    if (!gameOverShot_) {
        Shoot("gameover");
        gameOverShot_ = true;
    }
    engine::ui::Button* pay = popup->GetButton(1);
    // Payment is tried once per tour: after it has succeeded or failed, the next game-over takes
    // the home button instead.
    if (paysForExtraLife_ && !paid_ && !paymentFailed_ && Pressable(pay)) {
        // The score is read and both flags are cleared before the press, so whatever they show in
        // the Paying phase was caused by it.
        scoreAtGameOver_ = Total();
        gameSceneLoaded_ = false;
        offerShown_ = false;
        pay->Press();
        return Enter(Phase::Paying);
    }
    engine::ui::Button* home = popup->GetButton(0);
    if (!Pressable(home)) return Fail("the game-over popup has no home button to press");
    home->Press();
    Enter(Phase::Home);
}

void ScriptedTour::Step() {
    ++phaseFrames_;
    VexaBridgeUI* menus = Menus();
    switch (phase_) {
        case Phase::SigningIn: {
            bool balanceShown = false;
            if (menus && menus->balanceText) {
                const std::string& b = menus->balanceText->text();
                balanceShown = b != "Refreshing..." && b != "-" && !b.empty();
            }
            // A successful login must also show a real balance, not a placeholder text; a failed
            // one is enough by itself. If neither comes within 1200 frames the tour plays on
            // rather than failing.
            bool ready = !loginEvent_.empty() && (balanceShown || loginEvent_ == "OnLoginFailed");
            if (!ready && phaseFrames_ < kSignInFrames) return;
            if (!ready) engine::Log::Warning("Tour: no sign-in after 20 s; playing without one");
            Enter(Phase::Menu);
            return;
        }
        case Phase::Menu:
            if (!menus) return Fail("no main menu");
            if (phaseFrames_ < kSettleFrames || !ViewVisible("MainMenu")) return;
            // The sign-in's messages go by first (a few seconds at most).
            if (PopupShown("Notification") && phaseFrames_ < kSignInFrames / 4) return;
            // A notification holds the tour back only up to 300 frames (1200 / 4, five seconds);
            // one still showing after that is ignored.
            if (innings_.empty()) Shoot("menu");
            if (!Pressable(menus->playButton)) return Fail("the PLAY button cannot be pressed");
            menus->playButton->Press();
            StartInnings(false);
            Enter(Phase::Batting);
            return;
        case Phase::Batting:
            if (!batsman_) return Fail("no batsman");
            // -1 marks a total not yet read. It is read once, before the batsman's step in the
            // same frame, so an innings can open with a score carried over.
            if (!innings_.empty() && innings_.back().startedFrom < 0 && DataManager::instance &&
                Velloran::Bastrow::GameManager::_instance)
                innings_.back().startedFrom = Total();
            batsman_->Step();
            // The first delivery that comes close: the ball a few frames from the bat.
            if (!deliveryShot_ && deliveryFrame_ >= 0) {
                auto* ball = Velloran::Bastrow::Ball::_instance;
                auto* bat = engine::FindFirst<Velloran::Bastrow::PlayerController>();
                int k = ball && bat ? ScriptedBatsman::FramesToContact(*ball, *bat, 1.0f / 60.0f) : -1;
                // A range rather than one exact count, since the estimate may skip a number
                // between frames. The -1 for no contact falls outside it, so a ball that never
                // qualifies leaves the shot to a later delivery.
                if (k >= 4 && k <= 8) {
                    Shoot("delivery");
                    deliveryShot_ = true;
                }
            }
            if (offerShown_ && PopupVisible("GameOver")) {
                EndInnings();
                return Enter(Phase::GameOver);
            }
            // Both the innings and the last delivery must be over 3600 frames old. With a ball
            // bowled at frame 5000, the tour gives up from frame 8601 at the earliest.
            if (phaseFrames_ > kStallFrames &&
                (deliveryFrame_ < 0 || engine::Time::frameCount() - deliveryFrame_ > kStallFrames))
                return Fail("no ball was bowled for a minute");
            return;
        case Phase::GameOver:
            if (phaseFrames_ < kSettleFrames) return;
            OnGameOverShown();
            return;
        case Phase::Paying:
            // The Game scene loading again is the sign that the payment went through. The match
            // objects must exist too before a new innings is begun.
            if (gameSceneLoaded_ && Velloran::Bastrow::GameManager::_instance && DataManager::instance) {
                paid_ = true;
                StartInnings(true);
                return Enter(Phase::Batting);
            }
            if (offerShown_ && PopupVisible("GameOver")) {
                // The payment failed and the offer came back.
                paymentFailed_ = true;
                // No innings is started here, so the report lists none for the failed payment; the
                // flag just set sends the next look at the popup home.
                return Enter(Phase::GameOver);
            }
            if (phaseFrames_ > kPaymentFrames) return Fail("the payment never settled");
            return;
        case Phase::Home:
            if (!menus) return Fail("no main menu");
            if (phaseFrames_ < kSettleFrames || !ViewVisible("MainMenu")) {
                if (phaseFrames_ > kSignInFrames) return Fail("the main menu did not come back");
                return;
            }
            if (!Pressable(menus->leaderboardButton)) return Fail("the leaderboard button cannot be pressed");
            // A leaderboard result that came earlier must not pass for the answer to this press.
            leaderboardArrived_ = false;
            menus->leaderboardButton->Press();
            return Enter(Phase::Leaderboard);
        case Phase::Leaderboard: {
            // An answer needs 30 frames more for the screen to settle. Without one the tour goes
            // on after 300 frames with the rows it finds, and fails after 600 only if the view is
            // not up.
            bool settled =
                (leaderboardArrived_ && phaseFrames_ > kSettleFrames) || phaseFrames_ > kLeaderboardFrames;
            if (!settled || !ViewVisible("Leaderboard")) {
                if (phaseFrames_ > kLeaderboardFrames * 2) return Fail("the leaderboard did not open");
                return;
            }
            leaderboardRows_ = 0;
            if (menus && menus->leaderboardContentTransform)
                for (engine::Transform* row : menus->leaderboardContentTransform->transform().children())
                    if (row->sceneObject().IsActive() && !row->sceneObject().IsDestroyed())
                        ++leaderboardRows_;
            Shoot("leaderboard");
            return Enter(Phase::Done);
        }
        case Phase::Done:
            return;
    }
}

// Can be called at any moment; "phase" tells how far the tour got. The "failure" key is there only
// when the tour stopped early, and "startedFrom" stays -1 for an innings whose match objects were
// never seen.
std::string ScriptedTour::ReportJson() const {
    nlohmann::json j = nlohmann::json::object();
    j["login"] = loginEvent_;
    nlohmann::json list = nlohmann::json::array();
    for (const Innings& i : innings_) {
        nlohmann::json e = nlohmann::json::object();
        e["total"] = i.total;
        e["balls"] = i.balls;
        e["continued"] = i.continued;
        e["startedFrom"] = i.startedFrom;
        list.push_back(std::move(e));
    }
    j["innings"] = std::move(list);
    j["paid"] = paid_;
    j["paymentFailed"] = paymentFailed_;
    j["scoreAtGameOver"] = scoreAtGameOver_;
    j["leaderboardRows"] = leaderboardRows_;
    j["screenshots"] = screenshots_;
    j["phase"] = PhaseName(phase_);
    if (!failure_.empty()) j["failure"] = failure_;
    return j.dump();
}

}  // namespace app
