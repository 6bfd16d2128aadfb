/*
 * Checks when trigger colliders report enter, stay and exit, and to whom. Zones (trigger boxes)
 * and balls (solid circles unless asked otherwise) each get a recorder that writes its reports
 * into the fixture's one log, and tests filter that log by object name. Each frame normally runs
 * one physics step, so the number of steps gives the number of reports. Changes to position,
 * layer, shape or activity are made between steps and show up in the next one.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

constexpr double kStep = 0.02;  // one physics step per frame

// Writes every report it receives as "<object>:<kind>:<other object>".
class Recorder : public Component {
public:
    // Must be set before the first step, because Add uses it without a check.
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider2D& other) override { Add("enter", other); }
    void OnTriggerStay(Collider2D& other) override { Add("stay", other); }
    void OnTriggerExit(Collider2D& other) override { Add("exit", other); }

private:
    void Add(const char* kind, Collider2D& other) {
        log->push_back(sceneObject().name() + ":" + kind + ":" + other.sceneObject().name());
    }
};

class TriggerTest : public testsupport::EngineFixture {
protected:
    // The layer matrix is static and outlives a test, so it is reset both before and after;
    // otherwise a pair ignored in one test would stay ignored in the next.
    void SetUp() override {
        EngineFixture::SetUp();
        Physics2D::ResetLayerCollisionMatrix();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Physics2D::ResetLayerCollisionMatrix();
    }

    SceneObject* Zone(const std::string& name, Vector3 at, Vector2 size = {1, 1}, int layer = 0) {
        auto* go = SceneObject::Create(name);
        go->SetLayer(layer);
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        go->AddComponent<Recorder>()->log = &log;
        return go;
    }
    // Solid by default: the zone being a trigger is enough for both objects to get reports.
    SceneObject* Ball(Vector3 at, int layer = 11, bool trigger = false) {
        auto* go = SceneObject::Create("Ball");
        go->SetLayer(layer);
        go->transform().SetPosition(at);
        auto* c = go->AddComponent<CircleCollider2D>();
        c->SetRadius(0.1f);
        c->SetIsTrigger(trigger);
        go->AddComponent<Recorder>()->log = &log;
        return go;
    }
    // Reports of one object only, without its name.
    std::vector<std::string> Of(const std::string& name) const {
        std::vector<std::string> out;
        // rfind from position 0 is a prefix test. The colon is part of the prefix, so "Ball" would
        // not match an object called "Ball2".
        for (const auto& l : log)
            if (l.rfind(name + ":", 0) == 0) out.push_back(l.substr(name.size() + 1));
        return out;
    }
    static void Steps(int n) { Frames(n, kStep); }

    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(TriggerTest, EnterOnceThenOneStayPerStepOnBothObjects) {
    Zone("Zone", {0, 0, 0});
    Ball({0.2f, 0, 0});
    Steps(3);
    EXPECT_EQ(Of("Zone"), (Lines{"enter:Ball", "stay:Ball", "stay:Ball"}));
    EXPECT_EQ(Of("Ball"), (Lines{"enter:Zone", "stay:Zone", "stay:Zone"}));
}

TEST_F(TriggerTest, EveryEnabledComponentOfTheObjectHearsIt) {
    auto* zone = Zone("Zone", {0, 0, 0});
    zone->AddComponent<Recorder>()->log = &log;
    // All three recorders write under the name "Zone", so two lines mean that the two enabled ones
    // heard the enter and this one did not.
    auto* off = zone->AddComponent<Recorder>();
    off->log = &log;
    off->SetEnabled(false);
    Ball({0, 0, 0});
    Steps(1);
    EXPECT_EQ(Of("Zone"), (Lines{"enter:Ball", "enter:Ball"}));
}

TEST_F(TriggerTest, StaysFollowTheFixedStepsOfScaledTime) {
    Zone("Zone", {0, 0, 0});
    Ball({0, 0, 0});
    Frame(0.04);  // two steps in one frame
    EXPECT_EQ(Of("Ball"), (Lines{"enter:Zone", "stay:Zone"}));
    log.clear();
    Time::SetTimeScale(0.5f);
    Frame(0.04);  // 0.02 s of scaled time
    EXPECT_EQ(Of("Ball"), (Lines{"stay:Zone"}));
}

TEST_F(TriggerTest, AMovingBallEntersStaysAndLeavesOnce) {
    Zone("Zone", {0, 0, 0});
    auto* ball = Ball({-2, 0, 0});
    for (int i = 0; i < 40; ++i) {  // 0.1 per step: inside for x in about (-0.6, 0.6)
        ball->transform().SetPosition({-2 + 0.1f * static_cast<float>(i), 0, 0});
        Steps(1);
    }
    Lines seen = Of("Ball");
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), "enter:Zone");
    EXPECT_EQ(seen.back(), "exit:Zone");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "enter:Zone"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "exit:Zone"), 1);
    // Besides the one enter and the one exit, the remaining reports must be stays.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "stay:Zone"), static_cast<long>(seen.size()) - 2);
    // The positions from -0.5 to 0.5 are surely inside and make 11 steps. Those at about 0.6 on
    // either side just touch and may go either way by rounding, so the bound is a minimum.
    EXPECT_GE(seen.size(), 11u);  // about 12 steps inside
}

TEST_F(TriggerTest, ATeleportIntoATriggerIsSeenByTheNextStep) {
    Zone("Zone", {0, 0, 0});
    auto* ball = Ball({50, 50, 0});
    Steps(100);  // two seconds at rest: long enough for Box2D to put a body to sleep
    EXPECT_TRUE(log.empty());
    ball->transform().SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(Of("Ball"), (Lines{"enter:Zone"}));
    ball->transform().SetPosition({50, 50, 0});
    Steps(1);
    EXPECT_EQ(Of("Ball"), (Lines{"enter:Zone", "exit:Zone"}));
}

TEST_F(TriggerTest, NothingHappensWhilePaused) {
    Zone("Zone", {0, 0, 0});
    auto* ball = Ball({5, 0, 0});
    Steps(1);
    Time::SetTimeScale(0);
    ball->transform().SetPosition({0, 0, 0});
    // At time scale 0 no physics step runs, so the overlap made by the move stays unreported until
    // time goes on.
    Steps(20);
    EXPECT_TRUE(log.empty());
    Time::SetTimeScale(1);
    Steps(2);
    EXPECT_EQ(Of("Ball"), (Lines{"enter:Zone", "stay:Zone"}));
}

struct LayerCase {
    int zoneLayer, ballLayer;
    bool ignore;
    bool touches;
};

class TriggerLayerTest : public TriggerTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(TriggerLayerTest, TheMatrixDecides) {
    const LayerCase& c = GetParam();
    Physics2D::IgnoreLayerCollision(10, 11, c.ignore);
    // Asked with the layers swapped, as the matrix must not depend on their order.
    EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(11, 10), c.ignore);
    Zone("Zone", {0, 0, 0}, {1, 1}, c.zoneLayer);
    Ball({0, 0, 0}, c.ballLayer);
    Steps(2);
    EXPECT_EQ(Of("Ball"), (c.touches ? Lines{"enter:Zone", "stay:Zone"} : Lines{}));
}

// The first two cases are the ignored pair in both orders, the third lifts the ban, and the last
// two show that ignoring 10 with 11 leaves 10 with 12 and 11 with 11 alone.
INSTANTIATE_TEST_SUITE_P(Layers, TriggerLayerTest,
                         ::testing::Values(LayerCase{10, 11, true, false}, LayerCase{11, 10, true, false},
                                           LayerCase{10, 11, false, true}, LayerCase{10, 12, true, true},
                                           LayerCase{11, 11, true, true}));

TEST_F(TriggerTest, MatrixAndLayerChangesApplyFromTheNextStep) {
    auto* zone = Zone("Zone", {0, 0, 0}, {1, 1}, 10);
    Ball({0, 0, 0}, 11);
    Steps(1);
    Physics2D::IgnoreLayerCollision(10, 11);
    // The first of these steps reports the exit; the second adds nothing, since the pair is gone.
    Steps(2);
    EXPECT_EQ(Of("Ball"), (Lines{"enter:Zone", "exit:Zone"}));
    log.clear();
    zone->SetLayer(12);  // off the ignored pair
    Steps(1);
    EXPECT_EQ(Of("Ball"), (Lines{"enter:Zone"}));
    log.clear();
    // The zone is on layer 12 by now, so freeing 10 with 11 has no effect on it; ignoring 11 with
    // 12 is what ends the contact.
    Physics2D::IgnoreLayerCollision(10, 11, false);
    Physics2D::IgnoreLayerCollision(11, 12);
    Steps(1);
    EXPECT_EQ(Of("Ball"), (Lines{"exit:Zone"}));
}

TEST_F(TriggerTest, TwoSolidCollidersReportNothing) {
    auto* a = Ball({0, 0, 0});
    a->SetName("A");
    auto* b = Ball({0, 0, 0});
    b->SetName("B");
    Steps(2);
    EXPECT_TRUE(log.empty());
    // The circles already overlap, and becoming a trigger makes that overlap count as a new enter
    // in the next step.
    b->Get<CircleCollider2D>()->SetIsTrigger(true);
    Steps(1);
    EXPECT_EQ(Of("A"), (Lines{"enter:B"}));
}

TEST_F(TriggerTest, DisabledAndInactiveObjectsDropTheirPairsWithoutExit) {
    Zone("Zone", {0, 0, 0});
    auto* ball = Ball({0, 0, 0});
    Steps(1);
    ball->SetActive(false);
    Steps(2);
    EXPECT_EQ(Of("Zone"), (Lines{"enter:Ball"}));
    // The old pair was forgotten, so the same overlap is reported as an enter again and not as a
    // stay.
    ball->SetActive(true);
    Steps(1);
    EXPECT_EQ(Of("Zone"), (Lines{"enter:Ball", "enter:Ball"}));
    log.clear();
    ball->Get<CircleCollider2D>()->SetEnabled(false);
    Steps(2);
    EXPECT_TRUE(log.empty());
    // A disabled collider is not counted, which leaves only the zone's.
    EXPECT_EQ(Physics2D::colliderCount(), 1);
}

// Deactivates its own object on the first report, as a zone that takes the ball away might.
class Vanisher : public Component {
public:
    int calls = 0;
    void OnTriggerEnter(Collider2D&) override {
        ++calls;
        sceneObject().SetActive(false);
    }
    void OnTriggerStay(Collider2D&) override { ++calls; }
};

TEST_F(TriggerTest, AnObjectDeactivatedByAReportHearsNoMore) {
    Zone("Zone", {0, 0, 0});
    auto* ball = SceneObject::Create("Ball");
    auto* v = ball->AddComponent<Vanisher>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    ball->AddComponent<Recorder>()->log = &log;  // after the vanisher: never called
    Steps(3);
    // One call in three steps: neither a stay nor a second enter follows the deactivation.
    EXPECT_EQ(v->calls, 1);
    EXPECT_TRUE(Of("Ball").empty());
}

TEST_F(TriggerTest, ScaleRotationAndOffsetShapeTheCollider) {
    auto* parent = SceneObject::Create("Parent");
    // Half the width is 0.5, and the ball's near edge is at 1.2 - 0.1 = 1.1, so they start apart.
    auto* zone = Zone("Zone", {0, 0, 0}, {1, 0.2f});
    zone->transform().SetParent(&parent->transform());
    auto* ball = Ball({1.2f, 0, 0});
    Steps(1);
    EXPECT_TRUE(log.empty());
    parent->transform().SetLocalScale({3, 1, 1});  // 3 wide: reaches 1.5
    Steps(1);
    EXPECT_EQ(Of("Ball"), (Lines{"enter:Zone"}));
    // The long side now runs along y, and in x the zone reaches only 0.1, far from the ball at
    // 1.2.
    parent->transform().SetLocalEulerAngles({0, 0, 90});  // now tall and thin
    Steps(1);
    EXPECT_EQ(Of("Ball").back(), "exit:Zone");
    ball->transform().SetPosition({0, 1.2f, 0});
    Steps(1);
    EXPECT_EQ(Of("Ball").back(), "enter:Zone");
    log.clear();
    auto* box = zone->Get<BoxCollider2D>();
    // The zone now covers y from 1.5 to 4.5, while the top of the ball is at 1.3.
    box->SetOffset({1, 0});  // in the zone's turned, scaled space: up by 3
    Steps(1);
    EXPECT_EQ(Of("Ball"), (Lines{"exit:Zone"}));
    EXPECT_FALSE(box->IsTouching(*ball->Get<Collider2D>()));
}
