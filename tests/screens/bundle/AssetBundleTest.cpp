// Reading bundles: what a good one makes available, and every kind of entry that is refused.
#include <fstream>
#include <sstream>

#include "BundleFixture.h"
#include "TestArchive.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/render/Sprite.h"

namespace bundletest {
namespace {

using engine::AssetBundle;
using Kind = TestEntry::Kind;

// The stream is opened in binary mode so the bytes come back unchanged. A path that cannot be
// opened gives an empty string instead of an error, so a caller has to compare with content that
// is not empty.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The smallest PNG header the sprite registration reads: a 3 x 2 image.
std::string PngHeader() {
    std::string h = "\x89PNG\r\n\x1a\n";
    // The length is passed explicitly because the literal holds zero bytes; building a string from
    // the bare literal would stop at the first one.
    h += std::string("\0\0\0\x0dIHDR", 8);
    // Width and height are four bytes each with the highest byte first, so 0 0 0 3 is a width of 3
    // and 0 0 0 2 a height of 2.
    h += std::string("\0\0\0\x03\0\0\0\x02", 8);
    // The text ends with the header fields: no checksum and no pixel data follow, so this serves
    // code that reads the size but not code that decodes the image.
    h += std::string("\x08\x06\0\0\0", 5);
    return h;
}

class AssetBundleTest : public BundleFixture {};

TEST_F(AssetBundleTest, AGoodBundleMakesItsScenesAndImagesAvailable) {
    // The second scene is written with a leading "./" in the manifest but without it in its entry,
    // so the load succeeds only if both spellings are brought to one form.
    const std::string archive = MakeArchive({
        {"bundle.json", Manifest({"scenes/BundleOne.json", "./scenes/BundleTwo.json"}, "good")},
        {"scenes", "", Kind::Folder},
        {"scenes/BundleOne.json", SceneWithObject("FirstObject")},
        {"scenes/BundleTwo.json", SceneWithObject("SecondObject")},
        {"sprites/flag.png", PngHeader()},
        {"notes/readme.txt", "hello"},
    });
    auto loaded = AssetBundle::LoadFromMemory(archive);
    // This has to be an ASSERT, since the next line dereferences the bundle.
    ASSERT_TRUE(loaded.bundle) << loaded.error;
    const AssetBundle& b = *loaded.bundle;
    EXPECT_EQ(b.name(), "good");
    EXPECT_EQ(b.version(), "7");
    // The scenes keep the manifest's order, and the "./" of the second one is gone.
    EXPECT_EQ(b.GetAllScenePaths(),
              (std::vector<std::string>{"scenes/BundleOne.json", "scenes/BundleTwo.json"}));
    // The list is sorted by path, not in archive order: notes/readme.txt was added last and comes
    // second. The folder entry "scenes" is not listed.
    EXPECT_EQ(b.files(), (std::vector<std::string>{"bundle.json", "notes/readme.txt", "scenes/BundleOne.json",
                                                   "scenes/BundleTwo.json", "sprites/flag.png"}));
    EXPECT_EQ(ReadFile(b.PathOf("notes/readme.txt")), "hello");
    // A file the bundle lacks and a path that climbs out of it both give an empty string, so
    // callers test for that instead of catching an error.
    EXPECT_EQ(b.PathOf("notes/missing.txt"), "");
    EXPECT_EQ(b.PathOf("../cache"), "");

    // Loading the bundle has already registered its scenes, so one can be loaded by its name
    // alone: the file name without folder and extension.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("BundleTwo"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "BundleTwo");
    EXPECT_NE(engine::SceneManager::GetActiveScene().Find("SecondObject"), nullptr);

    // The sprite is registered under its path inside the bundle, while its file member points to
    // the extracted copy on disk.
    const engine::Sprite* flag = engine::Sprites::Find("sprites/flag.png");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->file, b.PathOf("sprites/flag.png"));
    EXPECT_EQ(flag->rect.width, 3);
    EXPECT_EQ(flag->rect.height, 2);

    // Extracted files are the player's own and not executable, whatever the archive said.
    const auto perms = std::filesystem::status(b.PathOf("notes/readme.txt")).permissions();
    // The comparison is exact: MakeArchive stores files with mode 0644, so the read bits for group
    // and others must have been dropped on extraction.
    EXPECT_EQ(perms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(AssetBundleTest, ZipArchivesAndPlainTarsAreReadToo) {
    for (ArchiveFormat format : {ArchiveFormat::Zip, ArchiveFormat::Tar}) {
        // Only MakeArchive is told the format. The loader gets the bytes alone and has to
        // recognise it from them.
        auto loaded = AssetBundle::LoadFromMemory(MakeArchive(
            {{"bundle.json", Manifest({"scenes/Zipped.json"})}, {"scenes/Zipped.json", SceneWithObject("Z")}},
            format));
        ASSERT_TRUE(loaded.bundle) << loaded.error;
        EXPECT_EQ(loaded.bundle->GetAllScenePaths(), std::vector<std::string>{"scenes/Zipped.json"});
    }
}

// Both archives hold a scene called Replaced with a different object in it, so the object found
// after a load tells which bundle the scene came from.
TEST_F(AssetBundleTest, TheFilesStayWhileTheScenesAreRegisteredAndGoWhenReplaced) {
    const auto make = [](const std::string& object) {
        return MakeArchive({{"bundle.json", Manifest({"scenes/Replaced.json"})},
                            {"scenes/Replaced.json", SceneWithObject(object)}});
    };
    std::string firstFolder;
    {
        // The inner scope destroys this handle at its end; the folder path is copied out first,
        // because it is needed after that.
        auto first = AssetBundle::LoadFromMemory(make("Old"));
        ASSERT_TRUE(first.bundle) << first.error;
        firstFolder = first.bundle->folder().string();
    }
    // Only the scene registration holds the first bundle now.
    EXPECT_TRUE(std::filesystem::exists(firstFolder));
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Replaced"));
    EXPECT_NE(engine::SceneManager::GetActiveScene().Find("Old"), nullptr);

    auto second = AssetBundle::LoadFromMemory(make("New"));
    ASSERT_TRUE(second.bundle) << second.error;
    // The first folder is gone as soon as the second bundle has taken over the scene name,
    // although the scene loaded from the first is still the active one.
    EXPECT_FALSE(std::filesystem::exists(firstFolder));
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Replaced"));
    EXPECT_NE(engine::SceneManager::GetActiveScene().Find("New"), nullptr);
}

// One refused archive: what labels the case in a failure message, and error needs to be only a
// fragment, so the full wording may change around it.
struct Refused {
    const char* what;
    std::vector<TestEntry> entries;
    const char* error;  // a part of the reported error
};

TEST_F(AssetBundleTest, UnsafeOrBrokenArchivesAreRefusedAndLeaveNothingBehind) {
    // These two entries form a good bundle by themselves. Where a case adds one entry to both of
    // them, that entry is the only reason for the refusal.
    const TestEntry manifest{"bundle.json", Manifest({"scenes/S.json"})};
    const TestEntry scene{"scenes/S.json", SceneWithObject("S")};
    // Entry order matters in some cases. The link "sub" comes before "sub/escape.txt", so
    // following it would write one level above the bundle's folder. The file "scenes" comes before
    // "scenes/S.json", so the folder that the scene needs is already taken by a file. In the last
    // case the two paths differ, but both scenes would be called S, and scenes are loaded by name.
    const std::vector<Refused> cases = {
        {"an absolute path", {manifest, scene, {"/tmp/bastrow-absolute.txt", "x"}}, "unsafe entry path"},
        {"a parent folder", {manifest, scene, {"../../escape.txt", "x"}}, "unsafe entry path"},
        {"a parent folder further in",
         {manifest, scene, {"scenes/../../escape.txt", "x"}},
         "unsafe entry path"},
        {"a backslash", {manifest, scene, {"..\\escape.txt", "x"}}, "unsafe entry path"},
        {"a symbolic link", {manifest, scene, {"link", "/etc/passwd", Kind::Symlink}}, "is a link"},
        {"a symbolic link used as a folder",
         {{"sub", "..", Kind::Symlink}, {"sub/escape.txt", "x"}, manifest, scene},
         "is a link"},
        {"a hard link", {manifest, scene, {"hard", "/etc/passwd", Kind::Hardlink}}, "is a link"},
        {"a device", {manifest, scene, {"null", "", Kind::CharDevice}}, "not a regular file"},
        {"a named pipe", {manifest, scene, {"pipe", "", Kind::Fifo}}, "not a regular file"},
        {"a file twice", {manifest, scene, {"scenes/S.json", SceneWithObject("Again")}}, "appears twice"},
        {"a file where a folder is", {manifest, {"scenes", "x"}, scene}, "clashes"},
        {"no manifest", {scene}, "no bundle.json"},
        {"a manifest that is not JSON", {{"bundle.json", "{format"}, scene}, "not a JSON object"},
        {"another format",
         {{"bundle.json", R"({"format": 2, "name": "n", "scenes": []})"}, scene},
         "\"format\""},
        {"no name", {{"bundle.json", R"({"format": 1, "scenes": []})"}, scene}, "\"name\""},
        {"a scene it does not hold",
         {{"bundle.json", Manifest({"scenes/Missing.json"})}, scene},
         "Missing.json"},
        {"a scene outside it", {{"bundle.json", Manifest({"../S.json"})}, scene}, "not a path inside"},
        {"a scene that is no scene file",
         {{"bundle.json", Manifest({"notes.txt"})}, {"notes.txt", "x"}},
         "notes.txt"},
        {"two scenes of one name",
         {{"bundle.json", Manifest({"scenes/S.json", "more/S.json"})},
          scene,
          {"more/S.json", SceneWithObject("T")}},
         "two scenes"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        auto loaded = AssetBundle::LoadFromMemory(MakeArchive(c.entries));
        EXPECT_FALSE(loaded.bundle);
        EXPECT_NE(loaded.error.find(c.error), std::string::npos) << loaded.error;
        // Both checks run for each case, so a leftover is blamed on the archive that caused it.
        // With the bundle's folder directly inside the cache, "../../escape.txt" would land beside
        // the cache, while "scenes/../../escape.txt" would land in the cache itself.
        EXPECT_TRUE(CachedBundles().empty());
        EXPECT_TRUE(FilesOutsideCache().empty());
    }
    // This path lies outside the test's temporary folder, so the two checks in the loop could not
    // see it.
    EXPECT_FALSE(std::filesystem::exists("/tmp/bastrow-absolute.txt"));
}

TEST_F(AssetBundleTest, AnOverLongEntryNameIsShortenedInTheError) {
    // The name has 7 + 5000 + 5 = 5012 characters, so an error that quoted it whole would break
    // the bound of 300 below. The start of the name must still be there to identify the entry.
    const std::string longName = "scenes/" + std::string(5000, 'n') + ".json";
    auto loaded = AssetBundle::LoadFromMemory(MakeArchive({{"bundle.json", Manifest({"scenes/S.json"})},
                                                           {"scenes/S.json", SceneWithObject("S")},
                                                           {longName, "x"}}));
    EXPECT_FALSE(loaded.bundle);
    EXPECT_NE(loaded.error.find("scenes/nnnn"), std::string::npos) << loaded.error;
    EXPECT_NE(loaded.error.find("..."), std::string::npos) << loaded.error;
    EXPECT_LT(loaded.error.size(), 300u) << loaded.error;
    EXPECT_TRUE(FilesOutsideCache().empty());
}

TEST_F(AssetBundleTest, BytesThatAreNoArchiveAreRefused) {
    // The inputs are no bytes at all, plain text, and the first 40 bytes of a real archive, which
    // starts correctly but breaks off.
    for (const std::string& bytes :
         {std::string(), std::string("this is not an archive at all, only some text"),
          MakeArchive({{"bundle.json", Manifest({})}}).substr(0, 40)}) {
        auto loaded = AssetBundle::LoadFromMemory(bytes);
        EXPECT_FALSE(loaded.bundle);
        EXPECT_NE(loaded.error.find("cannot be opened"), std::string::npos) << loaded.error;
    }
    EXPECT_TRUE(CachedBundles().empty());
}

TEST_F(AssetBundleTest, TheLimitsHold) {
    // A manifest with an empty scene list is accepted, as the last check of this test shows, so it
    // does not cause the refusals here.
    const TestEntry manifest{"bundle.json", Manifest({})};
    // A small archive that unpacks to far more than it weighs.
    const std::string bomb = MakeArchive({manifest, {"zeros.bin", std::string(4 << 20, '\0')}});
    // The 4,194,304 zero bytes must pack into less than 65,536. Otherwise the archive would not
    // show that the unpacked size is what counts.
    ASSERT_LT(bomb.size(), 64u << 10);

    engine::AssetBundleLimits limits;
    // This allows 1,048,576 bytes, a quarter of what zeros.bin unpacks to but far more than the
    // archive itself weighs.
    limits.maxTotalBytes = 1 << 20;
    auto loaded = AssetBundle::LoadFromMemory(bomb, limits);
    EXPECT_FALSE(loaded.bundle);
    EXPECT_NE(loaded.error.find("bytes when extracted"), std::string::npos) << loaded.error;

    // Going back to the defaults leaves one changed limit at a time, so each error can be tied to
    // its own limit.
    limits = {};
    // The manifest counts as an entry too: with a, b and c there are four, one over the limit.
    limits.maxEntries = 3;
    loaded = AssetBundle::LoadFromMemory(MakeArchive({manifest, {"a", "1"}, {"b", "2"}, {"c", "3"}}), limits);
    EXPECT_FALSE(loaded.bundle);
    EXPECT_NE(loaded.error.find("more than 3 entries"), std::string::npos) << loaded.error;

    limits = {};
    // One byte less than the archive's size is the tightest limit that must still refuse it.
    limits.maxArchiveBytes = bomb.size() - 1;
    loaded = AssetBundle::LoadFromMemory(bomb, limits);
    EXPECT_FALSE(loaded.bundle);
    EXPECT_NE(loaded.error.find("larger than"), std::string::npos) << loaded.error;

    // The same bytes load under the default limits, which shows that the refusals above came from
    // the lowered ones.
    EXPECT_TRUE(AssetBundle::LoadFromMemory(bomb).bundle);
}

TEST(AssetBundlePaths, SafeAndNormalForms) {
    struct Case {
        const char* path;
        bool safe;
        const char* normal;
    };
    // The normal form drops "." parts, doubled slashes and slashes at either end, but it keeps
    // "..". It can hide a problem: "/etc/passwd" becomes the relative "etc/passwd", so the check
    // must see the path as it was given. Dots count only as a whole part, which is why "a..b/c"
    // passes and "a/.." does not.
    const Case cases[] = {
        {"scenes/Game.json", true, "scenes/Game.json"},
        {"./scenes//Game.json", true, "scenes/Game.json"},
        {"scenes/", true, "scenes"},
        {"a..b/c", true, "a..b/c"},
        {"", false, ""},
        {"/etc/passwd", false, "etc/passwd"},
        {"..", false, ".."},
        {"a/../b", false, "a/../b"},
        {"a/..", false, "a/.."},
        {"a\\b", false, "a\\b"},
        {"line\nbreak", false, "line\nbreak"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AssetBundle::IsSafeRelativePath(c.path), c.safe) << c.path;
        EXPECT_EQ(AssetBundle::NormalPath(c.path), c.normal) << c.path;
    }
    // The folder and the extension are both removed, and the extension is recognised in capitals
    // too.
    EXPECT_EQ(AssetBundle::SceneNameOf("scenes/Game.json"), "Game");
    EXPECT_EQ(AssetBundle::SceneNameOf("Menu.JSON"), "Menu");
}

}  // namespace
}  // namespace bundletest
