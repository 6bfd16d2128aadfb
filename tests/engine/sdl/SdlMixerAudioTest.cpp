#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/sdl/AudioDeviceOpener.h"
#include "engine/sdl/SdlMixerAudio.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of the given length of a quiet square wave.
void WriteWav(const std::filesystem::path& path, double seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i / 50) % 2 ? 2000 : -2000));
}

class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("bastrow-mixer-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        AudioBackend::Install(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

// Polls as a frame would, until the opening has ended.
bool InstallWithin(sdl::AudioDeviceOpener& opener, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (opener.InstallWhenReady()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

TEST_F(SdlMixerAudioTest, PlaysOverlappingAndLoopedSoundsOnTheDummyDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // never a real device in tests
    ASSERT_TRUE(sdl::SdlMixerAudio::Install(true));
    AudioBackend& audio = AudioBackend::Current();
    EXPECT_EQ(audio.name(), "sdl_mixer");
    WriteWav(dir / "tone.wav", 2.0);
    AudioClip tone("Tone", (dir / "tone.wav").string());

    auto a = audio.PlayOneShot(tone, 1);
    auto b = audio.PlayOneShot(tone, 0.5f);
    auto loop = audio.Play(tone, 1, true);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(b));
    EXPECT_TRUE(audio.IsPlaying(loop));
    audio.Stop(a);
    EXPECT_FALSE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(b));
    // A later sound on the freed channel does not answer for the stopped one.
    auto c = audio.PlayOneShot(tone, 1);
    EXPECT_FALSE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(c));
    for (int i = 0; i < 40; ++i) EXPECT_NE(audio.PlayOneShot(tone, 0.1f), 0u);  // more than 32 at once
}

TEST_F(SdlMixerAudioTest, AnUnreadableClipIsReportedOnceAndPlaysNothing) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(sdl::SdlMixerAudio::Install(true));
    AudioClip missing("Missing", (dir / "missing.ogg").string());
    LogCapture log;
    EXPECT_EQ(AudioBackend::Current().PlayOneShot(missing, 1), 0u);
    EXPECT_EQ(AudioBackend::Current().PlayOneShot(missing, 1), 0u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SdlMixerAudioTest, ANoDeviceRunFallsBackToSilenceWithOneWarning) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    EXPECT_FALSE(sdl::SdlMixerAudio::Install(false));
    EXPECT_EQ(AudioBackend::Current().name(), "silent");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("No audio, sound is off"));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The device opens on another thread; a looped sound started on the silent backend meanwhile
// goes on in the mixer once it is installed.
TEST_F(SdlMixerAudioTest, ADeviceOpenedOnAnotherThreadTakesOverWhatPlays) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    World::Get().Reset();
    AudioBackend::Install(nullptr);
    WriteWav(dir / "tone.wav", 2.0);
    AudioClip tone("Tone", (dir / "tone.wav").string());
    auto* source = SceneObject::Create("Music")->AddComponent<AudioSource>();
    source->SetClip(&tone);
    source->SetLoop(true);
    source->Play();
    ASSERT_EQ(AudioBackend::Current().name(), "silent");
    {
        sdl::AudioDeviceOpener opener(true);
        EXPECT_FALSE(opener.installed());
        ASSERT_TRUE(InstallWithin(opener, std::chrono::seconds(10)));
        EXPECT_TRUE(opener.installed());
        EXPECT_FALSE(opener.InstallWhenReady());  // once only
        EXPECT_EQ(AudioBackend::Current().name(), "sdl_mixer");
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(Mix_Playing(-1), 1);  // the loop, on a real mixer channel
    }
    EXPECT_EQ(AudioBackend::Current().name(), "sdl_mixer");  // installed: outlives the opener
    World::Get().Reset();
}

TEST_F(SdlMixerAudioTest, NoDeviceOnTheOtherThreadLeavesSilenceWithOneWarning) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioBackend::Install(nullptr);
    LogCapture log;
    sdl::AudioDeviceOpener opener(false);
    ASSERT_TRUE(InstallWithin(opener, std::chrono::seconds(10)));
    EXPECT_EQ(AudioBackend::Current().name(), "silent");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("No audio, sound is off"));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Ended before the device is installed (the run quits at once): it waits for the thread and
// closes the device again, and the silent backend stays.
TEST_F(SdlMixerAudioTest, AnOpenerGoneBeforeInstallingClosesTheDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioBackend::Install(nullptr);
    { sdl::AudioDeviceOpener opener(true); }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(AudioBackend::Current().name(), "silent");
}
