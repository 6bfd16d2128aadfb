#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

class Recorder : public Component {
public:
    std::string tag = "r";
    void Awake() override { g_log.push_back(tag + ".Awake"); }
    void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
    void Start() override { g_log.push_back(tag + ".Start"); }
    void Update() override { g_log.push_back(tag + ".Update"); }
    void LateUpdate() override { g_log.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
};

Recorder* AddRecorder(GameObject* go, std::string tag) {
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
    auto* go = GameObject::Create("A");
    // Awake and OnEnable run inside AddComponent, before the tag is set.
    go->AddComponent<Recorder>();
    Frame();
    Frame();
    Destroy(go);
    EXPECT_EQ(go->GetComponent<Recorder>()->tag, "r");  // still alive until the frame ends
    Frame();
    std::vector<std::string> want = {"r.Awake",  "r.OnEnable",   "r.Start",     "r.Update",    "r.LateUpdate",
                                     "r.Update", "r.LateUpdate", "r.Update",    "r.LateUpdate", "r.OnDisable",
                                     "r.OnDestroy"};
    EXPECT_EQ(g_log, want);
    EXPECT_EQ(SceneManager::GetActiveScene().objectCount(), 0u);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndReactivationEnablesThem) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", &parent->transform());
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    Frame();
    g_log.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    Frame();  // nothing updates while inactive
    parent->SetActive(true);
    std::vector<std::string> want = {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"};
    EXPECT_EQ(g_log, want);
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnlyWhenFirstActivated) {
    auto* go = GameObject::Create("A");
    go->SetActive(false);
    auto* r = AddRecorder(go, "r");
    EXPECT_TRUE(g_log.empty());
    r->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake"}));
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, StartRunsOnceEvenAfterReenabling) {
    auto* go = GameObject::Create("A");
    auto* r = AddRecorder(go, "r");
    Frame();
    r->SetEnabled(false);
    r->SetEnabled(true);
    Frame();
    int starts = 0;
    for (auto& l : g_log) starts += l == "r.Start";
    EXPECT_EQ(starts, 1);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            if (!done) AddRecorder(&gameObject(), "n");
            done = true;
        }
    };
    auto* go = GameObject::Create("A");
    go->AddComponent<Spawner>();
    Frame();
    // Awake and OnEnable ran inside AddComponent, before the tag was set; no Update yet.
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "n.Start", "n.Update", "n.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingAParentDestroysChildrenAtEndOfFrame) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", &parent->transform());
    AddRecorder(child, "c");
    Frame();
    g_log.clear();
    Destroy(parent);
    Destroy(child);  // twice over: must not double free
    EXPECT_NE(SceneManager::GetActiveScene().Find("C"), nullptr);
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().Find("C"), nullptr);
    EXPECT_EQ(g_log.back(), "c.OnDestroy");
}

TEST_F(LifecycleTest, SceneLoadReplacesObjectsAtEndOfFrameAndKeepsSurvivors) {
    SceneManager::Register("One", [](Scene&) { AddRecorder(GameObject::Create("InOne"), "one"); });
    SceneManager::Register("Two", [](Scene&) { AddRecorder(GameObject::Create("InTwo"), "two"); });
    auto* keeper = GameObject::Create("Keeper");
    AddRecorder(keeper, "k");
    DontDestroyOnLoad(keeper);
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
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "one.OnDestroy"), g_log.end());
    EXPECT_EQ(std::find(g_log.begin(), g_log.end(), "k.OnDisable"), g_log.end());
    EXPECT_FALSE(SceneManager::LoadSceneNow("Missing"));
}

TEST_F(LifecycleTest, SceneBatchAwakesEveryComponentBeforeAnyOnEnable) {
    SceneManager::Register("S", [](Scene&) {
        AddRecorder(GameObject::Create("A"), "a");
        AddRecorder(GameObject::Create("B"), "b");
    });
    SceneManager::LoadSceneNow("S");
    // Tags were set after AddComponent inside the batch, so every step sees them.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
}

TEST_F(LifecycleTest, GetComponentInChildrenAndFindObjectOfTypeSkipInactive) {
    auto* root = GameObject::Create("Root");
    auto* a = GameObject::Create("A", &root->transform());
    auto* b = GameObject::Create("B", &a->transform());
    auto* r = AddRecorder(b, "b");
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
    EXPECT_EQ(FindObjectOfType<Recorder>(), r);
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(true), r);
    EXPECT_EQ(root->transform().Find("A/B"), &b->transform());
}

TEST_F(LifecycleTest, TransformComposesParentPositionRotationAndScale) {
    auto* p = GameObject::Create("P");
    auto* c = GameObject::Create("C", &p->transform());
    p->transform().SetLocalPosition({1, 2, 0});
    p->transform().SetLocalEulerAngles({0, 0, 90});
    p->transform().SetLocalScale({2, 2, 1});
    c->transform().SetLocalPosition({1, 0, 0});
    Vector3 w = c->transform().position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 4, 1e-5);
    c->transform().SetPosition({0, 0, 0});
    Vector3 back = c->transform().position();
    EXPECT_NEAR(back.x, 0, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    c->transform().SetLocalEulerAngles({0, 0, 30});
    EXPECT_NEAR(c->transform().eulerAngles().z, 120, 1e-3);
    // Turning past a full circle reads back in [0, 360).
    c->transform().Rotate({0, 0, 300});
    EXPECT_NEAR(c->transform().localEulerAngles().z, 330, 1e-3);
    c->transform().Rotate({0, 0, -340});
    EXPECT_NEAR(c->transform().localEulerAngles().z, 350, 1e-3);
    // Re-parenting keeps the world position by default.
    c->transform().SetParent(nullptr);
    EXPECT_NEAR(c->transform().position().x, 0, 1e-5);
}

TEST_F(LifecycleTest, EulerAnglesRoundTripThroughQuaternion) {
    const Vector3 cases[] = {{0, 0, 45}, {10, 20, 30}, {0, 270, 0}, {350, 5, 180}};
    for (Vector3 e : cases) {
        Vector3 r = Quaternion::Euler(e).eulerAngles();
        Quaternion a = Quaternion::Euler(e), b = Quaternion::Euler(r);
        float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
    }
}
