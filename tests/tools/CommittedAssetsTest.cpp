// The generated files under assets/ must match their manifests and what the tools make
// now, so that a change to a generator without a regeneration is caught.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "art/PngFile.h"
#include "sounds/AudioPack.h"
#include "sounds/SoundEffects.h"
#include "sounds/WavFile.h"
#include "sprites/SpriteGenerator.h"
#include "sprites/SpriteSheet.h"

namespace {

namespace fs = std::filesystem;
const fs::path kAssets = fs::path(BASTROW_SOURCE_DIR) / "assets";

// With exceptions turned off, a missing or malformed file yields a discarded value, which callers
// must test with is_discarded() before indexing.
nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(CommittedAssets, SpriteManifestMatchesTheFiles) {
    nlohmann::json j = ReadJson(kAssets / "sprites" / "sprites.json");
    ASSERT_FALSE(j.is_discarded());
    ASSERT_TRUE(j["sprites"].is_object());
    std::uintmax_t bytes = 0;
    for (const auto& [name, e] : j["sprites"].items()) {
        fs::path file = kAssets / "sprites" / e["file"].get<std::string>();
        ASSERT_TRUE(fs::exists(file)) << name;
        // Sizes are added up over all sprites, since the 4 MiB limit below applies to the set and
        // not to one file.
        bytes += fs::file_size(file);
        std::string error;
        art::Image img = art::LoadPng(file.string(), &error);
        ASSERT_FALSE(img.Empty()) << name << ": " << error;
        EXPECT_EQ(img.Width(), e["width"].get<int>()) << name;
        EXPECT_EQ(img.Height(), e["height"].get<int>()) << name;
        // The pivot is a fraction of the image's width and height, so both parts must lie between
        // 0 and 1.
        for (int k = 0; k < 2; ++k) {
            EXPECT_GE(e["pivot"][k].get<double>(), 0.0) << name;
            EXPECT_LE(e["pivot"][k].get<double>(), 1.0) << name;
        }
    }
    EXPECT_LT(bytes, 4u * 1024 * 1024);
    // Animations refer to sprites by name; a frame whose sprite was renamed or dropped would
    // otherwise go unnoticed here.
    for (const auto& [name, a] : j["animations"].items())
        for (const auto& frame : a["frames"])
            EXPECT_TRUE(j["sprites"].contains(frame.get<std::string>())) << name;
}

TEST(CommittedAssets, SpritesAreWhatTheGeneratorDraws) {
    sprites::SpriteOptions options;
    sprites::SpriteSheet sheet = sprites::BuildSprites(options);
    std::ifstream in(kAssets / "sprites" / "sprites.json");
    std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The manifest is compared as text and so covers every sprite's entry, while pixels are
    // compared only for the names listed below.
    EXPECT_EQ(committed, sheet.ManifestJson(options.pixelsPerUnit)) << "regenerate with bastrow-make-sprites";
    for (const char* name : {"ball", "stumps", "badge_4", "marker_arrow", "ui_button_green", "ui_coin",
                             "batsman_a_idle_0", "bowler_a_5", "pitch"}) {
        const sprites::Sprite* s = sheet.Find(name);
        // Find gives a null pointer for an unknown name, so this must stop the test before s is
        // used.
        ASSERT_NE(s, nullptr) << name;
        std::string error;
        art::Image file = art::LoadPng((kAssets / "sprites" / (std::string(name) + ".png")).string(), &error);
        ASSERT_EQ(file.Width(), s->image.Width()) << name;
        ASSERT_EQ(file.Height(), s->image.Height()) << name;
        std::vector<std::uint8_t> a = file.ToRgba8(), b = s->image.ToRgba8();
        int worst = 0;
        // Equal sizes were asserted above, so both byte arrays have the same length. One step of
        // difference per channel is allowed, so tiny rounding differences do not count as a
        // change.
        for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        EXPECT_LE(worst, 1) << name << " differs from the generator";
    }
}

TEST(CommittedAssets, AudioManifestAndClips) {
    nlohmann::json j = ReadJson(kAssets / "audio" / "audio.json");
    ASSERT_FALSE(j.is_discarded());
    ASSERT_EQ(j["sfx"].size(), 24u);
    const auto& effects = sounds::SoundEffects();
    for (std::size_t i = 0; i < effects.size(); ++i) {
        // A clip's place in the manifest array must equal its id and its place in SoundEffects(),
        // which is why one index serves all three.
        const auto& e = j["sfx"][i];
        EXPECT_EQ(e["id"], static_cast<int>(i));
        EXPECT_EQ(e["name"], effects[i].name);
        sounds::WavData wav;
        std::string error;
        ASSERT_TRUE(
            sounds::ReadWav((kAssets / "audio" / e["file"].get<std::string>()).string(), &wav, &error))
            << effects[i].name << ": " << error;
        EXPECT_EQ(wav.sampleRate, 44100);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.bitsPerSample, 16);
        // The committed clip is what the synthesiser makes now.
        std::vector<std::uint8_t> now = sounds::EncodeWav(effects[i].make(), sounds::kSampleRate);
        sounds::WavData fresh;
        ASSERT_TRUE(sounds::DecodeWav(now, &fresh, &error));
        // The loop below indexes both arrays with one counter, so unequal lengths must end the
        // test here.
        ASSERT_EQ(fresh.samples.size(), wav.samples.size()) << effects[i].name;
        int worst = 0;
        for (std::size_t k = 0; k < wav.samples.size(); ++k)
            worst = std::max(worst, std::abs(wav.samples[k] - fresh.samples[k]));
        // The limit is one step of the 16-bit scale: 1000 against 1001 passes, 1000 against 1002
        // fails.
        EXPECT_LE(worst, 1) << effects[i].name << " differs from the synthesiser";
    }
    // The music is checked only for presence and size; unlike the effects, it is not rendered
    // again and compared.
    fs::path music = kAssets / "audio" / j["bgm"][0]["file"].get<std::string>();
    ASSERT_TRUE(fs::exists(music));
    EXPECT_LT(fs::file_size(music), 3u * 1024 * 1024);
    std::ifstream in(kAssets / "audio" / "audio.json");
    std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The exact text comparison also catches changes to manifest fields that the checks above do
    // not read.
    EXPECT_EQ(committed, sounds::AudioManifestJson());
}

TEST(CommittedAssets, FontsAndTheirLicence) {
    // Only presence is tested. The licence is in the list so that the fonts cannot stay while it
    // goes missing.
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "LICENSE"})
        EXPECT_TRUE(fs::exists(kAssets / "fonts" / f)) << f;
}

}  // namespace
