// The packer's archives are what the game reads, the same every time, and never hold less
// than the folder seemed to.
#include <fstream>
#include <functional>

#include "BundleFixture.h"
#include "bundle/BundlePacker.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace bundletest {
namespace {

namespace fs = std::filesystem;

class BundlePackerTest : public BundleFixture {
protected:
    // Input files go under "in", beside the cache, so that ReadFolder does not meet extracted
    // bundles. The temporary stream closes at the end of its statement, so the file is complete
    // when this returns.
    void Write(const std::string& relative, const std::string& text) {
        const fs::path p = dir / "in" / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // Reads the folder afresh on each call and leaves the scene list empty for the test to fill.
    // EXPECT is used because ASSERT cannot be used in a function that returns a value.
    bundles::BundleContents Contents() {
        bundles::BundleContents c{std::string("packed"), std::string("2"), {}, {}};
        std::string error;
        EXPECT_TRUE(bundles::ReadFolder(dir / "in", c.files, &error)) << error;
        return c;
    }
};

TEST_F(BundlePackerTest, APackedFolderLoadsWithItsScenesInTheGivenOrder) {
    Write("scenes/PackedB.json", R"({"objects": [{"id": 1, "name": "B"}]})");
    Write("scenes/PackedA.json", R"({"objects": [{"id": 1, "name": "A"}]})");
    Write("art/picture.txt", "not really a picture");
    bundles::BundleContents c = Contents();
    // The default order goes by path, not by time of writing: PackedB was written first and still
    // comes second.
    EXPECT_EQ(bundles::DefaultScenes(c.files),
              (std::vector<std::string>{"scenes/PackedA.json", "scenes/PackedB.json"}));
    // This is the reverse of the default order, so the order seen after loading can only come from
    // this list.
    c.scenes = {"scenes/PackedB.json", "scenes/PackedA.json"};

    std::string archive, again, error;
    ASSERT_TRUE(bundles::WriteBundle(c, bundles::Compression::Gzip, archive, &error)) << error;
    ASSERT_TRUE(bundles::WriteBundle(c, bundles::Compression::Gzip, again, &error)) << error;
    // The comparison covers every byte, including the headers of the compressed archive, not just
    // the files inside.
    EXPECT_EQ(archive, again);

    auto loaded = engine::AssetBundle::LoadFromMemory(archive);
    ASSERT_TRUE(loaded.bundle) << loaded.error;
    EXPECT_EQ(loaded.bundle->name(), "packed");
    EXPECT_EQ(loaded.bundle->version(), "2");
    EXPECT_EQ(loaded.bundle->GetAllScenePaths(), c.scenes);
    EXPECT_NE(loaded.bundle->PathOf("art/picture.txt"), "");
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("PackedA"));
    EXPECT_NE(engine::SceneManager::GetActiveScene().Find("A"), nullptr);
}

TEST_F(BundlePackerTest, ContentsTheGameWouldRefuseAreNotPacked) {
    Write("scenes/Ok.json", R"({"objects": []})");
    // This is valid JSON, but an array where a scene file is an object. It lies in the folder for
    // every case and does harm only when it is listed as a scene.
    Write("scenes/NotAScene.json", R"([1, 2])");
    struct Case {
        const char* what;
        std::function<void(bundles::BundleContents&)> change;
        const char* error;
    };
    // Each change spoils one thing in contents that could otherwise be packed, so the expected
    // fragment belongs to that change alone.
    const std::vector<Case> cases = {
        {"no name", [](auto& c) { c.name.clear(); }, "needs a name"},
        {"a missing scene", [](auto& c) { c.scenes = {"scenes/Gone.json"}; }, "not one of the files"},
        {"a scene that is not one", [](auto& c) { c.scenes = {"scenes/NotAScene.json"}; },
         "not a scene file"},
        {"an unsafe path",
         [](auto& c) {
             c.files.push_back({"../up.txt", "x"});
         },
         "not a plain relative path"},
        {"a manifest of its own",
         [](auto& c) {
             c.files.push_back({"bundle.json", "{}"});
         },
         "written by the packer"},
        {"a file twice", [](auto& c) { c.files.push_back(c.files.front()); }, "appears twice"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Fresh contents for each case keep one change from leaking into the next. The good scene
        // list is set before the change, so that a case can replace it.
        bundles::BundleContents c = Contents();
        c.scenes = {"scenes/Ok.json"};
        k.change(c);
        std::string archive, error;
        EXPECT_FALSE(bundles::WriteBundle(c, bundles::Compression::None, archive, &error));
        EXPECT_NE(error.find(k.error), std::string::npos) << error;
    }
}

TEST_F(BundlePackerTest, ALinkInTheFolderIsRefusedRatherThanFollowed) {
    Write("scenes/Ok.json", R"({"objects": []})");
    // The link's target need not exist on the machine: creating a link does not look at it, and
    // ReadFolder is expected to refuse the link itself.
    fs::create_symlink("/etc/hostname", dir / "in" / "hostname");
    std::vector<bundles::BundleFile> files;
    std::string error;
    EXPECT_FALSE(bundles::ReadFolder(dir / "in", files, &error));
    EXPECT_NE(error.find("hostname is not a regular file"), std::string::npos) << error;
}

}  // namespace
}  // namespace bundletest
