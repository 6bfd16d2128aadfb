/*
 * Checks that a scene survives being written to JSON and read back, and that faulty text yields
 * problem messages while the rest of the scene is still built. BuildScene fills the active scene,
 * Write turns it into text, ResetEngine clears the engine and Read builds the objects again in the
 * active scene. Component types are looked up by registered name, so the fixture registers them
 * before anything is read. The result's ok stays true for mistakes in single objects or fields and
 * is false when the text as a whole is not a scene.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Archive.h"
#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/scene/SceneFile.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

enum class Kind { Score = 0, Out = 1 };

struct Path {
    std::vector<Vector3> points;
    float speed = 1;
    // A nested struct uses the same Field calls as a component. On reading, its members are
    // reported with their full place, as in paths[0].sped.
    void Serialize(Archive& a) {
        a.Field("points", points);
        a.Field("speed", speed);
    }
};

// A field of every kind a scene can set.
class Probe : public Component {
public:
    bool flag = false;
    // The tests rely on these initial values: a field that is absent from the file or has a bad
    // value must still hold them after reading. Change one here and the expectations below have to
    // change with it.
    int count = 7;
    float speed = 5;
    double precise = 0.25;
    std::string text = "default";
    Vector2 size{1, 1};
    Vector3 start{0.3f, -1.4f, 0};
    Color tint = Color::white();
    Kind kind = Kind::Score;
    // In the file an object reference is an id or null; Read turns it back into a pointer to the
    // object it built.
    SceneObject* target = nullptr;
    Probe* partner = nullptr;
    std::vector<int> numbers;
    std::vector<std::string> names;
    std::vector<SceneObject*> targets;
    std::vector<Path> paths;
    // Not part of Serialize: it is set by OnCreate and records what that call saw.
    bool targetSetAtCreate = false;

    // One list of names serves both writing and reading. When reading, a name the file lacks
    // leaves its member untouched, and a name in the file that is not listed here is reported as
    // an unknown field.
    void Serialize(Archive& a) override {
        a.Field("flag", flag);
        a.Field("count", count);
        a.Field("speed", speed);
        a.Field("precise", precise);
        a.Field("text", text);
        a.Field("size", size);
        a.Field("start", start);
        a.Field("tint", tint);
        a.Field("kind", kind);
        a.Field("target", target);
        a.Field("partner", partner);
        a.Field("numbers", numbers);
        a.Field("names", names);
        a.Field("targets", targets);
        a.Field("paths", paths);
    }
    // Target can be non-null here only if the reference was filled in before this call, so the
    // flag reveals the order in which Read works.
    void OnCreate() override { targetSetAtCreate = target != nullptr; }
};

class SceneFileTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The registrations outlast ResetEngine: the round trip and the range test read again
        // after a reset without registering anew.
        RegisterEngineComponents();
        ComponentRegistry::Register<Probe>("SceneProbe");
    }
    // Searches the scene that is active at the time of the call and gives null when the name is
    // not there. Look objects up again after ResetEngine; earlier pointers belong to the old
    // scene.
    static SceneObject* Named(const std::string& name) { return SceneManager::GetActiveScene().Find(name); }
    // Matches part of a line, so a test can pin down the words that matter and ignore the rest of
    // the message.
    static bool Mentions(const std::vector<std::string>& lines, const std::string& what) {
        for (const auto& l : lines)
            if (l.find(what) != std::string::npos) return true;
        return false;
    }
};

// Ball (root) > Shadow (inactive, layer 11); Stumps (root). The probe on Ball points at both.
void BuildScene() {
    // Objects and the second probe are made before the fields of Ball's probe are filled, because
    // those fields point at them.
    auto* ball = SceneObject::Create("Ball");
    ball->SetLayer(11);
    ball->transform().SetLocalPosition({0.3f, -1.4f, 0});
    ball->transform().SetLocalEulerAngles({0, 0, 30});
    ball->transform().SetLocalScale({0.5f, 0.5f, 1});
    auto* shadow = SceneObject::Create("Shadow", &ball->transform());
    shadow->SetLayer(11);
    shadow->SetActive(false);
    auto* stumps = SceneObject::Create("Stumps");
    stumps->SetLayer(10);
    auto* box = stumps->AddComponent<BoxCollider2D>();
    box->SetSize({0.4f, 1.2f});
    box->SetIsTrigger(true);
    auto* stumpProbe = stumps->AddComponent<Probe>();
    stumpProbe->SetEnabled(false);
    auto* p = ball->AddComponent<Probe>();
    p->flag = true;
    p->count = -3;
    // 0.1 has no exact binary form; the nearest float prints as 0.10000000149 when widened to
    // double. The round trip expects the short form in the text and the identical float back.
    p->speed = 0.1f;
    p->precise = 1.0 / 3.0;
    p->text = "4 RUNS!";
    p->size = {2, 3};
    p->start = {1, 2, 3};
    p->tint = {1, 0.5f, 0.25f, 0.75f};
    p->kind = Kind::Out;
    p->target = shadow;
    p->partner = stumpProbe;
    p->numbers = {4, 5, 2};
    p->names = {"a", "b"};
    // The null in the middle has to keep its place; dropping it would shift shadow from index 2 to
    // 1.
    p->targets = {stumps, nullptr, shadow};
    // The second path has no points, which covers an empty list inside a list.
    p->paths = {Path{{{0, 0, 0}, {1, 1, 0}}, 2}, Path{{}, 3}};
    auto* sfx = ball->AddComponent<AudioSource>();
    sfx->SetVolume(0.5f);
    sfx->SetLoop(true);
}

}  // namespace

TEST_F(SceneFileTest, ARoundTripKeepsObjectsFieldsAndReferences) {
    BuildScene();
    std::string first = SceneFile::Write(SceneManager::GetActiveScene());
    // Clears the scene, so whatever is found below was made by Read and not left over from
    // BuildScene.
    ResetEngine();

    // The name is just a label for problem messages; the text comes from the string, and no such
    // file is opened.
    auto r = SceneFile::Read(first, "Round.json");
    ASSERT_TRUE(r.ok);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    ASSERT_EQ(r.objects.size(), 3u);
    SceneObject* ball = Named("Ball");
    SceneObject* shadow = Named("Shadow");
    SceneObject* stumps = Named("Stumps");
    ASSERT_TRUE(ball && shadow && stumps);
    // Parents and references are compared with the newly built objects, so a link must lead to the
    // right object and not merely be non-null.
    EXPECT_EQ(shadow->transform().parent(), &ball->transform());
    EXPECT_FALSE(shadow->IsActive());
    EXPECT_EQ(ball->layer(), 11);
    EXPECT_EQ(stumps->layer(), 10);
    EXPECT_TRUE(Vector3::Approximately(ball->transform().localPosition(), {0.3f, -1.4f, 0}));
    EXPECT_NEAR(ball->transform().localEulerAngles().z, 30, 1e-4);
    EXPECT_EQ(ball->transform().localScale(), (Vector3{0.5f, 0.5f, 1}));

    auto* p = ball->Get<Probe>();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -3);
    EXPECT_EQ(p->speed, 0.1f);
    EXPECT_DOUBLE_EQ(p->precise, 1.0 / 3.0);
    EXPECT_EQ(p->text, "4 RUNS!");
    EXPECT_EQ(p->size, (Vector2{2, 3}));
    EXPECT_EQ(p->start, (Vector3{1, 2, 3}));
    EXPECT_EQ(p->tint, (Color{1, 0.5f, 0.25f, 0.75f}));
    EXPECT_EQ(p->kind, Kind::Out);
    EXPECT_EQ(p->target, shadow);
    // A reference to a component has to find the probe on Stumps, a different object from the one
    // that holds the field.
    EXPECT_EQ(p->partner, stumps->Get<Probe>());
    EXPECT_EQ(p->numbers, (std::vector<int>{4, 5, 2}));
    EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p->targets, (std::vector<SceneObject*>{stumps, nullptr, shadow}));
    ASSERT_EQ(p->paths.size(), 2u);
    EXPECT_EQ(p->paths[0].points, (std::vector<Vector3>{{0, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(p->paths[1].speed, 3);
    EXPECT_TRUE(p->targetSetAtCreate);  // references are in place before OnCreate
    EXPECT_FALSE(stumps->Get<Probe>()->enabled());
    auto* box = stumps->Get<BoxCollider2D>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->size(), (Vector2{0.4f, 1.2f}));
    auto* sfx = ball->Get<AudioSource>();
    ASSERT_TRUE(sfx);
    EXPECT_EQ(sfx->volume(), 0.5f);
    EXPECT_TRUE(sfx->loop());

    // Equal text also covers what the checks above do not look at, such as the order of objects
    // and fields.
    EXPECT_EQ(SceneFile::Write(SceneManager::GetActiveScene()), first);  // written back the same
    // The comma in the search text matters: without it a longer form such as 0.10000000149 would
    // match too.
    EXPECT_NE(first.find("\"speed\": 0.1,"), std::string::npos) << "floats are written shortest";
}

TEST_F(SceneFileTest, MissingFieldsKeepTheComponentsDefaults) {
    // The probe sets one field and the collider none, and neither the active state nor the layer
    // is given. Leaving things out is not a problem, so the list of problems stays empty.
    auto r = SceneFile::Read(R"({"objects": [{"id": 5, "name": "Ball", "components": [
        {"type": "SceneProbe", "count": 2}, {"type": "BoxCollider2D"}]}]})",
                             "Defaults.json");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.problems.empty());
    auto* p = Named("Ball")->Get<Probe>();
    EXPECT_EQ(p->count, 2);
    EXPECT_EQ(p->speed, 5);
    EXPECT_EQ(p->text, "default");
    EXPECT_EQ(p->start, (Vector3{0.3f, -1.4f, 0}));
    EXPECT_EQ(Named("Ball")->Get<BoxCollider2D>()->size(), (Vector2{1, 1}));
    EXPECT_FALSE(Named("Ball")->Get<BoxCollider2D>()->isTrigger());
    // The object keeps the id it had in the file.
    EXPECT_EQ(Named("Ball")->fileId(), 5);
    EXPECT_TRUE(Named("Ball")->IsActive());
}

TEST_F(SceneFileTest, EveryMistakeIsReportedWithTheFileAndObjectAndTheRestIsBuilt) {
    // Has to exist before Read runs, so that it catches the lines logged during reading.
    LogCapture log;
    auto r = SceneFile::Read(R"({"objects": [
        {"id": 1, "name": "Ball", "components": [
            {"type": "Rigidbody3D"},
            {"type": "SceneProbe", "count": "many", "colour": [1, 0, 0], "target": 99,
             "paths": [{"points": [[0, 0, 0]], "sped": 2}]}]},
        {"id": 1, "name": "Twin"},
        {"id": 2, "name": "Orphan", "parent": 42, "layer": 40},
        {"id": 3, "name": "Loop", "parent": 4},
        {"id": 4, "name": "Back", "parent": 3}
    ]})",
                             "Broken.json");
    ASSERT_TRUE(r.ok);
    // One entry for each mistake in the text above: where it is, and what is said about it. The
    // order does not matter, because the loop searches all problems for each entry.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"object \"Ball\" (id 1), component 0", "unknown component type \"Rigidbody3D\""},
        {"object \"Ball\" (id 1), SceneProbe", "field \"count\" should be a whole number"},
        {"object \"Ball\" (id 1), SceneProbe", "field \"colour\" is not a known field"},
        {"object \"Ball\" (id 1), SceneProbe", "field \"paths[0].sped\" is not a known field"},
        {"object \"Ball\" (id 1), SceneProbe", "refers to id 99, which is not in the file"},
        {"object \"Twin\" (id 1)", "the id is used twice"},
        {"object \"Orphan\" (id 2)", "parent id 42 is not in the file"},
        {"object \"Orphan\" (id 2)", "layer 40 is not 0-31"},
        {"object \"Back\" (id 4)", "would make a loop"},
    };
    for (const auto& [where, what] : expected) {
        bool found = false;
        // rfind from position 0 is a test for a prefix. File name, place and reason must all be in
        // the same line, so pieces spread over several messages do not count.
        for (const auto& p : r.problems)
            found = found || (p.rfind("Broken.json: ", 0) == 0 && p.find(where) != std::string::npos &&
                              p.find(what) != std::string::npos);
        EXPECT_TRUE(found) << where << ": " << what;
    }
    // The loop proves that the nine expected problems are there; the equal count shows that
    // nothing else was reported and nothing twice.
    EXPECT_EQ(r.problems.size(), expected.size());
    EXPECT_TRUE(log.Contains("Rigidbody3D"));  // logged as well
    auto* p = Named("Ball")->Get<Probe>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->count, 7);  // the bad value kept the default
    // The unknown member is reported, but the path that contains it is kept.
    EXPECT_EQ(p->paths.size(), 1u);
    // The first object keeps the id, and the second one with the same id is not built.
    EXPECT_EQ(Named("Twin"), nullptr);
    // An object whose parent cannot be found becomes a root.
    EXPECT_EQ(Named("Orphan")->transform().parent(), nullptr);
    EXPECT_EQ(Named("Loop")->transform().parent(), &Named("Back")->transform());  // the first link is kept
    // Loop is already a child of Back when this link is handled, so hanging Back under Loop is
    // refused and Back stays a root.
    EXPECT_EQ(Named("Back")->transform().parent(), nullptr);
}

// Numbers beyond what a field holds are reported like other bad values, and the field keeps
// its default: they never wrap (4294967307 is not layer 11) or convert out of range.
TEST_F(SceneFileTest, NumbersOutOfRangeAreProblemsAndKeepTheDefault) {
    struct Case {
        const char* members;  // of the probe component
        const char* problem;
    };
    // Several values would look harmless if cut to 32 bits: 4294967297 is 2^32 + 1 and would
    // become 1, which for kind is Out. 4294967303 would become 7, the very default of count, so
    // there only the problem message shows that it was refused. -2147483649 is one below the
    // smallest int, and 1e39 exceeds the largest float, about 3.4e38. A bad number inside a vector
    // or a reference is reported by the expected form instead of as out of range.
    const Case cases[] = {
        {R"("count": 4294967303)", "field \"count\" is out of range"},
        {R"("count": -2147483649)", "field \"count\" is out of range"},
        {R"("count": 18446744073709551615)", "field \"count\" is out of range"},
        {R"("count": 1e300)", "field \"count\" is out of range"},
        {R"("kind": 4294967297)", "field \"kind\" is out of range"},
        {R"("speed": 1e300)", "field \"speed\" is out of range"},
        {R"("speed": -1e39)", "field \"speed\" is out of range"},
        {R"("start": [1e300, 0, 0])", "field \"start\" should be [x, y, z]"},
        {R"("numbers": [1, 4294967297])", "field \"numbers[1]\" is out of range"},
        {R"("target": 4294967297)", "field \"target\" should be an object id or null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        const std::string text = std::string(R"({"objects": [{"id": 1, "name": "Ball", "components": [)") +
                                 R"({"type": "SceneProbe", )" + c.members + "}]}]}";
        auto r = SceneFile::Read(text, "Range.json");
        ASSERT_TRUE(r.ok);
        // Exactly one problem, so a single bad value does not set off further messages.
        ASSERT_EQ(r.problems.size(), 1u);
        EXPECT_NE(r.problems[0].find(c.problem), std::string::npos) << r.problems[0];
        auto* p = Named("Ball")->Get<Probe>();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->count, 7);
        EXPECT_EQ(p->kind, Kind::Score);
        EXPECT_EQ(p->speed, 5);
        EXPECT_EQ(p->start, (Vector3{0.3f, -1.4f, 0}));
        EXPECT_EQ(p->target, nullptr);
        // Every case builds an object named Ball. Without the reset, Named could find the one from
        // an earlier case; p must not be used after this.
        ResetEngine();
    }
    // The object's own numbers too.
    auto r = SceneFile::Read(R"({"objects": [{"id": 4294967297, "name": "Wrapped"},
        {"id": 2, "name": "Layered", "layer": 4294967307}]})",
                             "Range.json");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(Mentions(r.problems, "field \"id\" is out of range")) << ::testing::PrintToString(r.problems);
    EXPECT_TRUE(Mentions(r.problems, "field \"layer\" is out of range"));
    // A bad layer does not cost the object itself: it is still built, on layer 0.
    ASSERT_NE(Named("Layered"), nullptr);
    EXPECT_EQ(Named("Layered")->layer(), 0);
}

TEST_F(SceneFileTest, TextThatIsNotASceneBuildsNothing) {
    // The three texts fail in different ways: JSON that breaks off, a list at the top level, and
    // an object without an objects list.
    for (const char* text : {"{\"objects\": [", "[1, 2]", "{\"things\": []}"}) {
        auto r = SceneFile::Read(text, "Bad.json");
        EXPECT_FALSE(r.ok) << text;
        ASSERT_EQ(r.problems.size(), 1u) << text;
        EXPECT_EQ(r.problems[0].rfind("Bad.json: ", 0), 0u);
    }
    // For text that cannot be parsed, the message also gives the line.
    EXPECT_TRUE(Mentions(SceneFile::Read("{\"objects\": [", "Bad.json").problems, "line 1"));
    // Checked after all the failed reads, so none of them left an object behind.
    EXPECT_EQ(SceneManager::GetActiveScene().objectCount(), 0u);
    EXPECT_FALSE(SceneFile::Load("/nonexistent/Nowhere.json").ok);
}

TEST_F(SceneFileTest, EveryFileInTheFolderBecomesAScene) {
    auto dir = std::filesystem::temp_directory_path() / ("bastrow-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Pitch.json") << R"({"objects": [{"id": 1, "name": "Stumps", "layer": 10}]})";
    // An empty list of objects is still a valid scene and counts towards the result.
    std::ofstream(dir / "Empty.json") << R"({"objects": []})";
    std::ofstream(dir / "notes.txt") << "not a scene";
    // Two of the three files are registered; notes.txt is passed over because it is not a JSON
    // file.
    EXPECT_EQ(SceneFile::RegisterAll(dir.string()), 2);
    // The scene's name is the file name without its extension.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Pitch"));
    ASSERT_NE(Named("Stumps"), nullptr);
    EXPECT_EQ(Named("Stumps")->layer(), 10);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Pitch");
    // Removed after the scene has loaded, so the test does not depend on whether files are read at
    // registration or at loading.
    std::filesystem::remove_all(dir);
}
