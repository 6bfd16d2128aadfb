// The "Game" scene's field as the marker's sweep plays it: from where the bat meets the ball,
// every direction the marker comes round to is followed to the first trigger a struck ball
// would meet, for perfect shots (which pass the fielders) and early ones.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/ContactTime.h"
#include "engine/scene/SceneFile.h"
#include "match/Ball.h"
#include "match/Boundary.h"
#include "match/GameManager.h"
#include "match/MatchFixture.h"
#include "match/PlayerController.h"
#include "match/ScoreObject.h"
#include "screens/RegisterScreenComponents.h"

namespace matchtest {
namespace {

struct Trigger {
    std::string name;  // an object's name is not unique: the fielders are all "Fielder"
    int id = 0;
    engine::Rect box;
    enum Kind { Scoring, Fielder, Stumps, Boundary, OutBoundary, Rope, PassedBy } kind = PassedBy;
};

class GameFieldTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        vb::RegisterScreenComponents();
        ASSERT_TRUE(engine::SceneFile::Load(engine::Assets::Path("scenes/Game.json")).ok);
        int id = 0;
        for (auto* c : engine::FindAll<engine::BoxCollider2D>(true)) {
            engine::SceneObject& g = c->sceneObject();
            Trigger t{g.name(), ++id, WorldBox(*c)};
            if (auto* so = g.Get<vb::ScoreObject>()) {
                if (so->objectType == vb::ScoreObject::ObjectType::Score)
                    t.kind = Trigger::Scoring;
                else
                    t.kind = g.name() == "Fielder" ? Trigger::Fielder : Trigger::Stumps;
            } else if (auto* b = g.Get<vb::Boundary>()) {
                t.kind =
                    b->objectType == vb::Boundary::ObjectType::Out ? Trigger::OutBoundary : Trigger::Boundary;
            } else if (g.layer() == 12) {
                t.kind = Trigger::Rope;
            } else {
                continue;  // the batsmen's own triggers and the stump line: a struck ball passes them
            }
            triggers_.push_back(t);
        }
        batsman_ = vb::GameManager::_instance->player[1]->Get<vb::PlayerController>();
        ball_ = vb::Ball::_instance;
    }

    // The bat at rest, and as every swing has it from its perfect moment (reaching up the pitch).
    std::vector<engine::Rect> Bats() const {
        std::vector<engine::Rect> out{batsman_->BatBox()};
        const auto* animator = batsman_->Get<engine::Animator>();
        if (!animator || !animator->controller()) return out;
        for (const auto& state : animator->controller()->layers[0].states)
            if (state.clip)
                for (const auto& e : state.clip->events)
                    if (e.functionName == "ToggleShot")
                        out.push_back(batsman_->BatBoxAt(state.clip.get(), e.time));
        return out;
    }

    // Where each path first touches the bat at rest and where it first meets the swing's reach.
    std::vector<engine::Vector2> ContactPoints() const {
        std::vector<engine::Vector2> out;
        const std::vector<engine::Rect> bats = Bats();
        for (const engine::Rect& bat : {bats.front(), bats.back()})
            for (const auto& t : ball_->ballType) {
                for (int i = 0; i <= 1000; ++i) {
                    engine::Vector3 p =
                        engine::Vector3::Lerp(t.path[1], t.path[2], static_cast<float>(i) / 1000);
                    if (engine::ContactTime::CircleTouchesBox({p.x, p.y}, ball_->Radius(), bat)) {
                        out.push_back({p.x, p.y});
                        break;
                    }
                }
            }
        return out;
    }

    // The first trigger a ball struck from c at the marker angle meets, or null.
    const Trigger* FirstHit(engine::Vector2 c, float angle, bool perfect) const {
        engine::Vector3 d = vb::Ball::VectorFromAngle(angle);
        for (float s = 0; s < 30; s += 0.05f) {
            engine::Vector2 p{c.x + d.x * s, c.y + d.y * s};
            for (const Trigger& t : triggers_) {
                if (t.kind == Trigger::Stumps || (perfect && t.kind == Trigger::Fielder)) continue;
                if (engine::ContactTime::CircleTouchesBox(p, ball_->Radius(), t.box)) return &t;
            }
        }
        return nullptr;
    }

    // How long the marker points each way over a minute of play, by half degree.
    std::vector<float> SweepWeights() const {
        std::vector<float> w(720, 0);
        float angle = batsman_->MarkerAngle();
        const float speed = batsman_->maxMarkerRotationSpeed;
        const float dt = 1.0f / 600;
        for (float t = 0; t < 60; t += dt) {
            // One way for the first 6 s, then back and forth every 5 s.
            float sign = t < 6 ? 1.0f : (static_cast<int>((t - 6) / 5) % 2 == 0 ? -1.0f : 1.0f);
            angle = std::fmod(angle + sign * speed * dt + 360, 360);
            w[static_cast<std::size_t>(angle * 2) % 720] += dt;
        }
        return w;
    }

    std::vector<Trigger> triggers_;
    vb::PlayerController* batsman_ = nullptr;
    vb::Ball* ball_ = nullptr;
};

TEST_F(GameFieldTest, EveryPartOfTheFieldIsInPlayAndEveryScoringZoneTakesItsShare) {
    ASSERT_NE(batsman_, nullptr);
    ASSERT_NE(ball_, nullptr);
    const std::vector<float> weights = SweepWeights();
    float total = 0;
    for (float w : weights) total += w;
    const std::vector<engine::Vector2> contacts = ContactPoints();
    ASSERT_EQ(contacts.size(), 2 * ball_->ballType.size());
    for (engine::Vector2 c : contacts) {
        std::map<int, float> perfectShare;
        std::map<int, bool> reached;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (weights[i] <= 0) continue;
            const float angle = static_cast<float>(i) / 2 + 0.25f;
            for (bool perfect : {true, false}) {
                const Trigger* t = FirstHit(c, angle, perfect);
                ASSERT_NE(t, nullptr) << angle;
                EXPECT_NE(t->kind, Trigger::Rope) << "a shot at " << angle << " reaches the rope";
                reached[t->id] = true;
                if (perfect) perfectShare[t->id] += weights[i] / total;
            }
        }
        for (const Trigger& t : triggers_) {
            if (t.kind == Trigger::Rope || t.kind == Trigger::Stumps) continue;
            EXPECT_TRUE(reached[t.id]) << t.name << " is never reached from (" << c.x << ", " << c.y << ")";
            if (t.kind == Trigger::Scoring) {
                EXPECT_GE(perfectShare[t.id], 0.02f) << t.name;
            }
        }
    }
}

// Every swing keeps the bat at rest until its perfect moment and then reaches further up the
// pitch; every path pitches before the reach (the contact is worked back along the leg after
// the pitch) and crosses the reach's forward part before it reaches the bat at rest.
TEST_F(GameFieldTest, EverySwingReachesUpThePitchFromItsPerfectMoment) {
    const auto* animator = batsman_->Get<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    const engine::Rect rest = batsman_->BatBox();
    int swings = 0;
    for (const auto& state : animator->controller()->layers[0].states) {
        if (!state.clip || state.clip->events.empty()) continue;
        const float perfect = state.clip->events.front().time;
        const engine::Rect before = batsman_->BatBoxAt(state.clip.get(), perfect * 0.99f);
        const engine::Rect reach = batsman_->BatBoxAt(state.clip.get(), perfect);
        EXPECT_NEAR(before.y + before.height, rest.y + rest.height, 1e-4) << state.name;
        EXPECT_NEAR(reach.y, rest.y, 1e-4) << state.name;
        EXPECT_GT(reach.y + reach.height, rest.y + rest.height + 0.1f) << state.name;
        for (const auto& t : ball_->ballType) {
            EXPECT_FALSE(engine::ContactTime::CircleTouchesBox({t.path[1].x, t.path[1].y}, 0.12f, reach))
                << t.type << " pitches inside the reach of " << state.name;
        }
        ++swings;
    }
    EXPECT_EQ(swings, 6);
}

}  // namespace
}  // namespace matchtest
