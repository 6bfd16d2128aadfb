// The "Game" scene file as authored: it loads cleanly and holds what the match and its screens
// rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Assets.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/scene/SceneFile.h"
#include "match/AudioManager.h"
#include "match/Ball.h"
#include "match/Boundary.h"
#include "match/Bowler.h"
#include "match/CameraController.h"
#include "match/CountDown.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "match/InputHandler.h"
#include "match/MatchFixture.h"
#include "match/PLAYSFX.h"
#include "match/PlayerController.h"
#include "match/ScoreObject.h"
#include "screens/CharacterSelectionPanel.h"
#include "screens/RegisterScreenComponents.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenTransforms.h"

namespace matchtest {
namespace {

using engine::Vector3;

// Each test loads the scene file afresh, after the screen types are registered, and then inspects
// the live objects. The load result is kept so that one test can report its problems.
class GameSceneTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        vb::RegisterScreenComponents();  // the scene holds the match's screens too
        result_ = engine::SceneFile::Load(engine::Assets::Path("scenes/Game.json"));
    }
    template <class T>
    std::vector<T*> All() const {
        // The true asks for inactive objects as well. The batsman at index 0 is placed inactive,
        // so without it only one of the two PlayerControllers would be found.
        return engine::FindAll<T>(true);
    }
    engine::SceneFile::Result result_;
};

TEST_F(GameSceneTest, LoadsWithoutProblems) {
    EXPECT_TRUE(result_.ok);
    // Each problem becomes its own failure, so one run lists them all, and a load that reports ok
    // but left problems behind still fails.
    for (const auto& p : result_.problems) ADD_FAILURE() << p;
}

TEST_F(GameSceneTest, HoldsOneOfEachMatchControllerAndTwoBatsmenWithKeepers) {
    EXPECT_EQ(All<vb::GameManager>().size(), 1u);
    EXPECT_EQ(All<vb::CountDown>().size(), 1u);
    EXPECT_EQ(All<vb::InputHandler>().size(), 1u);
    EXPECT_EQ(All<vb::DataManager>().size(), 1u);
    EXPECT_EQ(All<vb::Ball>().size(), 1u);
    EXPECT_EQ(All<vb::Bowler>().size(), 1u);
    EXPECT_EQ(All<vb::CameraController>().size(), 1u);
    EXPECT_EQ(All<vb::AudioManager>().size(), 1u);
    EXPECT_EQ(All<vb::CharacterSelectionPanel>().size(), 1u);
    EXPECT_EQ(All<vb::PlayerController>().size(), 2u);
    vb::GameManager* gm = vb::GameManager::_instance;
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->player.size(), 2u);
    ASSERT_EQ(gm->wicketKeeper.size(), 2u);
    for (auto* p : gm->player) EXPECT_NE(p->Get<vb::PlayerController>(), nullptr);
    for (auto* k : gm->wicketKeeper) EXPECT_NE(k, nullptr);
    // As placed, the scene already shows what index 0 selects.
    EXPECT_FALSE(gm->player[0]->IsActive());
    EXPECT_TRUE(gm->player[1]->IsActive());
    ASSERT_NE(gm->gratification, nullptr);
    EXPECT_NE(gm->tweenGratification, nullptr);
    EXPECT_EQ(gm->cameraController, All<vb::CameraController>()[0]);
}

// In a path, entry 1 is the pitching point and entry 2 the end point. The end must lie inside the
// collider of Stump1, differ from the pitching point and be lower than it.
TEST_F(GameSceneTest, EveryPathPitchesOnTheWayAndEndsInsideTheStumps) {
    engine::SceneObject* stumps = nullptr;
    for (auto* so : All<vb::ScoreObject>())
        if (so->sceneObject().name() == "Stump1") stumps = &so->sceneObject();
    ASSERT_NE(stumps, nullptr);
    EXPECT_EQ(stumps->Get<vb::ScoreObject>()->objectType, vb::ScoreObject::ObjectType::Out);
    engine::Rect box = WorldBox(*stumps->Get<engine::BoxCollider2D>());
    vb::Ball* ball = vb::Ball::_instance;
    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(ball->ballType.size(), 3u);
    ASSERT_EQ(ball->ballSpeed.size(), 3u);
    for (const auto& t : ball->ballType) {
        ASSERT_GE(t.path.size(), 3u) << t.type;
        EXPECT_TRUE(box.Contains({t.path[2].x, t.path[2].y})) << t.type;
        EXPECT_FALSE(Vector3::Approximately(t.path[1], t.path[2])) << t.type;
        EXPECT_LT(t.path[2].y, t.path[1].y) << t.type;  // it comes down the pitch
    }
    // Slow, medium and fast really differ.
    for (std::size_t i = 0; i < 3; ++i) ASSERT_GE(ball->ballSpeed[i].speed.size(), 3u);
    // Only entry 1 of each profile is compared, so entries 0 and 2 may change without breaking the
    // order slow, medium, fast.
    EXPECT_LT(ball->ballSpeed[0].speed[1], ball->ballSpeed[1].speed[1]);
    EXPECT_LT(ball->ballSpeed[1].speed[1], ball->ballSpeed[2].speed[1]);
    // The prepared sequence starts gently and names paths and profiles that exist.
    const auto& seq = vb::DataManager::instance->ballDeliveryData;
    ASSERT_GE(seq.size(), 3u);
    EXPECT_EQ(seq[0].ballSpeed, 0);
    // Both values are indexes into the three-entry tables checked above, so 0 to 2 is the valid
    // range; adding a path or profile means changing the sizes and these bounds together.
    for (const auto& d : seq) {
        EXPECT_TRUE(d.ballType >= 0 && d.ballType < 3);
        EXPECT_TRUE(d.ballSpeed >= 0 && d.ballSpeed < 3);
    }
    // The ball's two scale tweens are different components.
    EXPECT_NE(ball->tweenShrinkBall, nullptr);
    EXPECT_NE(ball->tweenExpandBall, nullptr);
    EXPECT_NE(ball->tweenShrinkBall, ball->tweenExpandBall);
    EXPECT_NE(ball->shadow, nullptr);
}

TEST_F(GameSceneTest, TheStartGlideEndsExactlyAtThePlayPosition) {
    auto* cam = All<vb::CameraController>()[0];
    ASSERT_NE(cam->startCameraTween, nullptr);
    ASSERT_NE(cam->endCameraTween, nullptr);
    EXPECT_NE(cam->startCameraTween, cam->endCameraTween);
    // The end of the glide is compared with a fixed vector, so moving the play position in the
    // scene means changing it here as well.
    EXPECT_EQ(cam->startCameraTween->endVector, Vector3(0, 0, -4));
    EXPECT_EQ(cam->startCameraTween->TweenTransformProperty, vb::TweenTransforms::TransformTypes::Position);
    EXPECT_EQ(cam->startCameraTween->myTweenType, vb::TweenBase::playStyles::Single);
    EXPECT_EQ(cam->ball, vb::Ball::_instance);
    // Each minimum must be strictly below its maximum, or the range on that axis would be empty or
    // reversed.
    EXPECT_LT(cam->xMin, cam->xMax);
    EXPECT_LT(cam->yMin, cam->yMax);
    EXPECT_GT(cam->cameraSpeed, 0);
    EXPECT_GT(cam->smoothSpeed, 0);
    EXPECT_LE(cam->smoothSpeed, 1);
}

TEST_F(GameSceneTest, TheSoundTableHoldsEveryEffectInOrderAndTheMusicLoops) {
    auto* am = vb::AudioManager::instance;
    ASSERT_NE(am, nullptr);
    // The table is indexed by the PLAYSFX value, so its size must match exactly and each clip's
    // name must equal the name of the enum value at that position. Swapping two clips fails here
    // even though the size is right.
    ASSERT_EQ(am->audioClick.size(), static_cast<std::size_t>(vb::PLAYSFX_COUNT));
    for (int i = 0; i < vb::PLAYSFX_COUNT; ++i) {
        ASSERT_NE(am->audioClick[static_cast<std::size_t>(i)], nullptr) << i;
        EXPECT_EQ(am->audioClick[static_cast<std::size_t>(i)]->name(),
                  vb::PLAYSFXName(static_cast<vb::PLAYSFX>(i)));
    }
    ASSERT_NE(am->bgmSource, nullptr);
    ASSERT_NE(am->sfxSource, nullptr);
    // Music and effects must not share a source: looping is set on the source itself, and the
    // music needs it on.
    EXPECT_NE(am->bgmSource, am->sfxSource);
    EXPECT_TRUE(am->bgmSource->loop());
    ASSERT_NE(am->bgmSource->clip(), nullptr);
}

TEST_F(GameSceneTest, ZonesFieldersAndBoundariesAreWhereTheMatchLooksForThem) {
    int fielders = 0, scores = 0;
    std::vector<int> runValues;
    for (auto* so : All<vb::ScoreObject>()) {
        engine::SceneObject& g = so->sceneObject();
        EXPECT_EQ(g.layer(), 13) << g.name();
        auto* box = g.Get<engine::BoxCollider2D>();
        ASSERT_NE(box, nullptr) << g.name();
        EXPECT_TRUE(box->isTrigger()) << g.name();
        EXPECT_NE(so->animator, nullptr) << g.name();
        EXPECT_NE(so->textMeshRender, nullptr) << g.name();
        EXPECT_NE(so->tweenScoreUI, nullptr) << g.name();
        if (so->objectType == vb::ScoreObject::ObjectType::Out) {
            EXPECT_TRUE(g.name() == "Fielder" || g.name() == "Stump1") << g.name();
            // The comparison adds 1 for a fielder and 0 for the stumps, so the stumps do not count
            // towards the six required.
            fielders += g.name() == "Fielder";
        } else {
            ++scores;
            runValues.push_back(so->perfectScorePoints);
        }
    }
    EXPECT_GE(fielders, 6);
    // Each of these run values needs at least one zone; 5 is not asked for. More than one zone may
    // carry the same value.
    for (int runs : {1, 2, 3, 4, 6})
        EXPECT_NE(std::find(runValues.begin(), runValues.end(), runs), runValues.end()) << runs;
    int boundaries = 0, outBoundaries = 0;
    for (auto* b : All<vb::Boundary>()) {
        EXPECT_EQ(b->sceneObject().layer(), 13);  // the ball's own boundary rule is for the rope
        EXPECT_NE(b->textMesh, nullptr);
        EXPECT_NE(b->tweenScoreUI, nullptr);
        // The conditional picks which counter to increase: exactly one boundary must be Out, and
        // at least four must not be.
        ++(b->objectType == vb::Boundary::ObjectType::Out ? outBoundaries : boundaries);
    }
    EXPECT_GE(boundaries, 4);
    EXPECT_EQ(outBoundaries, 1);
    // The catch-all rope: on the boundary layer, with nothing else on it.
    int rope = 0;
    // The rope is found by its layer number and not by a component, since it must carry neither a
    // Boundary nor a ScoreObject.
    for (auto* c : All<engine::BoxCollider2D>())
        if (c->sceneObject().layer() == 12) {
            ++rope;
            EXPECT_EQ(c->Get<vb::Boundary>(), nullptr);
            EXPECT_EQ(c->Get<vb::ScoreObject>(), nullptr);
        }
    EXPECT_EQ(rope, 4);
}

TEST_F(GameSceneTest, EveryTriggerIsFarEnoughFromTheOthersThatABallMeetsOneAtATime) {
    struct Zone {
        std::string name;
        int layer;
        engine::Rect box;
    };
    std::vector<Zone> zones;
    for (auto* c : All<engine::BoxCollider2D>()) {
        int layer = c->sceneObject().layer();
        if (layer == 10 || layer == 12 || layer == 13)
            zones.push_back({c->sceneObject().name(), layer, WorldBox(*c)});
    }
    ASSERT_GT(zones.size(), 20u);
    // A ball (radius 0.12 at most) moving 6 units a second covers 0.12 per physics step.
    const float gap = 0.36f;
    auto distance = [](const engine::Rect& a, const engine::Rect& b) {
        // On each axis the gap is the positive one of the two edge distances, or 0 where the boxes
        // overlap. Boxes spanning x 0 to 1 and 1.3 to 2 at the same height give dx = 0.3, dy = 0
        // and a distance of 0.3, which is below 0.36 and fails.
        float dx = std::max({0.0f, b.x - (a.x + a.width), a.x - (b.x + b.width)});
        float dy = std::max({0.0f, b.y - (a.y + a.height), a.y - (b.y + b.height)});
        return std::hypot(dx, dy);
    };
    // Starting j at i + 1 checks each pair once and never a zone against itself.
    for (std::size_t i = 0; i < zones.size(); ++i)
        for (std::size_t j = i + 1; j < zones.size(); ++j) {
            // The rope's own pieces only have to stay apart: nothing reaches them.
            float need = zones[i].layer == 12 && zones[j].layer == 12 ? 0.01f : gap;
            EXPECT_GE(distance(zones[i].box, zones[j].box), need) << zones[i].name << " / " << zones[j].name;
        }
}

TEST_F(GameSceneTest, TheAnimatorsHaveTheStatesTheMatchPlays) {
    auto* bowler = vb::Bowler::_instance;
    ASSERT_NE(bowler, nullptr);
    Frame();
    ASSERT_NE(vb::Bowler::BowlerAnimator(), nullptr);
    // The lookups return an index, so 0 or more means the name exists. Bowl is looked up as a
    // parameter; the names below are states on layer 0.
    EXPECT_GE(vb::Bowler::BowlerAnimator()->controller()->FindParameter("Bowl"), 0);
    for (auto* pc : All<vb::PlayerController>()) {
        auto* a = pc->Get<engine::Animator>();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->controller(), nullptr);
        const auto& layer = a->controller()->layers[0];
        EXPECT_GE(layer.FindState("Player-Idle"), 0);
        // The batsmen need all six states, "Shot 1" to "Shot 6"; a missing one fails with its
        // number.
        for (int i = 1; i <= 6; ++i) EXPECT_GE(layer.FindState("Shot " + std::to_string(i)), 0) << i;
        EXPECT_NE(pc->splatAnimator, nullptr);
        EXPECT_GE(pc->splatAnimator->controller()->layers[0].FindState("Play"), 0);
        EXPECT_NE(pc->angleMarket, nullptr);
    }
    for (auto* so : All<vb::ScoreObject>()) {
        const auto& layer = so->animator->controller()->layers[0];
        EXPECT_GE(layer.FindState("Hit"), 0) << so->sceneObject().name();
        EXPECT_GE(layer.FindState("Idle"), 0) << so->sceneObject().name();
    }
}

}  // namespace
}  // namespace matchtest
