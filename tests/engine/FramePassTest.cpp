// The per-frame passes keep their own lists of the components that take part; these tests
// change components from inside a pass and check that the lifecycle rules still hold.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_updates;

class Ticker : public Component {
public:
    std::string tag;
    void Update() override { g_updates.push_back(tag); }
};

// Runs its action once, from inside the update pass.
class Meddler : public Component {
public:
    std::function<void()> action;
    void Update() override {
        g_updates.push_back("m");
        if (auto a = std::exchange(action, nullptr)) a();
    }
};

struct Counts {
    int update = 0, late = 0, fixed = 0;
};

class AllSteps : public Component {
public:
    Counts n;
    void Update() override { ++n.update; }
    void AfterUpdate() override { ++n.late; }
    void PhysicsStep() override { ++n.fixed; }
};
class OnlyLate : public Component {
public:
    Counts n;
    void AfterUpdate() override { ++n.late; }
};
class OnlyFixed : public Component {
public:
    Counts n;
    void PhysicsStep() override { ++n.fixed; }
};
class NoSteps : public Component {};
// An override that only the class itself can name still counts.
class PrivateUpdate : public Component {
public:
    Counts n;

private:
    void Update() override { ++n.update; }
};
// Steps inherited from a base class other than Component count too.
class InheritsSteps : public AllSteps {};

class FramePassTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_updates.clear();
    }
    static Ticker* MakeTicker(const std::string& tag) {
        auto* t = SceneObject::Create(tag)->AddComponent<Ticker>();
        t->tag = tag;
        return t;
    }
    // Updates seen in one frame.
    static std::vector<std::string> FrameUpdates() {
        g_updates.clear();
        Frame();
        return g_updates;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(FramePassTest, ChangesMadeDuringTheUpdatePassApplyToComponentsNotYetVisited) {
    struct Case {
        const char* what;
        std::vector<int> disabledBefore;  // indices into a, b, c
        bool settled;                     // a frame passed since (their slots were dropped)
        std::function<void(Ticker** t)> action;
        Names thisFrame;
        Names nextFrame;
    };
    const std::vector<Case> cases = {
        {"disable a later one",
         {},
         false,
         [](Ticker** t) { t[2]->SetEnabled(false); },
         {"a", "m", "b"},
         {"a", "m", "b"}},
        {"disable an earlier one",
         {},
         false,
         [](Ticker** t) { t[0]->SetEnabled(false); },
         {"a", "m", "b", "c"},
         {"m", "b", "c"}},
        {"disable and re-enable a later one",
         {},
         false,
         [](Ticker** t) {
             t[1]->SetEnabled(false);
             t[1]->SetEnabled(true);
         },
         {"a", "m", "b", "c"},
         {"a", "m", "b", "c"}},
        {"re-enable a later one",
         {1},
         false,
         [](Ticker** t) { t[1]->SetEnabled(true); },
         {"a", "m", "b", "c"},
         {"a", "m", "b", "c"}},
        {"re-enable an earlier one",
         {0},
         false,
         [](Ticker** t) { t[0]->SetEnabled(true); },
         {"m", "b", "c"},
         {"a", "m", "b", "c"}},
        {"re-enable a later one off since the last frame",
         {1},
         true,
         [](Ticker** t) { t[1]->SetEnabled(true); },
         {"a", "m", "b", "c"},
         {"a", "m", "b", "c"}},
        {"re-enable an earlier one off since the last frame",
         {0},
         true,
         [](Ticker** t) { t[0]->SetEnabled(true); },
         {"m", "b", "c"},
         {"a", "m", "b", "c"}},
        {"deactivate a later object",
         {},
         false,
         [](Ticker** t) { t[2]->sceneObject().SetActive(false); },
         {"a", "m", "b"},
         {"a", "m", "b"}},
        {"destroy a later one (at the end of the frame)",
         {},
         false,
         [](Ticker** t) { Destroy(t[1]); },
         {"a", "m", "b", "c"},
         {"a", "m", "c"}},
    };
    for (const Case& c : cases) {
        ResetEngine();
        Ticker* t[3];
        t[0] = MakeTicker("a");
        auto* m = SceneObject::Create("M")->AddComponent<Meddler>();
        t[1] = MakeTicker("b");
        t[2] = MakeTicker("c");
        Frame();  // everything started
        for (int i : c.disabledBefore) t[i]->SetEnabled(false);
        if (c.settled) Frame();
        m->action = [&] { c.action(t); };
        EXPECT_EQ(FrameUpdates(), c.thisFrame) << c.what;
        EXPECT_EQ(FrameUpdates(), c.nextFrame) << c.what;
    }
}

TEST_F(FramePassTest, AComponentThatTogglesItselfIsUpdatedOnceAndTheOthersStillAre) {
    MakeTicker("a");
    auto* m = SceneObject::Create("M")->AddComponent<Meddler>();
    MakeTicker("b");
    Frame();
    m->action = [m] {
        m->SetEnabled(false);
        m->SetEnabled(true);
    };
    EXPECT_EQ(FrameUpdates(), (Names{"a", "m", "b"}));
    m->action = [m] { m->SetEnabled(false); };
    EXPECT_EQ(FrameUpdates(), (Names{"a", "m", "b"}));
    EXPECT_EQ(FrameUpdates(), (Names{"a", "b"}));
}

TEST_F(FramePassTest, CreationOrderHoldsAfterManyTogglesAndDestroys) {
    std::vector<Ticker*> t;
    for (int i = 0; i < 40; ++i) t.push_back(MakeTicker(std::to_string(i)));
    Frame();
    // Off in one order, back on in another, with some destroyed between: enough holes that
    // the lists are compacted on the way.
    for (int i = 0; i < 40; i += 3) t[static_cast<std::size_t>(i)]->SetEnabled(false);
    for (int i = 1; i < 40; i += 3) t[static_cast<std::size_t>(i)]->sceneObject().SetActive(false);
    for (int i = 0; i < 40; i += 5) Destroy(&t[static_cast<std::size_t>(i)]->sceneObject());
    Frame();
    for (int i = 37; i >= 1; i -= 3)
        if (i % 5) t[static_cast<std::size_t>(i)]->sceneObject().SetActive(true);
    for (int i = 39; i >= 0; i -= 3)
        if (i % 5) t[static_cast<std::size_t>(i)]->SetEnabled(true);
    Names want;
    for (int i = 0; i < 40; ++i)
        if (i % 5) want.push_back(std::to_string(i));
    EXPECT_EQ(FrameUpdates(), want);
    // A component added after all that comes last.
    MakeTicker("new");
    Frame();
    want.push_back("new");
    EXPECT_EQ(FrameUpdates(), want);
}

TEST_F(FramePassTest, EachPassCallsTheStepsAComponentsTypeDefines) {
    auto* all = SceneObject::Create("All")->AddComponent<AllSteps>();
    auto* late = SceneObject::Create("Late")->AddComponent<OnlyLate>();
    auto* fixed = SceneObject::Create("Fixed")->AddComponent<OnlyFixed>();
    SceneObject::Create("None")->AddComponent<NoSteps>();
    auto* hidden = SceneObject::Create("Private")->AddComponent<PrivateUpdate>();
    auto* inherited = SceneObject::Create("Inherited")->AddComponent<InheritsSteps>();
    // Made without its type in view, and from the registry (as scene files do).
    auto* untyped = static_cast<AllSteps*>(SceneObject::Create("Untyped")->AddComponent(
        std::unique_ptr<Component>(std::make_unique<AllSteps>())));
    ComponentRegistry::Register<AllSteps>("FramePassTest.AllSteps");
    auto* registered = static_cast<AllSteps*>(
        SceneObject::Create("Registered")->AddComponent(ComponentRegistry::Create("FramePassTest.AllSteps")));
    ASSERT_NE(registered, nullptr);

    Frame(0.01);      // starts them all; too short for a fixed step
    Frames(5, 0.02);  // then one fixed step in each frame
    for (const Counts* n : {&all->n, &inherited->n, &untyped->n, &registered->n}) {
        EXPECT_EQ(n->update, 6);
        EXPECT_EQ(n->late, 6);
        EXPECT_EQ(n->fixed, 5);
    }
    EXPECT_EQ(late->n.late, 6);
    EXPECT_EQ(fixed->n.fixed, 5);
    EXPECT_EQ(hidden->n.update, 6);

    // Disabled, none of them is called; enabled again, all are.
    const std::initializer_list<Component*> toggled{all, late, fixed, hidden};
    for (Component* c : toggled) c->SetEnabled(false);
    Frames(2, 0.02);
    EXPECT_EQ(all->n.update + all->n.late + all->n.fixed, 17);
    EXPECT_EQ(late->n.late + fixed->n.fixed + hidden->n.update, 17);
    for (Component* c : toggled) c->SetEnabled(true);
    Frames(1, 0.02);
    EXPECT_EQ(all->n.update + all->n.late + all->n.fixed, 20);
    EXPECT_EQ(late->n.late + fixed->n.fixed + hidden->n.update, 20);
}

TEST_F(FramePassTest, AComponentDisabledInItsStartIsNotUpdatedUntilEnabledAgain) {
    struct ShyStarter : Ticker {
        void Start() override { SetEnabled(false); }
    };
    auto* s = SceneObject::Create("S")->AddComponent<ShyStarter>();
    s->tag = "s";
    MakeTicker("a");
    EXPECT_EQ(FrameUpdates(), (Names{"a"}));
    s->SetEnabled(true);
    EXPECT_EQ(FrameUpdates(), (Names{"s", "a"}));
}

namespace {

// Steps the runs of its kind in one call each; one that declines is left to its Update.
class Batched : public Component {
public:
    using UpdateRunOf = Batched;
    std::string tag;
    bool declines = false;
    static inline std::vector<std::size_t> runs;  // the length of each run stepped

    void Update() override { g_updates.push_back("u" + tag); }
    static std::size_t StepUpdateRun(const PassSlot* slots, std::size_t count) {
        std::size_t n = 0;
        for (; n < count && slots[n].run == &StepUpdateRun; ++n) {
            auto& b = static_cast<Batched&>(*slots[n].component);
            if (b.declines) break;
            g_updates.push_back("r" + b.tag);
        }
        if (n > 0) runs.push_back(n);
        return n;
    }
};
class OwnUpdate : public Batched {
public:
    void Update() override { g_updates.push_back("o" + tag); }
};
class SameUpdate : public Batched {};

}  // namespace

TEST_F(FramePassTest, RunsOfATypesComponentsAreSteppedTogetherInCreationOrder) {
    // One letter per component, in creation order: b batched, d batched but declining, o a
    // subclass with its own Update, s one without, x batched but disabled, t a plain ticker.
    struct Case {
        const char* layout;
        Names updates;
        std::vector<std::size_t> runs;
    };
    const std::vector<Case> cases = {
        {"bbb", {"r0", "r1", "r2"}, {3}},    {"bbtbb", {"r0", "r1", "2", "r3", "r4"}, {2, 2}},
        {"bdb", {"r0", "u1", "r2"}, {1, 1}}, {"dbb", {"u0", "r1", "r2"}, {2}},
        {"bob", {"r0", "o1", "r2"}, {1, 1}}, {"bsb", {"r0", "r1", "r2"}, {3}},
        {"bxb", {"r0", "r2"}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        ResetEngine();
        std::vector<Batched*> disabled;
        for (const char* l = c.layout; *l; ++l) {
            const std::string tag = std::to_string(l - c.layout);
            SceneObject* o = SceneObject::Create(tag);
            Batched* b = nullptr;
            switch (*l) {
                case 't':
                    o->AddComponent<Ticker>()->tag = tag;
                    continue;
                case 'o':
                    b = o->AddComponent<OwnUpdate>();
                    break;
                case 's':
                    b = o->AddComponent<SameUpdate>();
                    break;
                default:
                    b = o->AddComponent<Batched>();
            }
            b->tag = tag;
            b->declines = *l == 'd';
            if (*l == 'x') disabled.push_back(b);
        }
        Frame();  // started
        for (Batched* b : disabled) b->SetEnabled(false);
        Batched::runs.clear();
        EXPECT_EQ(FrameUpdates(), c.updates);
        EXPECT_EQ(Batched::runs, c.runs);
    }
}
