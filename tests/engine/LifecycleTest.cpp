/*
 * Checks when components are created, enabled, started, updated and destroyed, and how scenes,
 * batches and transforms behave around that. Recorder components write each step to one global
 * log, which the tests compare with the expected order after running frames. Destroying objects
 * and LoadScene take effect at the end of a frame, so many checks look once before Frame() and
 * once after.
 */
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneBatch.h"
#include "engine/SceneManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Shared by all recorders, so the order of entries also shows the order between objects. SetUp
// empties it for each test.
std::vector<std::string> g_log;

class Recorder : public Component {
public:
    // Steps that run before a test sets its own tag are logged under this default, which is how
    // the tests see that they ran inside AddComponent.
    std::string tag = "r";
    void OnCreate() override { g_log.push_back(tag + ".OnCreate"); }
    void OnEnabled() override { g_log.push_back(tag + ".OnEnabled"); }
    void Start() override { g_log.push_back(tag + ".Start"); }
    void Update() override { g_log.push_back(tag + ".Update"); }
    void AfterUpdate() override { g_log.push_back(tag + ".AfterUpdate"); }
    void OnDisabled() override { g_log.push_back(tag + ".OnDisabled"); }
    void OnDestroyed() override { g_log.push_back(tag + ".OnDestroyed"); }
};

// On an active object outside a batch, OnCreate and OnEnabled have already been logged as "r."
// when the tag is set. On an inactive object or inside a batch they come later and carry the given
// tag.
Recorder* AddRecorder(SceneObject* go, std::string tag) {
    auto* r = go->AddComponent<Recorder>();
    r->tag = std::move(tag);
    return r;
}

class LifecycleTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_log.clear();
    }
};

}  // namespace

TEST_F(LifecycleTest, CallsEachStepInOrderAcrossFrames) {
    auto* go = SceneObject::Create("A");
    // OnCreate and OnEnabled run inside AddComponent, before the tag is set.
    go->AddComponent<Recorder>();
    Frame();
    Frame();
    Destroy(go);
    EXPECT_EQ(go->Get<Recorder>()->tag, "r");  // still alive until the frame ends
    Frame();
    // Three frames give three updates: the frame that ends in destruction still updates the
    // component first, then disables and destroys it.
    std::vector<std::string> want = {"r.OnCreate",    "r.OnEnabled",  "r.Start",       "r.Update",
                                     "r.AfterUpdate", "r.Update",     "r.AfterUpdate", "r.Update",
                                     "r.AfterUpdate", "r.OnDisabled", "r.OnDestroyed"};
    EXPECT_EQ(g_log, want);
    EXPECT_EQ(SceneManager::GetActiveScene().objectCount(), 0u);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndReactivationEnablesThem) {
    auto* parent = SceneObject::Create("P");
    auto* child = SceneObject::Create("C", &parent->transform());
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    Frame();
    g_log.clear();

    parent->SetActive(false);
    // IsActiveInScene takes the parents into account, while IsActive is the object's own flag,
    // which the parent does not change. That flag is what lets the child come back with its
    // parent.
    EXPECT_FALSE(child->IsActiveInScene());
    EXPECT_TRUE(child->IsActive());
    Frame();  // nothing updates while inactive
    parent->SetActive(true);
    // The parent comes before the child both ways. The frame in between left no entries, and
    // neither OnCreate nor Start is repeated.
    std::vector<std::string> want = {"p.OnDisabled", "c.OnDisabled", "p.OnEnabled", "c.OnEnabled"};
    EXPECT_EQ(g_log, want);
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
    auto* go = SceneObject::Create("A");
    go->SetActive(false);
    auto* r = AddRecorder(go, "r");
    EXPECT_TRUE(g_log.empty());
    // Disabled before its object is ever activated, so that activation brings OnCreate alone and
    // OnEnabled waits for the component itself to be enabled.
    r->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.OnCreate"}));
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.OnCreate", "r.OnEnabled", "r.Start", "r.Update",
                                               "r.AfterUpdate"}));
}

TEST_F(LifecycleTest, StartRunsOnceEvenAfterReenabling) {
    auto* go = SceneObject::Create("A");
    auto* r = AddRecorder(go, "r");
    Frame();
    r->SetEnabled(false);
    r->SetEnabled(true);
    Frame();
    int starts = 0;
    // Each comparison adds 0 or 1, so this counts the Start entries over both frames.
    for (auto& l : g_log) starts += l == "r.Start";
    EXPECT_EQ(starts, 1);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        // The flag keeps it to one new recorder; without it every frame would add another and the
        // log of the second frame would differ.
        void Update() override {
            if (!done) AddRecorder(&sceneObject(), "n");
            done = true;
        }
    };
    auto* go = SceneObject::Create("A");
    go->AddComponent<Spawner>();
    Frame();
    // OnCreate and OnEnabled ran inside AddComponent, before the tag was set; no Update yet.
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.OnCreate", "r.OnEnabled"}));
    Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.OnCreate", "r.OnEnabled", "n.Start", "n.Update",
                                               "n.AfterUpdate"}));
}

TEST_F(LifecycleTest, DestroyingAParentDestroysChildrenAtEndOfFrame) {
    auto* parent = SceneObject::Create("P");
    auto* child = SceneObject::Create("C", &parent->transform());
    AddRecorder(child, "c");
    Frame();
    g_log.clear();
    // The child is now due to go twice, once through its parent and once by itself.
    Destroy(parent);
    Destroy(child);  // twice over: must not double free
    EXPECT_NE(SceneManager::GetActiveScene().Find("C"), nullptr);
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().Find("C"), nullptr);
    // Being the last entry shows that nothing was called on the component after it was destroyed.
    EXPECT_EQ(g_log.back(), "c.OnDestroyed");
}

TEST_F(LifecycleTest, SceneLoadReplacesObjectsAtEndOfFrameAndKeepsSurvivors) {
    // Registering only stores the builder under a name; its objects are made when the scene is
    // loaded.
    SceneManager::Register("One", [](Scene&) { AddRecorder(SceneObject::Create("InOne"), "one"); });
    SceneManager::Register("Two", [](Scene&) { AddRecorder(SceneObject::Create("InTwo"), "two"); });
    auto* keeper = SceneObject::Create("Keeper");
    AddRecorder(keeper, "k");
    // Moves the object to the persistent scene, where the check further down finds it under the
    // same pointer.
    KeepAcrossScenes(keeper);
    // Loads at once, unlike LoadScene below, which leaves the old scene in place until the frame
    // ends.
    ASSERT_TRUE(SceneManager::LoadSceneNow("One"));
    Frame();
    g_log.clear();

    SceneManager::LoadScene("Two");
    EXPECT_NE(SceneManager::GetActiveScene().Find("InOne"), nullptr);  // not yet
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Two");
    EXPECT_EQ(SceneManager::GetActiveScene().Find("InOne"), nullptr);
    EXPECT_NE(SceneManager::GetActiveScene().Find("InTwo"), nullptr);
    EXPECT_EQ(World::Get().persistentScene().Find("Keeper"), keeper);
    // The old scene's component went away; the keeper kept updating.
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "one.OnDestroyed"), g_log.end());
    EXPECT_EQ(std::find(g_log.begin(), g_log.end(), "k.OnDisabled"), g_log.end());
    // A name that was never registered is reported by the result.
    EXPECT_FALSE(SceneManager::LoadSceneNow("Missing"));
}

TEST_F(LifecycleTest, AResetForgetsALoadAskedForBeforeIt) {
    SceneManager::Register("Other", [](Scene&) {});
    SceneManager::LoadScene("Other");
    ASSERT_TRUE(SceneManager::HasPendingLoad());
    // Must drop the waiting request too; otherwise the next frame would load "Other" and take the
    // fresh object away.
    World::Get().Reset();
    EXPECT_FALSE(SceneManager::HasPendingLoad());
    AddRecorder(SceneObject::Create("Fresh"), "f");
    Frame();
    EXPECT_NE(World::Get().activeScene().Find("Fresh"), nullptr);  // still there
    EXPECT_NE(World::Get().activeScene().name(), "Other");
}

TEST_F(LifecycleTest, SceneBatchCreatesEveryComponentBeforeAnyOnEnabled) {
    SceneManager::Register("S", [](Scene&) {
        AddRecorder(SceneObject::Create("A"), "a");
        AddRecorder(SceneObject::Create("B"), "b");
    });
    // The builder runs inside a batch, so all objects exist and have had OnCreate before the first
    // OnEnabled. A component may therefore rely on another's OnCreate from its own OnEnabled.
    SceneManager::LoadSceneNow("S");
    // Tags were set after AddComponent inside the batch, so every step sees them.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnCreate", "b.OnCreate", "a.OnEnabled", "b.OnEnabled"}));
}

TEST_F(LifecycleTest, NestedSceneBatchesWakeWhenTheOutermostCloses) {
    {
        SceneBatch outer;
        {
            SceneBatch inner;
            AddRecorder(SceneObject::Create("A"), "a");
        }
        EXPECT_TRUE(g_log.empty());  // the inner one closing wakes nothing
        AddRecorder(SceneObject::Create("B"), "b");
        // Closes the batch before its scope ends, and the waiting components wake inside this
        // call, in creation order.
        outer.End();
        EXPECT_EQ(g_log,
                  (std::vector<std::string>{"a.OnCreate", "b.OnCreate", "a.OnEnabled", "b.OnEnabled"}));
        g_log.clear();
    }
    // Ended early: the scope's end does nothing more, and later objects wake at once, inside
    // AddComponent (before their tag is set).
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(World::Get().inBatch());
    AddRecorder(SceneObject::Create("C"), "c");
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.OnCreate", "r.OnEnabled"}));
}

TEST_F(LifecycleTest, FindInChildrenAndFindFirstSkipInactive) {
    auto* root = SceneObject::Create("Root");
    auto* a = SceneObject::Create("A", &root->transform());
    auto* b = SceneObject::Create("B", &a->transform());
    auto* r = AddRecorder(b, "b");
    EXPECT_EQ(root->FindInChildren<Recorder>(), r);
    EXPECT_EQ(FindFirst<Recorder>(), r);
    a->SetActive(false);
    // Only A was switched off, but B below it is no longer active in the scene, so the search
    // passes it over.
    EXPECT_EQ(root->FindInChildren<Recorder>(), nullptr);
    // Passing true includes inactive objects.
    EXPECT_EQ(root->FindInChildren<Recorder>(true), r);
    EXPECT_EQ(FindFirst<Recorder>(), nullptr);
    EXPECT_EQ(FindFirst<Recorder>(true), r);
    // A lookup by path still works here although A is inactive.
    EXPECT_EQ(root->transform().Find("A/B"), &b->transform());
}

TEST_F(LifecycleTest, TransformComposesParentPositionRotationAndScale) {
    auto* p = SceneObject::Create("P");
    auto* c = SceneObject::Create("C", &p->transform());
    p->transform().SetLocalPosition({1, 2, 0});
    p->transform().SetLocalEulerAngles({0, 0, 90});
    p->transform().SetLocalScale({2, 2, 1});
    c->transform().SetLocalPosition({1, 0, 0});
    // The child's (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 2, 0) and moved by
    // the parent's (1, 2, 0), giving (1, 4, 0). Another order of these steps would give a
    // different point.
    Vector3 w = c->transform().position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 4, 1e-5);
    // Sets the world position, so the local one has to be worked back through the parent's scale,
    // rotation and position.
    c->transform().SetPosition({0, 0, 0});
    Vector3 back = c->transform().position();
    EXPECT_NEAR(back.x, 0, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    c->transform().SetLocalEulerAngles({0, 0, 30});
    // The parent's 90 and the child's own 30 add up to 120 about the same axis.
    EXPECT_NEAR(c->transform().eulerAngles().z, 120, 1e-3);
    // Turning past a full circle reads back in [0, 360).
    c->transform().Rotate({0, 0, 300});
    EXPECT_NEAR(c->transform().localEulerAngles().z, 330, 1e-3);
    c->transform().Rotate({0, 0, -340});
    // 330 - 340 is -10, which reads back as 350.
    EXPECT_NEAR(c->transform().localEulerAngles().z, 350, 1e-3);
    // Re-parenting keeps the world position by default.
    c->transform().SetParent(nullptr);
    EXPECT_NEAR(c->transform().position().x, 0, 1e-5);
}

TEST_F(LifecycleTest, EulerAnglesRoundTripThroughQuaternion) {
    const Vector3 cases[] = {{0, 0, 45}, {10, 20, 30}, {0, 270, 0}, {350, 5, 180}};
    for (Vector3 e : cases) {
        Vector3 r = Quaternion::Euler(e).eulerAngles();
        // Compares the rotations rather than the angles, because different sets of Euler angles
        // can describe the same rotation.
        Quaternion a = Quaternion::Euler(e), b = Quaternion::Euler(r);
        float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        // For unit quaternions the product is 1 or -1 when the rotations are equal, since q and -q
        // turn alike; hence the absolute value.
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
    }
}
