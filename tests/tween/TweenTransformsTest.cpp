/*
 * Runs transform tweens on real scene objects and compares the objects' positions, angles and
 * scales with values worked out by hand. A test sets the tween's fields, calls Begin and moves
 * time on with Step, where one step is an eighth of a second. The default curve passes through 0.5
 * at half time, so a value half way through a run is the plain average of start and end. Rotations
 * also depend on order: the creation step already adjusts the start angles, so the vectors must be
 * set while a SceneBatch is open. The later tests cover the one-time default vector and the
 * editing commands, which need no running tween.
 */
#include <cmath>
#include <string>

#include "TweenFixture.h"
#include "engine/SceneBatch.h"
#include "engine/Transform.h"
#include "tween/TweenTransforms.h"

using namespace Velloran::Bastrow;
using engine::Vector3;
using Prop = TweenTransforms::TransformTypes;

namespace {

class TweenTransformsTest : public tweentest::TweenFixture {
protected:
    // Returns a local rotation tween whose creation step has already run, so startingVector may
    // differ from the start passed in. The run lasts half a second: two steps reach the middle and
    // four the end.
    TweenTransforms* MakeRotation(Vector3 start, Vector3 end, bool ignoreRebalance = false) {
        // Scene settings are in place before the creation step, as a scene load does.
        engine::SceneBatch batch;
        // Make has to come after the batch is opened; otherwise the creation step would rebalance
        // the default vectors and miss the ones set below.
        auto* t = Make<TweenTransforms>();
        t->TweenTransformProperty = Prop::LocalRotation;
        t->startingVector = start;
        t->endVector = end;
        t->ignoreRebalance = ignoreRebalance;
        t->duration = 0.5f;
        batch.End();
        return t;
    }
};

}  // namespace

TEST_F(TweenTransformsTest, APositionTweenIsHalfWayAfterHalfItsTimeAndEndsExactly) {
    auto* t = Make<TweenTransforms>();
    t->startingVector = {0, 0, 0};
    t->endVector = {0, 1, 0};
    t->duration = 2;
    t->Begin();
    // Eight steps are one second of the two.
    Step(8);
    EXPECT_EQ(t->transform().position(), Vector3(0, 0.5f, 0));
    Step(8);
    EXPECT_TRUE(t->isDone);
    EXPECT_EQ(t->transform().position(), Vector3(0, 1, 0));
}

TEST_F(TweenTransformsTest, EachPropertyReceivesTheValue) {
    struct Case {
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        Prop prop;
        Vector3 (*read)(const engine::Transform&);
    };
    const Case cases[] = {
        {Prop::Position, [](const engine::Transform& t) { return t.position(); }},
        {Prop::Rotation, [](const engine::Transform& t) { return t.eulerAngles(); }},
        {Prop::Scale, [](const engine::Transform& t) { return t.localScale(); }},
        {Prop::LocalPosition, [](const engine::Transform& t) { return t.localPosition(); }},
        {Prop::LocalRotation, [](const engine::Transform& t) { return t.localEulerAngles(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("property " + std::to_string(static_cast<int>(c.prop)));
        // Each case gets a fresh scene, so that no tween or parent from the case before is stepped
        // along with it.
        ResetEngine();
        // A moved, turned parent makes world and local values differ.
        auto* parent = engine::SceneObject::Create("Parent");
        parent->transform().SetLocalPosition({10, 0, 0});
        parent->transform().SetLocalEulerAngles({0, 0, 90});
        auto* child = engine::SceneObject::Create("Child", &parent->transform());
        auto* t = child->AddComponent<TweenTransforms>();
        t->TweenTransformProperty = c.prop;
        t->startingVector = {0, 0, 0};
        t->endVector = {0, 0, 40};
        t->duration = 0.5f;
        t->Begin();
        Step(2);
        // Angles read back in [0, 360): compare them (and the rest) modulo a full turn.
        auto off = [](float a, float b) { return std::remainder(a - b, 360.0f); };
        Vector3 mid = c.read(child->transform());
        EXPECT_NEAR(off(mid.x, 0), 0, 1e-3f);
        EXPECT_NEAR(off(mid.y, 0), 0, 1e-3f);
        EXPECT_NEAR(off(mid.z, 20), 0, 1e-3f);
        Step(2);
        Vector3 end = c.read(child->transform());
        EXPECT_NEAR(off(end.z, 40), 0, 1e-3f);
        // Exact on purpose: ReadTransformProperty must read the same property that the tween
        // writes, so both reads give the same float.
        EXPECT_EQ(t->ReadTransformProperty().z, end.z);
    }
}

// Rebalancing moves the start by one full turn when the two angles are more than 180 apart, and
// leaves the end alone. From 350 to 10 the start becomes -10 and the middle 0; from 10 to 350 it
// becomes 370 and the middle 360. From 100 to 10 is only 90 apart and stays. With ignoreRebalance,
// 350 to 10 goes the long way through 180.
TEST_F(TweenTransformsTest, RotationsAreRebalancedToTurnTheShorterWay) {
    struct Case {
        float start, end;
        bool ignore;
        float rebalancedStart;
        float midway;  // local z half way through the run
    };
    const Case cases[] = {
        {350, 10, false, -10, 0},  {10, 350, false, 370, 360},   {350, 10, true, 350, 180},
        {100, 10, false, 100, 55}, {-170, 170, false, 190, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.end));
        ResetEngine();
        auto* t = MakeRotation({0, 0, c.start}, {0, 0, c.end}, c.ignore);
        EXPECT_EQ(t->startingVector.z, c.rebalancedStart);  // at creation
        t->Begin();
        EXPECT_EQ(t->startingVector.z, c.rebalancedStart);  // Begin rebalances again: no further change
        Step(2);
        // The local angle is expected back just as it was written, so the 10 to 350 case reads 360
        // here and not 0.
        EXPECT_FLOAT_EQ(t->transform().localEulerAngles().z, c.midway);
        Step(2);
        EXPECT_FLOAT_EQ(t->transform().localEulerAngles().z, c.end);
    }
}

TEST_F(TweenTransformsTest, RebalancingWorksPerAxisAndOnlyForRotations) {
    auto* t = MakeRotation({350, 20, 200}, {10, 300, 10});
    // The three axes are handled on their own: 350 to 10 lowers the start by a turn, 20 to 300
    // raises it, and 200 to 10 is 190 apart, just over the limit, so it drops to -160.
    EXPECT_EQ(t->startingVector, Vector3(-10, 380, -160));

    engine::SceneBatch batch;
    auto* pos = Make<TweenTransforms>();
    // The same numbers that move a rotation's start, here on a tween left at its default property,
    // a position. They must survive both the creation step and Begin.
    pos->startingVector = {350, 0, 0};
    pos->endVector = {10, 0, 0};
    batch.End();
    pos->Begin();
    EXPECT_EQ(pos->startingVector.x, 350);

    auto* world = MakeRotation({0, 0, 350}, {0, 0, 10});
    world->TweenTransformProperty = Prop::Rotation;
    // Puts back the 350 that creation had already turned into -10, so the check after Begin shows
    // that Begin rebalances by itself, and does so for world rotation too.
    world->startingVector = {0, 0, 350};
    world->Begin();
    EXPECT_EQ(world->startingVector.z, -10);
}

TEST_F(TweenTransformsTest, TheTwoVectorBeginDoesNotRebalance) {
    // Equal angles give the creation step nothing to adjust, so what follows comes from the
    // two-vector Begin alone.
    auto* t = MakeRotation({0, 0, 0}, {0, 0, 0});
    t->Begin({0, 0, 350}, {0, 0, 10});
    EXPECT_EQ(t->startingVector.z, 350);
    Step(2);
    // With the start left at 350 the turn goes down through 180; a rebalanced start of -10 would
    // give 0 here.
    EXPECT_FLOAT_EQ(t->transform().localEulerAngles().z, 180);
}

TEST_F(TweenTransformsTest, AStartRebalancedToExactly360NudgesTheObjectsAngle) {
    // 0 and 270 are more than 180 apart, so the start gains a turn and lands on exactly 360. That
    // one value makes the creation step write 359.99 to the object, before any Begin.
    auto* t = MakeRotation({0, 0, 0}, {0, 0, 270});
    EXPECT_EQ(t->startingVector.z, 360);  // the vector itself is left at 360
    EXPECT_EQ(t->transform().localEulerAngles().z, 359.99f);

    // Only one turn is taken off, so 720 becomes 360 although it is still 350 away from the end.
    // The nudge touches just the axis that landed on 360.
    auto* y = MakeRotation({0, 720, 0}, {0, 10, 0});
    EXPECT_EQ(y->startingVector.y, 360);
    EXPECT_EQ(y->transform().localEulerAngles(), Vector3(0, 359.99f, 0));
}

TEST_F(TweenTransformsTest, TheDefaultVectorTakesOverAtTheFirstCompletion) {
    auto* t = Make<TweenTransforms>();
    t->useDefaultVector = true;
    t->defaultVector = {0, -1, 0};
    t->startingVector = {0, 5, 0};
    t->endVector = {0, 1, 0};
    t->duration = 0.5f;
    t->Begin();  // idle: the scene's start value is kept
    EXPECT_EQ(t->startingVector, Vector3(0, 5, 0));
    Step(1);
    // A quarter of the run gives 5 - 4 * 0.15625 = 4.375. Had the default vector been in use
    // already, y would be below 0.
    EXPECT_GT(t->transform().position().y, 4);
    Step(3);
    EXPECT_TRUE(t->isDone);
    EXPECT_EQ(t->transform().position(), Vector3(0, 1, 0));
    // The swap comes with the completion and leaves the object on the end vector; it only changes
    // where the next run starts.
    EXPECT_EQ(t->startingVector, Vector3(0, -1, 0));
    EXPECT_TRUE(t->defaultVectorSet);

    // Once only: a new start value survives later runs.
    t->startingVector = {0, 3, 0};
    t->Reset();
    t->Begin();
    Step(4);
    EXPECT_EQ(t->startingVector, Vector3(0, 3, 0));
}

TEST_F(TweenTransformsTest, TheDefaultVectorTakesOverOnARestartWhilePlaying) {
    auto* t = Make<TweenTransforms>();
    t->useDefaultVector = true;
    t->defaultVector = {0, -1, 0};
    t->startingVector = {0, 5, 0};
    t->endVector = {0, 1, 0};
    t->duration = 0.5f;
    t->Begin();
    Step(1);
    // The tween is still playing, and that is what makes this Begin swap in the default vector,
    // unlike the first one.
    t->Begin();
    EXPECT_EQ(t->startingVector, Vector3(0, -1, 0));
    EXPECT_TRUE(t->defaultVectorSet);
    Step(2);
    // Half way from -1 to 1. This also shows that Begin restarted the clock: counted on from the
    // first step, the tween would be three quarters through, at 0.6875.
    EXPECT_EQ(t->transform().position(), Vector3(0, 0, 0));
}

TEST_F(TweenTransformsTest, ADefaultVectorEqualToTheStartIsNotMarkedUsedAtCompletion) {
    auto* t = Make<TweenTransforms>();
    t->useDefaultVector = true;
    t->defaultVector = {0, 2, 0};
    t->startingVector = {0, 2, 0};
    t->endVector = {0, 1, 0};
    t->Begin();
    // No duration is set, so the test relies on the default one fitting into these four steps,
    // half a second.
    Step(4);
    // The flag marks an actual replacement. With both vectors equal there was nothing to replace,
    // so the one use is still to come.
    EXPECT_FALSE(t->defaultVectorSet);
    // So a later restart while playing still puts it back in place.
    t->startingVector = {0, 7, 0};
    t->Reset();
    t->Begin();
    Step(1);
    t->Begin();
    EXPECT_EQ(t->startingVector, Vector3(0, 2, 0));
    EXPECT_TRUE(t->defaultVectorSet);
}

TEST_F(TweenTransformsTest, EditingCommandsCopyThePropertyOrWriteAVectorOnce) {
    using Copy = TweenTransforms::CopyTransforms;
    using Set = TweenTransforms::SetTransforms;
    for (Prop prop :
         {Prop::Position, Prop::Rotation, Prop::Scale, Prop::LocalPosition, Prop::LocalRotation}) {
        SCOPED_TRACE("property " + std::to_string(static_cast<int>(prop)));
        ResetEngine();
        auto* t = Make<TweenTransforms>();
        t->TweenTransformProperty = prop;
        // Three different numbers, so each check below tells which vector was read or written.
        t->startingVector = {0, 0, 10};
        t->endVector = {0, 0, 20};
        t->defaultVector = {0, 0, 30};

        t->SetTransformTo = Set::EndingVector;
        t->ApplyEditingCommands();
        // A command clears itself once it is carried out; otherwise the next call would write the
        // vector again.
        EXPECT_EQ(t->SetTransformTo, Set::None);
        EXPECT_NEAR(t->ReadTransformProperty().z, 20, 1e-4f);

        t->CopyTransformTo = Copy::StartingVector;
        t->ApplyEditingCommands();
        EXPECT_EQ(t->CopyTransformTo, Copy::None);
        EXPECT_NEAR(t->startingVector.z, 20, 1e-4f);
        t->CopyTransformTo = Copy::DefaultVector;
        t->ApplyEditingCommands();
        EXPECT_NEAR(t->defaultVector.z, 20, 1e-4f);

        t->SetTransformTo = Set::DefaultVector;
        t->defaultVector = {0, 0, 5};
        t->ApplyEditingCommands();
        t->CopyTransformTo = Copy::EndingVector;
        t->ApplyEditingCommands();
        // The 5 went from the default vector to the object and from there to the end vector, which
        // held 20 until now.
        EXPECT_NEAR(t->endVector.z, 5, 1e-4f);

        // With no command nothing moves.
        t->SetTransformTo = Set::StartingVector;
        t->ApplyEditingCommands();
        const Vector3 before = t->ReadTransformProperty();
        t->startingVector = {0, 0, 77};
        t->ApplyEditingCommands();
        // The start vector is now 77 but the command was used up by the call before, so the object
        // must stay exactly where it was.
        EXPECT_EQ(t->ReadTransformProperty(), before);
    }
}

TEST_F(TweenTransformsTest, ACopyIsTakenBeforeASetInTheSameStep) {
    auto* t = Make<TweenTransforms>();
    t->transform().SetPosition({1, 2, 3});
    t->startingVector = {9, 9, 9};
    t->CopyTransformTo = TweenTransforms::CopyTransforms::EndingVector;
    t->SetTransformTo = TweenTransforms::SetTransforms::StartingVector;
    t->ApplyEditingCommands();
    // The end vector gets the position from before the set. In the other order it would hold (9,
    // 9, 9) and the old position would be lost.
    EXPECT_EQ(t->endVector, Vector3(1, 2, 3));
    EXPECT_EQ(t->transform().position(), Vector3(9, 9, 9));
}
