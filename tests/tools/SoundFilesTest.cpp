/*
 * Covers the sound files from samples to bytes. WAV data is encoded and decoded again, including
 * values out of range and damaged input. Each effect is then synthesised and held to limits on
 * length, level and silent ends, and the music is rendered once and encoded twice to check its
 * loop and its Ogg stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "sounds/MusicTrack.h"
#include "sounds/OggFile.h"
#include "sounds/SoundEffects.h"
#include "sounds/WavFile.h"

namespace {

using namespace sounds;

TEST(WavFile, EncodesPcmMono16AndDecodesBack) {
    Samples s = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -3.0f};
    std::vector<std::uint8_t> bytes = EncodeWav(s, kSampleRate);
    // A 44-byte header comes first, then two bytes for each sample.
    ASSERT_EQ(bytes.size(), 44u + 2 * s.size());
    WavData wav;
    std::string error;
    ASSERT_TRUE(DecodeWav(bytes, &wav, &error)) << error;
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bitsPerSample, 16);
    // Samples are clamped to -1..1 and scaled by 32767: 0.5 gives 16383.5, rounded to 16384, and
    // both 1.0 and 2.0 give 32767. The lowest value is therefore -32767, not -32768.
    const std::int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767, -32767};
    ASSERT_EQ(wav.samples.size(), s.size());
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(wav.samples[i], expected[i]) << i;
}

TEST(WavFile, RejectsWhatIsNotAWav) {
    WavData wav;
    std::string error;
    EXPECT_FALSE(DecodeWav({'n', 'o', 'p', 'e'}, &wav, &error));
    std::vector<std::uint8_t> bytes = EncodeWav({0.1f, 0.2f}, kSampleRate);
    // Byte 40 is the low byte of the data chunk's length, so the claim rises from 4 bytes to 255.
    bytes[40] = 0xff;  // data chunk now claims more bytes than the file has
    EXPECT_FALSE(DecodeWav(bytes, &wav, &error));
    EXPECT_NE(error.find("past the end"), std::string::npos);
}

TEST(SoundEffects, OneClipPerPlaySfxIdInOrder) {
    // A name's position is its id, so Woosh2 standing before Woosh1 is part of what is checked;
    // sorting the list would break it.
    const char* names[] = {"Auto", "BallPitch", "BallSwing", "BatHit",   "BatNormalHit", "BatPerfectHit",
                           "Bull", "CarHorn",   "Cheer",     "Click",    "Dog",          "GlassBreak",
                           "Out",  "Score",     "Shop",      "StumpHit", "Tree",         "WaterSplash",
                           "Won",  "Woosh2",    "Woosh1",    "Catch",    "Wicket",       "CountDown"};
    const auto& effects = SoundEffects();
    ASSERT_EQ(effects.size(), 24u);
    for (std::size_t i = 0; i < effects.size(); ++i) {
        EXPECT_EQ(effects[i].id, static_cast<int>(i));
        EXPECT_STREQ(effects[i].name, names[i]);
    }
}

TEST(SoundEffects, ClipsAreShortLevelledAndStartAndEndQuietly) {
    for (const SoundEffect& e : SoundEffects()) {
        Samples s = e.make();
        ASSERT_FALSE(s.empty()) << e.name;
        EXPECT_LE(Seconds(s), 3.5f) << e.name;
        float peak = 0.0f;
        for (float v : s) peak = std::max(peak, std::abs(v));
        EXPECT_GE(peak, 0.5f) << e.name;
        EXPECT_LE(peak, 0.96f) << e.name;
        // A clip that began or ended away from zero would jump there and be heard as a click.
        EXPECT_FLOAT_EQ(s.front(), 0.0f) << e.name;
        EXPECT_FLOAT_EQ(s.back(), 0.0f) << e.name;
    }
}

TEST(MusicTrack, OneSeamlessLoopEncodedAsOgg) {
    MusicInfo info = MusicTrackInfo();
    EXPECT_GE(info.seconds, 20.0f);
    EXPECT_LE(info.seconds, 30.0f);
    Samples music = RenderMusic();
    ASSERT_EQ(music.size(), static_cast<std::size_t>(SampleCount(info.seconds)));
    // The jump from the last sample back to the first is no larger than an ordinary step.
    double step = 0.0;
    // This is the mean absolute step between neighbours. With a mean of 0.01, a jump of up to 0.04
    // at the loop point passes.
    for (std::size_t i = 1; i < music.size(); ++i) step += std::abs(music[i] - music[i - 1]);
    step /= static_cast<double>(music.size() - 1);
    EXPECT_LE(std::abs(music.front() - music.back()), 4.0 * step);
    std::vector<std::uint8_t> ogg = EncodeOgg(music, kSampleRate, 0.35f, "test");
    ASSERT_GT(ogg.size(), 1000u);
    EXPECT_EQ(std::string(ogg.begin(), ogg.begin() + 4), "OggS");
    EXPECT_LT(ogg.size(), 3u * 1024 * 1024);
    // Encoding must be repeatable: a stream serial number that changed between calls would already
    // make the bytes differ.
    EXPECT_EQ(ogg, EncodeOgg(music, kSampleRate, 0.35f, "test"));
}

}  // namespace
