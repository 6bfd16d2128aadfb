/*
 * Exercises the Sprites registry against real files in a temporary folder: images looked up by
 * path, and named sprites described by JSON manifests in several layouts. The fixture makes that
 * folder the Assets root and empties the registry on both sides of a test. Files have to be
 * written before the first lookup, because Get loads sprites/sprites.json and images on its own,
 * without a separate load call. The last test passes its manifests to LoadManifest directly.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/Assets.h"
#include "engine/render/Sprite.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A PNG header is all the sprite loader reads.
void WritePngHeader(const std::filesystem::path& p, unsigned w, unsigned h) {
    // Binary mode keeps the newline bytes of the header from being translated on some platforms.
    std::ofstream out(p, std::ios::binary);
    const unsigned char head[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    out.write(reinterpret_cast<const char*>(head), 16);
    for (unsigned v : {w, h}) {
        // PNG stores these numbers with the highest byte first: a width of 320 becomes 0, 0, 1,
        // 64.
        unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
        out.write(reinterpret_cast<const char*>(b), 4);
    }
}

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() / ("sprites-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "sprites");
        oldRoot_ = Assets::root();
        Assets::SetRoot(dir_.string());
        // Cleared after the root has moved, so a lookup cannot return a sprite cached from the
        // earlier root.
        Sprites::Clear();
    }
    void TearDown() override {
        Sprites::Clear();
        Assets::SetRoot(oldRoot_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::string oldRoot_;
};

TEST_F(SpriteTest, PathSpriteTakesItsSizeFromTheImage) {
    WritePngHeader(dir_ / "ball.png", 32, 16);
    const Sprite* s = Sprites::Get("ball.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->file, (dir_ / "ball.png").string());
    EXPECT_FLOAT_EQ(s->rect.width, 32);
    EXPECT_FLOAT_EQ(s->rect.height, 16);
    EXPECT_FLOAT_EQ(s->pivot.x, 0.5f);
    // 32 px at the default of 100 pixels per unit is 0.32 units.
    EXPECT_NEAR(s->worldSize().x, 0.32f, 1e-6);
    EXPECT_EQ(Sprites::Get("ball.png"), s);  // loaded once
}

TEST_F(SpriteTest, UnknownNameOrNonImageGivesNull) {
    std::ofstream(dir_ / "notes.txt") << "not an image";
    EXPECT_EQ(Sprites::Get("missing"), nullptr);
    // The file exists, but it lacks an image header to take a size from.
    EXPECT_EQ(Sprites::Get("notes.txt"), nullptr);
    EXPECT_EQ(Sprites::Get(""), nullptr);
}

TEST_F(SpriteTest, ManifestNamesSpritesWithSizePivotAndScale) {
    WritePngHeader(dir_ / "sprites" / "bat.png", 64, 128);
    std::ofstream(dir_ / "sprites" / "sprites.json") << R"({
        "Bat": {"file": "bat.png", "size": [64, 128], "pivot": [0.5, 0], "pixelsPerUnit": 64},
        "BatPx": {"file": "bat.png", "size": {"w": 64, "h": 128}, "pivot": {"x": 32, "y": 32}, "pixels-per-unit": 128},
        "Broken": {"size": [1, 1]}
    })";
    const Sprite* bat = Sprites::Get("Bat");
    ASSERT_NE(bat, nullptr);
    // The file name in a manifest is relative to the manifest's own folder, here sprites.
    EXPECT_EQ(bat->file, (dir_ / "sprites" / "bat.png").string());
    EXPECT_FLOAT_EQ(bat->pivot.y, 0);
    // 128 px at 64 pixels per unit is 2 units.
    EXPECT_FLOAT_EQ(bat->worldSize().y, 2);
    const Sprite* px = Sprites::Find("BatPx");
    ASSERT_NE(px, nullptr);
    // The pivot 32, 32 in a 64x128 image becomes 32 / 64 = 0.5 and 32 / 128 = 0.25.
    EXPECT_FLOAT_EQ(px->pivot.x, 0.5f);  // pixel pivots become normalised
    EXPECT_FLOAT_EQ(px->pivot.y, 0.25f);
    EXPECT_FLOAT_EQ(px->pixelsPerUnit, 128);
    // An entry without a file is left out, and the entries beside it still load.
    EXPECT_EQ(Sprites::Find("Broken"), nullptr);
}

TEST_F(SpriteTest, ManifestWithWidthHeightBorderAndDefaultScale) {
    WritePngHeader(dir_ / "sprites" / "button.png", 320, 104);
    std::ofstream(dir_ / "sprites" / "sprites.json") << R"({
        "pixelsPerUnit": 50, "pivotOrigin": "bottom-left", "note": "text",
        "sprites": {
            "button": {"file": "button.png", "kind": "ui", "width": 320, "height": 104,
                       "pivot": [0.5, 0.5], "border": [40, 36, 40, 30]},
            "flag": {"file": "button.png", "width": 32, "height": 16, "pixelsPerUnit": 100}
        }
    })";
    const Sprite* b = Sprites::Get("button");
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->rect.width, 320);
    EXPECT_FLOAT_EQ(b->pixelsPerUnit, 50);  // the manifest's default
    EXPECT_FLOAT_EQ(b->border.left, 40);
    // Of the four border numbers the second is the bottom and the fourth the top.
    EXPECT_FLOAT_EQ(b->border.bottom, 36);
    EXPECT_FLOAT_EQ(b->border.top, 30);
    const Sprite* f = Sprites::Get("flag");
    ASSERT_NE(f, nullptr);
    // The manifest's size wins over the image header, which says 320x104.
    EXPECT_FLOAT_EQ(f->rect.width, 32);
    // An entry's own scale overrides the manifest's default of 50.
    EXPECT_FLOAT_EQ(f->pixelsPerUnit, 100);
    EXPECT_TRUE(f->border.empty());
}

TEST_F(SpriteTest, ManifestAsListAndInvalidJson) {
    WritePngHeader(dir_ / "a.png", 10, 10);
    auto list = dir_ / "list.json";
    std::ofstream(list) << R"({"sprites": [{"name": "A", "file": "a.png"}]})";
    EXPECT_TRUE(Sprites::LoadManifest(list.string()));
    ASSERT_NE(Sprites::Find("A"), nullptr);
    // The entry gives no size, so it is read from the image header.
    EXPECT_FLOAT_EQ(Sprites::Find("A")->rect.width, 10);
    auto bad = dir_ / "bad.json";
    std::ofstream(bad) << "{ nope";
    // Malformed JSON and an absent file both come back as false.
    EXPECT_FALSE(Sprites::LoadManifest(bad.string()));
    EXPECT_FALSE(Sprites::LoadManifest((dir_ / "absent.json").string()));
}

}  // namespace
