#include "app/ScriptedBatsman.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

#include "engine/Application.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/ContactTime.h"
#include "engine/ui/Button.h"
#include "match/Ball.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "match/InputHandler.h"
#include "match/PlayerController.h"
#include "match/Util.h"
#include "screens/CharacterSelectionPanel.h"
#include "tween/TweenTransforms.h"

namespace app {

using Velloran::Bastrow::Ball;
using Velloran::Bastrow::DataManager;
using Velloran::Bastrow::GameManager;
using Velloran::Bastrow::InputHandler;
using Velloran::Bastrow::PlayerController;
using Velloran::Bastrow::ShotState;

namespace {

// The ball's motion, frame by frame, as its own per-frame step makes it. Calls visit(from,
// to) for each frame's move until visit returns true; the frame count then, or -1.
template <class Visit>
int FollowPath(const Ball& ball, float frameSeconds, int limit, Visit visit) {
    if (!ball.isBowling || ball.hasCollided) return -1;
    auto type = static_cast<std::size_t>(ball.ballTypeID), speed = static_cast<std::size_t>(ball.ballSpeedID);
    if (type >= ball.ballType.size() || speed >= ball.ballSpeed.size()) return -1;
    const auto& path = ball.ballType[type].path;
    const auto& speeds = ball.ballSpeed[speed].speed;
    if (path.size() < 3 || speeds.size() < 3) return -1;
    engine::Vector3 pos = ball.transform().position();
    if (visit(pos, pos)) return 0;
    std::size_t index = static_cast<std::size_t>(std::clamp(ball.positionIndex, 1, 2));
    for (int k = 1; k <= limit; ++k) {
        if (engine::Vector3::Approximately(pos, path[1]) && index == 1) index = 2;
        engine::Vector3 next = engine::Vector3::MoveTowards(pos, path[index], speeds[index] * frameSeconds);
        if (next == pos) return -1;  // resting at the last point
        if (visit(pos, next)) return k;
        pos = next;
    }
    return -1;
}

// The ball's path ahead, as its own per-frame step makes it: where it is after each frame of
// frameSeconds, and between frames on a straight line.
struct PathAhead {
    std::vector<engine::Vector3> at;  // at[k]: after k frames
    double frame = 1.0 / 60.0;
    engine::Vector2 operator()(double t) const {
        if (at.empty()) return {};
        const double k = std::max(t, 0.0) / frame;
        const auto i = static_cast<std::size_t>(k);
        if (i + 1 >= at.size()) return {at.back().x, at.back().y};
        const engine::Vector3 p =
            engine::Vector3::Lerp(at[i], at[i + 1], static_cast<float>(k - static_cast<double>(i)));
        return {p.x, p.y};
    }
};

// Into ahead, whose room is kept from one plan to the next, so that planning allocates nothing
// once the first path has been followed.
void LookAhead(const Ball& ball, float frameSeconds, int limit, PathAhead& ahead) {
    ahead.frame = frameSeconds;
    ahead.at.clear();
    ahead.at.reserve(static_cast<std::size_t>(limit) + 1);
    FollowPath(ball, frameSeconds, limit, [&](engine::Vector3 from, engine::Vector3 to) {
        if (ahead.at.empty())
            ahead.at.push_back(from);
        else
            ahead.at.push_back(to);
        return false;
    });
}

// The ball's trigger radius when it reaches the bat: its release tween shrinks it as it
// comes, and is over (or all but) by then.
float ArrivalRadius(const Ball& ball) {
    float r = ball.Radius();
    const auto* shrink = ball.tweenShrinkBall;
    if (shrink && shrink->isPlaying && &shrink->sceneObject() == &ball.sceneObject() &&
        shrink->TweenTransformProperty == Velloran::Bastrow::TweenTransforms::TransformTypes::Scale) {
        const float now = std::fabs(ball.transform().localScale().x);
        if (now > 0) r *= std::fabs(shrink->endVector.x) / now;
    }
    return r;
}

// The state a "Shot" value starts, or null.
const engine::AnimatorState* SwingState(const PlayerController& batsman, int shot) {
    const engine::Animator* animator = batsman.animator ? batsman.animator : batsman.Get<engine::Animator>();
    if (!animator || !animator->controller() || animator->controller()->layers.empty()) return nullptr;
    const auto& layer = animator->controller()->layers[0];
    for (const auto& t : layer.anyStateTransitions) {
        bool match = false;
        for (const auto& c : t.conditions)
            match = match || (c.parameter == "Shot" && c.mode == engine::AnimatorConditionMode::Equals &&
                              c.threshold == shot);
        if (match && t.destinationIndex >= 0)
            return &layer.states[static_cast<std::size_t>(t.destinationIndex)];
    }
    return nullptr;
}

const char* NameOr(const std::string& name, const char* fallback) {
    return name.empty() ? fallback : name.c_str();
}

}  // namespace

bool ScriptedBatsman::ParseStyle(const std::string& text, Style& style) {
    if (text == "perfect" || text == "early" || text == "random") {
        style = Style(text == "perfect" ? Mode::Perfect : text == "early" ? Mode::Early : Mode::Random);
        return true;
    }
    const std::string prefix = "human:";
    if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size()) return false;
    const std::string number = text.substr(prefix.size());
    char* end = nullptr;
    float sigma = std::strtof(number.c_str(), &end);
    if (end != number.c_str() + number.size() || !(sigma >= 0) || sigma > 1000) return false;
    style = Style(Mode::Human, sigma);
    return true;
}

std::string ScriptedBatsman::StyleName(const Style& style) {
    switch (style.mode) {
        case Mode::Perfect:
            return "perfect";
        case Mode::Early:
            return "early";
        case Mode::Human: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "human:%g", static_cast<double>(style.sigmaMs));
            return buf;
        }
        case Mode::Random:
            break;
    }
    return "random";
}

ScriptedBatsman::ScriptedBatsman(Style style, std::uint32_t seed, std::ostream* ballByBall)
    : style_(style), rng_(seed), out_(ballByBall) {
    // The deliveries after the prepared sequence come from the match's own generator.
    Velloran::Bastrow::Util::Seed(seed);
    connections_ += PlayerController::OnShotStateChanged.Subscribe([this](ShotState s) {
        if (!inDelivery_ || shot_ >= 0) return;
        shot_ = s == ShotState::PerfectShot ? 1 : 0;
        if (Ball::_instance) hitAngle_ = Ball::_instance->hitAngle;
        if (shot_ == 1)
            ++tally_.perfect;
        else
            ++tally_.early;
    });
    connections_ += GameManager::OnGameStateChanged.Subscribe([this](GameManager::GameState s) {
        if (s == GameManager::GameState::GameOver) gameOver_ = true;
    });
    // A scene load ends whatever delivery was being watched (and the objects it used).
    connections_ += engine::SceneManager::sceneLoaded.Subscribe([this](const std::string&) {
        inDelivery_ = false;
        batsman_ = nullptr;
        input_ = nullptr;
    });
    connections_ += Ball::OnDelivery.Subscribe([this](int type, int speed) {
        inDelivery_ = true;
        planned_ = false;
        tapped_ = false;
        shot_ = -1;
        typeId_ = type;
        speedId_ = speed;
        totalAtRelease_ = DataManager::instance ? DataManager::instance->TotalScore : 0;
        ++tally_.balls;
        // The batsman at the crease and the tap element, looked up once per ball.
        batsman_ = engine::FindFirst<PlayerController>();
        input_ = engine::FindFirst<InputHandler>();
    });
}

ScriptedBatsman::~ScriptedBatsman() {
    if (hook_) engine::Application::RemoveHook(hook_);
}

void ScriptedBatsman::Install() {
    if (hook_ && engine::Application::HasHook(hook_)) return;
    hook_ = engine::Application::AddHook(engine::FrameStage::Input, [this] { Step(); });
}

float ScriptedBatsman::ChooseError() {
    switch (style_.mode) {
        case Mode::Perfect:
        case Mode::Early:
            return 0;
        case Mode::Human:
            return std::normal_distribution<float>(0, style_.sigmaMs / 1000)(rng_);
        case Mode::Random:
            break;
    }
    // Now and then no swing at all; otherwise anything from a swing that is over before the
    // ball arrives to a late poke.
    if (std::uniform_int_distribution<int>(0, 9)(rng_) == 0) return std::numeric_limits<float>::quiet_NaN();
    return std::uniform_real_distribution<float>(-0.05f, 0.4f)(rng_);
}

void ScriptedBatsman::Step() {
    if (!picked_) PickBatsman();
    if (Ball* ball = Ball::_instance) Watch(*ball);
}

void ScriptedBatsman::PickBatsman() {
    auto* panel = Velloran::Bastrow::CharacterSelectionPanel::Instance;
    if (!panel || panel->IsDestroyed() || !panel->sceneObject().IsActiveInScene()) {
        // A continued innings has no selection: the batsman is already chosen.
        if (GameManager::StartGame()) picked_ = true;
        return;
    }
    engine::ui::Button* choice =
        std::uniform_int_distribution<int>(0, 1)(rng_) == 0 ? panel->batsmanOne : panel->batsmanTwo;
    if (!choice) choice = panel->batsmanOne ? panel->batsmanOne : panel->batsmanTwo;
    if (!choice) return;
    choice->Press();
    picked_ = true;
}

int ScriptedBatsman::FramesToContact(const Ball& ball, const PlayerController& batsman, float frameSeconds,
                                     int limit) {
    const engine::Rect box = batsman.BatBox();
    const float radius = ArrivalRadius(ball);
    return FollowPath(ball, frameSeconds, limit, [&](engine::Vector3, engine::Vector3 to) {
        return engine::ContactTime::CircleTouchesBox({to.x, to.y}, radius, box);
    });
}

float ScriptedBatsman::SecondsToContact(const Ball& ball, const PlayerController& batsman) {
    const engine::Rect box = batsman.BatBox();
    const float radius = ArrivalRadius(ball);
    constexpr float kFrame = 1.0f / 60.0f;
    float within = 0;  // share of the last frame's move before the first touch
    int k = FollowPath(ball, kFrame, 600, [&](engine::Vector3 from, engine::Vector3 to) {
        if (!engine::ContactTime::CircleTouchesBox({to.x, to.y}, radius, box)) return false;
        // Within the frame the ball moves in a straight line: find where it first touched.
        float lo = 0, hi = 1;
        for (int i = 0; i < 24; ++i) {
            float mid = (lo + hi) / 2;
            engine::Vector3 p = engine::Vector3::Lerp(from, to, mid);
            (engine::ContactTime::CircleTouchesBox({p.x, p.y}, radius, box) ? hi : lo) = mid;
        }
        within = hi;
        return true;
    });
    if (k < 0) return -1;
    if (k == 0) return 0;
    return (static_cast<float>(k - 1) + within) * kFrame;
}

ScriptedBatsman::Swing ScriptedBatsman::SwingOf(const PlayerController& batsman, int shot) {
    Swing out;
    const engine::AnimatorState* state = SwingState(batsman, shot);
    if (!state || !state->clip) return out;
    const float speed = state->speed > 0 ? state->speed : 1;
    if (const engine::AnimationEvent* perfect = state->clip->FindEvent("ToggleShot")) {
        out.length = state->clip->length / speed;
        out.perfect = perfect->time / speed;
    }
    return out;
}

ScriptedBatsman::Window ScriptedBatsman::PerfectWindow(const Ball& ball, const PlayerController& batsman,
                                                       int shot) {
    Window none;
    const engine::AnimatorState* state = SwingState(batsman, shot);
    const Swing swing = SwingOf(batsman, shot);
    const float touch = SecondsToContact(ball, batsman);
    if (!state || !state->clip || swing.length <= 0 || touch < 0) return none;
    static PathAhead ahead;  // planning runs on the main thread only
    LookAhead(ball, 1.0f / 60.0f, 600, ahead);
    const PlayerController::BatShape shape = batsman.BatShapeOf(state->clip.get());
    const double rate = state->speed > 0 ? state->speed : 1;
    const float radius = ArrivalRadius(ball);
    // What a swing started at T does: -1 over before the ball came, 1 perfect, 0 early (or the
    // ball was gone).
    auto outcome = [&](double T) {
        const auto box = [&](double t) {
            return batsman.BatBoxAt(shape, static_cast<float>((t - T) * rate));
        };
        // By reference: the path is not copied and nothing is allocated for each try.
        auto met = engine::ContactTime::First(std::cref(box), std::cref(ahead), radius, std::max(T, 0.0),
                                              T + static_cast<double>(swing.length));
        if (!met) return T < static_cast<double>(touch) ? -1 : 0;
        return *met >= T + static_cast<double>(swing.perfect) ? 1 : 0;
    };
    // Taps run from too early through perfect to early: find the two edges.
    auto edge = [&](double lo, double hi, int below) {  // outcome(lo) == below != outcome(hi)
        while (hi - lo > 1e-5) {
            const double mid = (lo + hi) / 2;
            (outcome(mid) == below ? lo : hi) = mid;
        }
        return (lo + hi) / 2;
    };
    const double last = static_cast<double>(touch - swing.perfect) - 1e-4;  // perfect when any is
    if (outcome(last) != 1) return none;
    const double first = static_cast<double>(touch) - 2;
    if (outcome(first) != -1) return none;
    Window w;
    w.from = static_cast<float>(edge(first, last, -1));
    w.to = static_cast<float>(edge(last, static_cast<double>(touch), 1));
    return w;
}

double ScriptedBatsman::TapAt(int shot, double now) {
    const std::size_t k = shot >= 0 && shot < 7 ? static_cast<std::size_t>(shot) : 0;
    const Swing swing = SwingOf(*batsman_, shot);
    switch (style_.mode) {
        case Mode::Early:
            return contactAt_ - static_cast<double>(EarlyLead(swing));
        case Mode::Random:
            return contactAt_ - static_cast<double>(error_);
        case Mode::Perfect:
        case Mode::Human:
            break;
    }
    if (!haveWindow_[k] && Ball::_instance) {
        // Worked out once a ball, from where it was when it was first seen.
        if (now == plannedAt_) windows_[k] = PerfectWindow(*Ball::_instance, *batsman_, shot);
        haveWindow_[k] = now == plannedAt_;
    }
    const Window& w = windows_[k];
    // No perfect tap for this swing: as late as it would still meet the ball in its swing.
    const double ideal = haveWindow_[k] && !w.empty()
                             ? plannedAt_ + static_cast<double>(w.middle())
                             : contactAt_ - static_cast<double>(swing.perfect + swing.length) / 2;
    return ideal + static_cast<double>(error_);  // a late tap is positive
}

void ScriptedBatsman::Watch(Ball& ball) {
    if (!inDelivery_) return;
    if (ball.positionIndex == 0 && !ball.isBowling) {
        BallSettled(ball);
        return;
    }
    if (tapped_ || ball.hasCollided || !batsman_) return;
    // The match as the last frame left it: positions and poses are from its end.
    const double now = engine::Time::time() - static_cast<double>(engine::Time::frameTime());
    if (!planned_) {
        float toContact = SecondsToContact(ball, *batsman_);
        if (toContact < 0) return;
        planned_ = true;
        error_ = ChooseError();
        if (std::isnan(error_)) {
            tapped_ = true;  // no swing for this ball
            return;
        }
        contactAt_ = now + static_cast<double>(toContact);
        plannedAt_ = now;
        for (int k = 1; k <= 6; ++k) {
            haveWindow_[k] = false;
            TapAt(k, now);  // the windows, from where the ball is now
        }
    }
    // Timed for the swing the marker picks now, as a player watching it would; a tap lands
    // on the frame that starts nearest to it, as a finger's does.
    const int shot = batsman_->getPlayerAnimationIndex();
    const double tapAt = TapAt(shot, now);
    if (now + static_cast<double>(engine::Time::frameTime()) / 2 < tapAt) return;
    if (shot >= 1 && shot <= 6 && haveWindow_[shot] && !windows_[shot].empty()) {
        const auto speed = static_cast<std::size_t>(std::clamp(speedId_, 0, 2));
        tally_.windowSum[speed] += static_cast<double>(windows_[shot].width());
        ++tally_.windows[speed];
    }
    // Taps go the way a finger's do: through the full-screen tap element.
    if (input_)
        input_->OnPointerClick();
    else
        InputHandler::OnTap.Raise();
    tapped_ = true;
}

void ScriptedBatsman::BallSettled(const Ball& ball) {
    inDelivery_ = false;
    ++settled_;
    const int total = DataManager::instance ? DataManager::instance->TotalScore : totalAtRelease_;
    const int runs = total - totalAtRelease_;
    // An out is the only thing that clears StartGame, or leaves IsPlayerOut for the camera.
    const bool out = GameManager::IsPlayerOut() || !GameManager::StartGame();
    if (out && !tally_.ended) tally_.ended = shot_ >= 0 ? "caught" : "bowled";
    if (!out_) return;

    const char* type = static_cast<std::size_t>(typeId_) < ball.ballType.size()
                           ? NameOr(ball.ballType[static_cast<std::size_t>(typeId_)].type, "?")
                           : "?";
    const char* speed = static_cast<std::size_t>(speedId_) < ball.ballSpeed.size()
                            ? NameOr(ball.ballSpeed[static_cast<std::size_t>(speedId_)].type, "?")
                            : "?";
    char runsText[24];
    if (out)
        std::snprintf(runsText, sizeof runsText, "CAUGHT");
    else
        std::snprintf(runsText, sizeof runsText, runs == 1 ? "%d run" : "%d runs", runs);
    char line[200];
    if (shot_ < 0) {
        std::snprintf(line, sizeof line, "ball %d: %s %s, not played, %s, total %d", settled_, type, speed,
                      out ? "BOWLED" : "no run", total);
    } else {
        std::snprintf(line, sizeof line, "ball %d: %s %s, %s shot at %.0f deg, %s, total %d", settled_, type,
                      speed, shot_ == 1 ? "perfect" : "early", static_cast<double>(hitAngle_), runsText,
                      total);
    }
    *out_ << line << '\n';
    out_->flush();
}

void ScriptedBatsman::Refresh() {
    if (const DataManager* dm = DataManager::instance) {
        tally_.total = dm->TotalScore;
        tally_.ones = dm->num1Run;
        tally_.twos = dm->num2Runs;
        tally_.threes = dm->num3Runs;
        tally_.fours = dm->num4Runs;
        tally_.sixes = dm->num6Runs;
    }
    tally_.frames = engine::Time::frameCount();
}

const ScriptedBatsman::Tally& ScriptedBatsman::tally() {
    Refresh();
    return tally_;
}

std::string ScriptedBatsman::ReportJson() {
    const Tally& t = tally();
    char json[400];
    std::snprintf(
        json, sizeof json,
        "{\"balls\":%d,\"total\":%d,\"ones\":%d,\"twos\":%d,\"threes\":%d,\"fours\":%d,\"sixes\":%d,"
        "\"perfect\":%d,\"early\":%d,\"ended\":%s%s%s,\"frames\":%ld}",
        t.balls, t.total, t.ones, t.twos, t.threes, t.fours, t.sixes, t.perfect, t.early, t.ended ? "\"" : "",
        t.ended ? t.ended : "null", t.ended ? "\"" : "", t.frames);
    return json;
}

}  // namespace app
