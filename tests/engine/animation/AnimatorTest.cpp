/*
 * Drives an Animator frame by frame through a small hand-built controller and checks which state
 * it is in, which clip events fire in which frame, and how curves pose objects. The fixture builds
 * and links the controller, then gives it to the animator; a probe component on the same object
 * receives events by registered method name and appends them to one shared list of calls. Tests
 * that need another clip, a loop or an extra transition copy the controller, alter Swing in the
 * copy and set it before Play. Steps of an eighth of a second let the expected frame numbers be
 * worked out by hand.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Lives outside the fixture so that the probe can write to it without a pointer to the test. SetUp
// must clear it, or calls from an earlier test in the same process would show up in the next one.
std::vector<std::string> g_calls;

// Receives animation events by registered name and writes "<name>@<frame>".
class EventProbe : public Component {
public:
    // When set, Mid calls Play on this animator from inside the event, while the animator is still
    // in its own update.
    Animator* playOnMid = nullptr;
    // When set, Mid deactivates the probe's own object, again in the middle of the animator's
    // update.
    bool vanishOnMid = false;
    void Begin() { Note("Begin"); }
    void Mid() {
        Note("Mid");
        if (vanishOnMid) sceneObject().SetActive(false);
        if (playOnMid) playOnMid->Play("Idle");
    }
    void End() { Note("End"); }
    void Release() { Note("Release"); }

private:
    // The frame number lets one comparison check both the order of the calls and when they came,
    // as in "Mid@4".
    void Note(const char* what) {
        g_calls.push_back(std::string(what) + "@" + std::to_string(Time::frameCount()));
    }
};

using Lines = std::vector<std::string>;

std::shared_ptr<AnimationClip> Clip(std::string name, float length) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    return c;
}

// With no conditions given, the transition has only its exit time to wait for, which the caller
// sets afterwards.
AnimatorStateTransition To(std::string state, std::vector<AnimatorCondition> conditions = {}) {
    AnimatorStateTransition t;
    t.destination = std::move(state);
    t.conditions = std::move(conditions);
    return t;
}

AnimatorCondition Trigger(std::string name) {
    return {std::move(name), AnimatorConditionMode::If, 0, -1};
}
AnimatorCondition Int(std::string name, AnimatorConditionMode mode, int value) {
    return {std::move(name), mode, value, -1};
}

// Idle (default, empty, holds) and Swing (1 s, events at 0, 0.5 and 1; back to Idle at its end),
// Bowl on the trigger "Bowl" (0.5 s, "Release" at 0.25), Shot-driven swings from any state.
std::shared_ptr<AnimatorController> Controller() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Test";
    c->parameters = {{"Bowl", AnimatorControllerParameterType::Trigger, 0},
                     {"Shot", AnimatorControllerParameterType::Int, 0}};
    auto swing = Clip("Swing", 1.0f);
    // Events are added out of time order on purpose of coverage: the tests expect Begin, Mid, End,
    // so firing must follow the times and not the order of insertion.
    swing->AddEvent(1.0f, "End");
    swing->AddEvent(0.0f, "Begin");
    swing->AddEvent(0.5f, "Mid");
    auto bowl = Clip("Bowl", 0.5f);
    bowl->AddEvent(0.25f, "Release");

    AnimatorControllerLayer layer;
    layer.name = "Base Layer";
    layer.defaultState = "Idle";
    AnimatorState idle;
    idle.name = "Idle";
    // Only Idle has this transition, so the Bowl trigger is not a way out of a swing.
    idle.transitions.push_back(To("Bowl", {Trigger("Bowl")}));
    AnimatorState swingState;
    swingState.name = "Swing";
    swingState.clip = swing;
    AnimatorState bowlState;
    bowlState.name = "Bowl";
    bowlState.clip = bowl;
    // The order matters: several tests reach Swing as states[1]. The any-state targets are
    // appended after these three.
    layer.states = {idle, swingState, bowlState};
    // The three ranges do not overlap (exactly 4, above 10, below 0), so at most one any-state
    // transition matches a value and their order is irrelevant. Shot's initial 0 matches none of
    // them.
    for (auto [mode, value, target] : {std::tuple{AnimatorConditionMode::Equals, 4, "Shot4"},
                                       std::tuple{AnimatorConditionMode::Greater, 10, "ShotHigh"},
                                       std::tuple{AnimatorConditionMode::Less, 0, "ShotNegative"}}) {
        AnimatorState s;
        s.name = target;
        s.clip = Clip(target, 0.25f);
        // Without this reset Shot would still hold 4 when the clip ends, and the any-state
        // condition would match again.
        s.onEnter.push_back({"Shot", 0, -1});  // the request is used up by the swing it starts
        layer.states.push_back(s);
        layer.anyStateTransitions.push_back(To(target, {Int("Shot", mode, value)}));
    }
    // The layer is copied here, so it has to be complete before this line.
    c->layers.push_back(layer);
    return c;
}

class AnimatorTest : public testsupport::EngineFixture {
protected:
    // The methods are registered by name before anything plays, because the clips know them only
    // as strings such as "Begin".
    void SetUp() override {
        EngineFixture::SetUp();
        g_calls.clear();
        ComponentRegistry::Register<EventProbe>("EventProbe");
        // The four member pointers have the same type, which lets the pairs form one list to loop
        // over.
        for (auto [name, fn] :
             {std::pair{"Begin", &EventProbe::Begin}, std::pair{"Mid", &EventProbe::Mid},
              std::pair{"End", &EventProbe::End}, std::pair{"Release", &EventProbe::Release}})
            ComponentRegistry::RegisterMethod<EventProbe>("EventProbe", name, fn);
        object = SceneObject::Create("Bowler");
        probe = object->AddComponent<EventProbe>();
        animator = object->AddComponent<Animator>();
        auto c = Controller();
        // Each problem that linking returns becomes its own non-fatal failure, so a badly built
        // controller shows its complete list of problems.
        for (const auto& p : c->Link()) ADD_FAILURE() << p;
        animator->SetController(c);
    }
    // Returns its own copy of the name, so callers do not depend on the temporary state info.
    std::string State() const { return std::string(animator->GetCurrentAnimatorStateInfo(0).name); }

    SceneObject* object = nullptr;
    EventProbe* probe = nullptr;
    Animator* animator = nullptr;
};

constexpr double kEighth = 0.125;  // exact in binary, so event times are met exactly

}  // namespace

TEST_F(AnimatorTest, EventsFireOnceAtTheirTimesIncludingStartAndEnd) {
    animator->Play("Swing");
    EXPECT_EQ(State(), "Swing");
    // Twelve frames make 1.5 s, four frames more than the clip needs, so a second End or a restart
    // would be seen.
    Frames(12, kEighth);
    // Frame 1 enters at 0 and reaches 0.125; 0.5 is reached in frame 4 and 1.0 in frame 8.
    EXPECT_EQ(g_calls, (Lines{"Begin@1", "Mid@4", "End@8"}));
    EXPECT_EQ(State(), "Idle");  // back to the default when the clip ended
}

TEST_F(AnimatorTest, NothingAdvancesOrFiresWhilePaused) {
    animator->Play("Swing");
    Frames(3, kEighth);  // at 0.375
    Time::SetTimeScale(0);
    Frames(20, kEighth);
    EXPECT_EQ(g_calls, (Lines{"Begin@1"}));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.375f);
    Time::SetTimeScale(1);
    Frame(kEighth);
    // The frame count goes on during the pause: 3 frames before it and 20 in it, so the next one
    // is frame 24, and it brings the clip from 0.375 to 0.5.
    EXPECT_EQ(g_calls, (Lines{"Begin@1", "Mid@24"}));
}

TEST_F(AnimatorTest, OneLongFrameFiresEveryCrossedEventOnceInOrder) {
    animator->Play("Swing");
    Time::SetTimeScale(4);
    Frame(0.3);  // 1.2 s of animation in one update
    EXPECT_EQ(g_calls, (Lines{"Begin@1", "Mid@1", "End@1"}));
    // These frames pass in Idle, which has no clip, so the count must stay at three.
    Frames(5, 0.3);
    EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(AnimatorTest, ALoopingStateFiresItsEventsOncePerCycle) {
    // Works on a copy so that the change to the state is made before the animator is given the
    // controller.
    auto c = std::make_shared<AnimatorController>(*animator->controller());
    c->layers[0].states[1].loop = true;
    animator->SetController(c);
    animator->Play("Swing");
    Frames(20, kEighth);  // 2.5 s: starts at 0, 1 and 2
    // Where two cycles meet, one frame reports both the End of the old cycle and the Begin of the
    // new one: frame 8 lands on 1.0 and frame 16 on 2.0, with End first.
    EXPECT_EQ(g_calls,
              (Lines{"Begin@1", "Mid@4", "End@8", "Begin@8", "Mid@12", "End@16", "Begin@16", "Mid@20"}));
    EXPECT_EQ(State(), "Swing");
    // The normalized time of a loop keeps its whole cycles instead of wrapping to 0.5: 20 frames
    // of 0.125 s over a 1 s clip give 2.5.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5f);
}

TEST_F(AnimatorTest, ATriggerStartsItsStateOnceAndIsUsedUp) {
    Frames(2, kEighth);
    EXPECT_EQ(State(), "Idle");
    animator->SetTrigger("Bowl");
    Frame(kEighth);  // frame 3: enters Bowl at 0.125
    EXPECT_EQ(State(), "Bowl");
    // Frame 4 reaches 0.25 and fires Release, and frame 6 reaches the end at 0.5. The frames up to
    // 13 would bring a second Release if the trigger were still set.
    Frames(10, kEighth);
    EXPECT_EQ(g_calls, (Lines{"Release@4"}));
    EXPECT_EQ(State(), "Idle");
    animator->SetTrigger("Bowl");
    // Set and reset happen between two frames, so no update sees the trigger.
    animator->ResetTrigger("Bowl");
    Frames(4, kEighth);
    EXPECT_EQ(State(), "Idle");
}

struct ShotCase {
    int shot;
    const char* state;
};

class AnimatorShotTest : public AnimatorTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(AnimatorShotTest, IntegerConditionsPickTheState) {
    animator->SetInteger("Shot", GetParam().shot);
    Frame(kEighth);
    EXPECT_EQ(State(), GetParam().state);
}

// The values sit on both sides of each limit: 10 is not greater than 10, 0 is not less than 0, and
// 3 is not 4, so these three stay in Idle.
INSTANTIATE_TEST_SUITE_P(Conditions, AnimatorShotTest,
                         ::testing::Values(ShotCase{4, "Shot4"}, ShotCase{11, "ShotHigh"},
                                           ShotCase{10, "Idle"}, ShotCase{-1, "ShotNegative"},
                                           ShotCase{0, "Idle"}, ShotCase{3, "Idle"}));

TEST_F(AnimatorTest, AnIntegerRequestIsUsedUpByTheStateItStarts) {
    animator->SetInteger("Shot", 4);
    Frame(kEighth);
    EXPECT_EQ(State(), "Shot4");
    // Already 0 after the frame that entered the state, so the reset belongs to entering and does
    // not wait for the clip's end.
    EXPECT_EQ(animator->GetInteger("Shot"), 0);
    Frames(3, kEighth);  // the 0.25 s swing ends and does not start again
    EXPECT_EQ(State(), "Idle");
    animator->SetInteger("Shot", 4);  // a second tap swings again
    Frame(kEighth);
    EXPECT_EQ(State(), "Shot4");
}

TEST_F(AnimatorTest, ExitTimeTransitionsWaitForTheirMoment) {
    auto c = std::make_shared<AnimatorController>(*animator->controller());
    // No conditions, so time alone decides. The clip lasts 1 s, which makes 0.5 both its half and
    // 0.5 s.
    auto t = To("Bowl");
    t.hasExitTime = true;
    t.exitTime = 0.5f;
    c->layers[0].states[1].transitions.push_back(t);
    animator->SetController(c);
    animator->Play("Swing");
    Frames(4, kEighth);  // reaches 0.5 in frame 4
    EXPECT_EQ(State(), "Swing");
    // The update that reaches the exit time still ends in Swing and fires Mid; the next one makes
    // the change. Bowl's Release is not due yet in this frame.
    Frame(kEighth);
    EXPECT_EQ(State(), "Bowl");
    EXPECT_EQ(g_calls, (Lines{"Begin@1", "Mid@4"}));
}

TEST_F(AnimatorTest, StateInfoNamesTheStateAndItsLayer) {
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_TRUE(info.IsName("Base Layer.Idle"));
    EXPECT_FALSE(info.IsName("Swing"));
    EXPECT_FALSE(info.IsName("Base Layer"));
    EXPECT_EQ(animator->GetLayerIndex("Base Layer"), 0);
    EXPECT_EQ(animator->GetCurrentStateName("Base Layer"), "Idle");
    // An unknown layer name gives an empty string, and a layer index out of range gives an info
    // that does not match "Idle".
    EXPECT_EQ(animator->GetCurrentStateName("Nope"), "");
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(3).IsName("Idle"));
    LogCapture log;
    // Playing an unknown state is logged and leaves the current state as it was, which the last
    // check of this test confirms.
    animator->Play("Missing");
    EXPECT_TRUE(log.Contains("Missing"));
    animator->SetTrigger("Shot");  // an integer, not a trigger
    EXPECT_TRUE(log.Contains("SetTrigger"));
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, AnEventThatDeactivatesTheObjectEndsTheUpdate) {
    probe->vanishOnMid = true;
    animator->Play("Swing");
    Frames(12, kEighth);
    EXPECT_EQ(g_calls, (Lines{"Begin@1", "Mid@4"}));
    // The state is read without running a frame, so the return to Idle happens on activation
    // itself.
    object->SetActive(true);  // enabled again: starts over in the default state
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, AnEventThatPlaysAnotherStateTakesOver) {
    probe->playOnMid = animator;
    animator->Play("Swing");
    Frames(12, kEighth);
    // End is missing because Play("Idle") inside Mid replaces the swing, and the rest of its
    // events go with it.
    EXPECT_EQ(g_calls, (Lines{"Begin@1", "Mid@4"}));
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, CurvesPoseTheObjectAndItsChildren) {
    auto* child = SceneObject::Create("Arm", &object->transform());
    auto* renderer = child->AddComponent<SpriteRenderer>();
    auto* flag = SceneObject::Create("Flag", &object->transform());
    // Opacity has two targets here: the CanvasGroup's alpha on the object itself and the alpha of
    // the SpriteRenderer's color on Arm.
    auto* group = object->AddComponent<ui::CanvasGroup>();
    const Sprite* a = Sprites::Solid("test_pose_a", 4, 4);
    const Sprite* b = Sprites::Solid("test_pose_b", 4, 4);

    auto clip = Clip("Pose", 1.0f);
    // Paths are relative to the animated object, with "" for the object itself. The returned
    // pointer goes into the vector and holds only until the next curve is added, so it must be
    // used at once.
    auto curve = [&](std::string path, AnimatedProperty p, std::vector<Keyframe> keys) {
        AnimationCurve c;
        c.path = std::move(path);
        c.property = p;
        c.keys = std::move(keys);
        clip->curves.push_back(c);
        return &clip->curves.back();
    };
    curve("", AnimatedProperty::LocalPositionX, {{0, 0}, {1, 2}});
    curve("Arm", AnimatedProperty::LocalEulerAnglesZ, {{0, 0}, {1, 90}});
    curve("Arm", AnimatedProperty::Opacity, {{0, 1}, {1, 0}});
    curve("", AnimatedProperty::Opacity, {{0, 0.5f}});
    curve("Flag", AnimatedProperty::Active, {{0, 1}, {0.5f, 0}});
    // Both keys have the value 0; the sprite is chosen by the key's position in the list, so the
    // second name applies from 0.5 on.
    curve("Arm", AnimatedProperty::Sprite, {{0, 0}, {0.5f, 0}})->sprites = {"test_pose_a", "test_pose_b"};
    auto c = std::make_shared<AnimatorController>(*animator->controller());
    c->layers[0].states[1].clip = clip;
    animator->SetController(c);
    animator->Play("Swing");

    // A quarter of the way the linear curves give 2 * 0.25 = 0.5, 90 * 0.25 = 22.5 and 1 - 0.25 =
    // 0.75. The curve with one key holds its 0.5, and Active keeps its first key until the second
    // is reached.
    Frames(2, kEighth);  // at 0.25
    EXPECT_FLOAT_EQ(object->transform().localPosition().x, 0.5f);
    EXPECT_NEAR(child->transform().localEulerAngles().z, 22.5f, 1e-4);
    EXPECT_FLOAT_EQ(renderer->color().a, 0.75f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_TRUE(flag->IsActive());
    EXPECT_EQ(renderer->sprite(), a);
    Frames(3, kEighth);  // at 0.625
    EXPECT_FALSE(flag->IsActive());
    EXPECT_EQ(renderer->sprite(), b);
    Frames(3, kEighth);  // the end, 1.0: the last pose stays after returning to Idle
    EXPECT_FLOAT_EQ(object->transform().localPosition().x, 2.0f);
    EXPECT_EQ(State(), "Idle");
}

// A swing that reaches forward at its middle: the trigger's offset steps at 0.5 s and its
// height grows linearly; the physics sees each pose from its next step.
TEST_F(AnimatorTest, ColliderCurvesReshapeTheTriggerAndThePhysicsSeesIt) {
    class Touches : public Component {
    public:
        int entered = 0;
        void OnTriggerEnter(Collider2D&) override { ++entered; }
    };
    auto* box = object->AddComponent<BoxCollider2D>();
    box->SetIsTrigger(true);
    box->SetSize({1, 1});
    auto* touches = object->AddComponent<Touches>();
    auto* ball = SceneObject::Create("Ball");
    ball->transform().SetPosition({0, 2, 0});  // clear of the box until it reaches forward
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.1f);

    auto clip = Clip("Reach", 1.0f);
    auto curve = [&](AnimatedProperty p, std::vector<Keyframe> keys, bool constant) {
        AnimationCurve c;
        c.property = p;
        c.constant = constant;
        c.keys = std::move(keys);
        clip->curves.push_back(c);
    };
    // Constant, so it holds 0 until 0.5 s. A linear curve would already stand at 1.125 in the
    // check at 0.375.
    curve(AnimatedProperty::ColliderOffsetY, {{0, 0}, {0.5f, 1.5f}}, true);
    curve(AnimatedProperty::ColliderSizeY, {{0, 1}, {1, 2}}, false);
    curve(AnimatedProperty::ColliderOffsetX, {{0, 0.25f}}, false);
    curve(AnimatedProperty::ColliderSizeX, {{0, 0.5f}}, false);
    EXPECT_EQ(ParseAnimatedProperty("collider.offset.y"), AnimatedProperty::ColliderOffsetY);
    EXPECT_EQ(AnimatedPropertyName(AnimatedProperty::ColliderSizeX), "collider.size.x");
    // The address comparison works because no curve is added after this point; another push_back
    // could move the elements.
    ASSERT_EQ(clip->FindCurve("", AnimatedProperty::ColliderOffsetY), &clip->curves[0]);
    EXPECT_EQ(clip->FindCurve("Arm", AnimatedProperty::ColliderOffsetY), nullptr);
    auto c = std::make_shared<AnimatorController>(*animator->controller());
    c->layers[0].states[1].clip = clip;
    animator->SetController(c);
    animator->Play("Swing");

    Frames(3, kEighth);  // at 0.375: still back
    EXPECT_FLOAT_EQ(box->offset().y, 0);
    EXPECT_FLOAT_EQ(box->offset().x, 0.25f);
    EXPECT_FLOAT_EQ(box->size().x, 0.5f);
    EXPECT_FLOAT_EQ(box->size().y, 1.375f);
    EXPECT_EQ(touches->entered, 0);
    // The box is now 1.5 high around y = 1.5, so it spans 0.75 to 2.25 and covers the ball at y =
    // 2. Before this frame its top was below 0.7.
    Frame(kEighth);  // at 0.5 the reach steps forward; the step of this frame ran before the pose
    EXPECT_FLOAT_EQ(box->offset().y, 1.5f);
    EXPECT_EQ(touches->entered, 0);
    Frame(kEighth);
    EXPECT_EQ(touches->entered, 1);
    EXPECT_FLOAT_EQ(box->size().y, 1.625f);
}

TEST_F(AnimatorTest, AnEventWithoutAReceiverIsReportedOnce) {
    Destroy(probe);
    Frame(kEighth);
    LogCapture log;
    animator->Play("Swing");
    Frames(12, kEighth);
    auto lines = log.Lines();
    // Counts the lines that quote the event's name, so the reports for Begin and End do not add to
    // the number.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("\"Mid\"") != std::string::npos; }),
              1);
    EXPECT_TRUE(log.Contains("has no receiver"));
}
