/*
 * Feeds JSON animation controllers to AnimationFile and checks the result at three levels: the
 * linked data Parse returns, the messages it collects for faulty input, and an Animator running a
 * controller loaded by name. Parse adds its messages to the fixture's problems list. Load shares
 * controllers through a cache and depends on the global asset root, so TearDown clears the cache
 * and restores the root if a test changed it.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/ComponentRegistry.h"
#include "engine/animation/AnimationFile.h"
#include "engine/animation/Animator.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Bowl can be entered from Idle by the trigger, or from any state once Shot exceeds 5; the default
// of 2 does not. Entering it sets Shot to 0, so the any-state condition stops holding.
const char* kBowler = R"({
  "parameters": [
    {"name": "Bowl", "type": "trigger"},
    {"name": "Shot", "type": "int", "default": 2}
  ],
  "clips": {
    "Idle": {"length": 1, "curves": [
      {"path": "Body", "property": "localEulerAngles.z", "keys": [[0, 0], [0.5, 10], [1, 0]]}
    ]},
    "Bowl": {"length": 0.8,
      "curves": [
        {"path": "", "property": "sprite", "keys": [[0, "bowler_run"], [0.4, "bowler_release"]]},
        {"path": "", "property": "opacity", "constant": true, "keys": [[0, 1], [0.7, 0]]}
      ],
      "events": [{"time": 0.4, "function": "Bowl"}]
    }
  },
  "layers": [{
    "name": "Base Layer",
    "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clip": "Idle", "loop": true,
       "transitions": [{"to": "Bowl", "conditions": [{"parameter": "Bowl"}]}]},
      {"name": "Bowl", "clip": "Bowl", "speed": 1.5, "onEnter": {"Shot": 0},
       "transitions": [{"to": "Idle", "exitTime": 0.9}]}
    ],
    "anyState": [{"to": "Bowl", "conditions": [{"parameter": "Shot", "mode": "greater", "value": 5}]}]
  }]
})";

class AnimationFileTest : public testsupport::EngineFixture {
protected:
    // The cache is cleared so that a later test cannot get a controller read from this test's
    // folder. An empty dir means UseAssets was not called and the asset root needs no restoring.
    void TearDown() override {
        EngineFixture::TearDown();
        AnimationFile::ClearCache();
        if (!dir.empty()) {
            Assets::SetRoot(oldRoot);
            std::filesystem::remove_all(dir);
        }
    }
    // Call this before Load and once per test: a second call would save the temporary root as the
    // old one.
    void UseAssets() {
        oldRoot = Assets::root();
        dir = std::filesystem::temp_directory_path() / ("bastrow-anim-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "animations");
        Assets::SetRoot(dir.string());
    }
    std::vector<std::string> problems;
    std::filesystem::path dir;
    std::string oldRoot;
};

bool Mentions(const std::vector<std::string>& lines, const std::string& what) {
    for (const auto& l : lines)
        if (l.find(what) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(AnimationFileTest, ReadsParametersClipsStatesAndTransitions) {
    auto c = AnimationFile::Parse(kBowler, "animations/Bowler.json", problems);
    ASSERT_TRUE(c);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The name is the file name without its folder and extension.
    EXPECT_EQ(c->name, "Bowler");
    EXPECT_TRUE(c->linked());
    ASSERT_EQ(c->parameters.size(), 2u);
    EXPECT_EQ(c->parameters[1].defaultInt, 2);
    ASSERT_EQ(c->layers.size(), 1u);
    const auto& layer = c->layers[0];
    // Linking turns names into positions: Idle is state 0 and Bowl is state 1, and Shot is
    // parameter 1 in the onEnter check below.
    EXPECT_EQ(layer.defaultStateIndex, 0);
    ASSERT_EQ(layer.states.size(), 2u);
    const auto& bowl = layer.states[1];
    EXPECT_FLOAT_EQ(bowl.speed, 1.5f);
    ASSERT_TRUE(bowl.clip);
    EXPECT_FLOAT_EQ(bowl.clip->length, 0.8f);
    ASSERT_EQ(bowl.clip->events.size(), 1u);
    EXPECT_EQ(bowl.clip->events[0].functionName, "Bowl");
    ASSERT_EQ(bowl.clip->curves.size(), 2u);
    EXPECT_EQ(bowl.clip->curves[0].sprites, (std::vector<std::string>{"bowler_run", "bowler_release"}));
    EXPECT_FLOAT_EQ(bowl.clip->curves[1].Evaluate(0.5f), 1.0f);  // constant: held until 0.7
    // Time 0.25 is halfway between the key 0 at time 0 and the key 10 at 0.5, which gives 5.
    EXPECT_FLOAT_EQ(layer.states[0].clip->curves[0].Evaluate(0.25f), 5.0f);
    ASSERT_EQ(bowl.transitions.size(), 1u);
    EXPECT_TRUE(bowl.transitions[0].hasExitTime);
    EXPECT_EQ(bowl.transitions[0].destinationIndex, 0);
    ASSERT_EQ(layer.anyStateTransitions.size(), 1u);
    EXPECT_EQ(layer.anyStateTransitions[0].conditions[0].mode, AnimatorConditionMode::Greater);
    EXPECT_EQ(bowl.onEnter[0].parameterIndex, 1);
}

// Parse keeps going after a mistake and still returns a controller, so one run reports them all.
// The parameter Go has an unsupported type and is therefore also unknown to the condition that
// uses it. Text that is not JSON at all gives a null result.
TEST_F(AnimationFileTest, ReportsEachMistakeWithTheFileAndPlace) {
    const char* text = R"({
      "parameters": [{"name": "Go", "type": "bool"}],
      "clips": {"A": {"length": 1, "curves": [{"property": "colour", "keys": [[0, 1]]}],
                      "events": [{"time": 3, "function": "Late"}]}},
      "layers": [{"defaultState": "Nowhere", "speed": 2,
                  "states": [{"name": "A", "clip": "B", "transitions": [{"to": "C", "conditions": [{"parameter": "Go"}]}]}]}]
    })";
    auto c = AnimationFile::Parse(text, "bad.json", problems);
    ASSERT_TRUE(c);
    for (const char* what : {"type should be", "unknown property \"colour\"", "outside the clip",
                             "unknown member \"speed\"", "unknown clip \"B\"", "unknown state \"C\"",
                             "unknown parameter \"Go\"", "unknown default state \"Nowhere\""})
        EXPECT_TRUE(Mentions(problems, what)) << what;
    for (const auto& p : problems) EXPECT_EQ(p.rfind("bad.json: ", 0), 0u) << p;
    EXPECT_EQ(c->layers[0].defaultStateIndex, 0);  // falls back to the first state
    problems.clear();
    EXPECT_FALSE(AnimationFile::Parse("{ not json", "broken.json", problems));
    EXPECT_TRUE(Mentions(problems, "broken.json: not valid JSON"));
}

TEST_F(AnimationFileTest, AnAnimatorLoadsItsControllerFromTheAssetsByName) {
    UseAssets();
    std::ofstream(dir / "animations" / "Bowler.json") << kBowler;
    auto first = AnimationFile::Load("Bowler");
    ASSERT_TRUE(first);
    EXPECT_EQ(AnimationFile::Load("Bowler"), first);  // read once, then shared
    EXPECT_FALSE(AnimationFile::Load("Missing"));
    // This file exists and is valid, so the two failed loads below show that names leading out of
    // the animations folder are refused, not that nothing was found.
    std::ofstream(dir / "Outside.json") << kBowler;  // beside the animations folder
    EXPECT_FALSE(AnimationFile::Load("../Outside"));
    EXPECT_FALSE(AnimationFile::Load((dir / "Outside").string()));

    auto* go = SceneObject::Create("Bowler");
    auto* a = go->AddComponent<Animator>();
    a->SetController(first);
    a->SetInteger("Shot", 9);
    // Shot is 9, above 5, so this frame takes the any-state transition and onEnter resets Shot to
    // 0. At speed 1.5, 0.1 seconds covers at most 0.15 of the 0.8 second clip, well short of the
    // exit time 0.9.
    Frame(0.1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Bowl"));
    EXPECT_EQ(a->GetInteger("Shot"), 0);
}
