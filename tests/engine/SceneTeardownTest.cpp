// Tearing a scene down disables every component before any object is freed, so a component
// may still reach objects of other roots from OnDisabled and OnDestroyed.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Named : Component {
    std::string label = "alive";
};

// Reads another root's component when it goes away, as a menu removing a button's listeners does.
struct Watcher : Component {
    Named* other = nullptr;
    std::vector<std::string>* seen = nullptr;
    void OnDisabled() override { seen->push_back("disable:" + other->label); }
    void OnDestroyed() override { seen->push_back("destroy:" + other->label); }
};

class SceneTeardownTest : public testsupport::EngineFixture {
protected:
    // The watcher's root comes after the watched one, so it is torn down second.
    void Build() {
        auto* watched = SceneObject::Create("Watched")->AddComponent<Named>();
        auto* w = SceneObject::Create("Watcher")->AddComponent<Watcher>();
        w->other = watched;
        w->seen = &seen_;
    }
    std::vector<std::string> seen_;
};

TEST_F(SceneTeardownTest, LoadingAnotherSceneKeepsOtherRootsReadableWhileDisabling) {
    SceneManager::Register("Next", [](Scene&) {});
    Build();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Next"));
    EXPECT_EQ(seen_, (std::vector<std::string>{"disable:alive", "destroy:alive"}));
}

TEST_F(SceneTeardownTest, DestroyingSeveralRootsInOneFrameKeepsThemReadable) {
    Build();
    for (SceneObject* root : SceneManager::GetActiveScene().GetRootSceneObjects()) Destroy(root);
    Frame();
    EXPECT_EQ(seen_, (std::vector<std::string>{"disable:alive", "destroy:alive"}));
}

TEST_F(SceneTeardownTest, ResetKeepsEveryRootReadable) {
    Build();
    World::Get().Reset();
    EXPECT_EQ(seen_, (std::vector<std::string>{"disable:alive", "destroy:alive"}));
}

}  // namespace
