/*
 * Checks the bookkeeping of the backend that is in place when no other is installed. It hands out
 * nonzero voices, counts a played sound as playing until Stop is called, and treats a one-shot as
 * over at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"

using namespace engine;

namespace {
AudioClip music{"MainBGM", "/sounds/music.ogg"};
AudioClip pitch{"BallPitch", "/sounds/pitch.ogg"};
}  // namespace

TEST(SilentAudioBackendTest, IsTheBackendUntilOneIsInstalledAndAgainAfterNull) {
    AudioBackend::Install(nullptr);
    EXPECT_EQ(AudioBackend::Current().name(), "silent");
}

TEST(SilentAudioBackendTest, PlayedSoundsLastUntilStoppedAndOneShotsAreOverAtOnce) {
    SilentAudioBackend audio;
    auto loop = audio.Play(music, 1, true);
    // Not a loop, yet it still counts as playing until it is stopped.
    auto once = audio.Play(pitch, 1, false);
    auto shot = audio.PlayOneShot(pitch, 1);
    EXPECT_NE(loop, 0u);
    EXPECT_NE(shot, 0u);
    EXPECT_NE(loop, once);
    EXPECT_TRUE(audio.IsPlaying(loop));
    EXPECT_TRUE(audio.IsPlaying(once));
    EXPECT_FALSE(audio.IsPlaying(shot));
    audio.Stop(loop);
    EXPECT_FALSE(audio.IsPlaying(loop));
    EXPECT_TRUE(audio.IsPlaying(once));
    audio.Stop(0);  // nothing
    EXPECT_FALSE(audio.IsPlaying(0));
}

// A whole innings of starts and stops: the stopped ones free their places for the next.
TEST(SilentAudioBackendTest, StoppedSoundsMakeRoomSoALongRunKeepsTracking) {
    SilentAudioBackend audio;
    std::vector<AudioBackend::Voice> held;
    for (int i = 0; i < 10; ++i) held.push_back(audio.Play(music, 1, true));
    // Ten loops stay held throughout. Losing track of a new sound after many starts, or giving
    // away a held place, would fail one of the checks.
    for (int i = 0; i < 5000; ++i) {
        auto v = audio.Play(pitch, 1, false);
        ASSERT_TRUE(audio.IsPlaying(v)) << "start " << i;
        audio.Stop(v);
        ASSERT_FALSE(audio.IsPlaying(v));
    }
    for (auto v : held) EXPECT_TRUE(audio.IsPlaying(v));
}
