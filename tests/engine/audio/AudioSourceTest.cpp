/*
 * Checks what an AudioSource asks of its backend, using one that records the requests. The
 * backend's plays() keeps each start with its clip, volume and kind, while playing() holds only
 * what still sounds. SetUp installs a new recorder before the source is created, and tests then
 * call the source and read the recorder. Clips are handed over by address, so they are members of
 * the fixture and outlast the test body.
 */
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class AudioSourceTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        backend = &NullAudioBackend::Install();
        source = SceneObject::Create("Sfx")->AddComponent<AudioSource>();
    }
    // The base fixture is torn down while the recorder is still installed, and only then is it
    // removed, so sources that stop on the way out still have it to talk to.
    void TearDown() override {
        EngineFixture::TearDown();
        AudioBackend::Install(nullptr);
    }
    std::vector<std::string> Clips() const {
        std::vector<std::string> out;
        // The one-shot mark wins over the loop flag, so an entry reads like "BallPitch/once" or
        // "MainBGM/loop".
        for (const auto& p : backend->plays())
            out.push_back(p.clip + (p.oneShot ? "/once" : p.loop ? "/loop" : "/play"));
        return out;
    }

    NullAudioBackend* backend = nullptr;
    AudioSource* source = nullptr;
    AudioClip pitch{"BallPitch", "/sounds/pitch.ogg"};
    AudioClip swing{"BallSwing", "/sounds/swing.ogg"};
    AudioClip music{"MainBGM", "/sounds/music.ogg"};
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(AudioSourceTest, OneShotsOverlapAndLeaveTheMainClipAlone) {
    source->SetClip(&music);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(&pitch);
    source->PlayOneShot(&swing, 0.5f);
    source->PlayOneShot(&pitch);  // the same clip twice in a frame: both sound
    EXPECT_EQ(Clips(), (Lines{"MainBGM/loop", "BallPitch/once", "BallSwing/once", "BallPitch/once"}));
    EXPECT_FLOAT_EQ(backend->plays()[2].volume, 0.5f);
    EXPECT_TRUE(source->isPlaying());
    // Only the music is listed as playing, as one-shots are recorded in plays() but not tracked
    // afterwards.
    ASSERT_EQ(backend->playing().size(), 1u);
}

TEST_F(AudioSourceTest, VolumeAndMuteApplyToWhatPlays) {
    source->SetVolume(0.8f);
    source->SetClip(&music);
    source->Play();
    source->PlayOneShot(&pitch, 0.5f);
    EXPECT_FLOAT_EQ(backend->plays()[0].volume, 0.8f);
    // A one-shot's own volume is multiplied by the source's: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(backend->plays()[1].volume, 0.4f);
    source->SetMute(true);
    EXPECT_FLOAT_EQ(backend->playing()[0].volume, 0.0f);
    EXPECT_TRUE(source->isPlaying());  // muted, not stopped
    // A muted source still starts its one-shots, at volume 0, so the play is recorded.
    source->PlayOneShot(&swing);
    EXPECT_FLOAT_EQ(backend->plays().back().volume, 0.0f);
    source->SetMute(false);
    source->SetVolume(3);  // clamped
    EXPECT_FLOAT_EQ(backend->playing()[0].volume, 1.0f);
}

TEST_F(AudioSourceTest, PlayRestartsStopAndDisablingSilence) {
    source->SetClip(&music);
    source->Play();
    source->Play();
    EXPECT_EQ(backend->playing().size(), 1u);
    // The second Play stops the first voice before starting its own, which gives one stop and one
    // voice.
    EXPECT_EQ(backend->stopCount(), 1);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    source->sceneObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(backend->playing().empty());
}

TEST_F(AudioSourceTest, PlayWhenEnabledStartsWhenEnabledAndNoClipPlaysNothing) {
    LogCapture log;
    source->PlayOneShot(nullptr);
    source->Play();
    EXPECT_TRUE(backend->plays().empty());
    EXPECT_TRUE(log.Contains("without a clip"));
    auto* bgm = SceneObject::Create("Bgm");
    // Inactive before the component is added, so the clip and the flag are both in place when
    // activation starts the sound.
    bgm->SetActive(false);
    auto* s = bgm->AddComponent<AudioSource>();
    s->SetClip(&music);
    s->SetPlayWhenEnabled(true);
    EXPECT_TRUE(backend->plays().empty());
    bgm->SetActive(true);
    EXPECT_EQ(Clips(), (Lines{"MainBGM/play"}));
}

TEST_F(AudioSourceTest, ClipsAreFoundByName) {
    const AudioClip* c = AudioClip::Register("Click", "/tmp/click.wav");
    EXPECT_EQ(AudioClip::Find("Click"), c);
    EXPECT_EQ(c->file(), "/tmp/click.wav");
    LogCapture log;
    EXPECT_EQ(AudioClip::Find("NoSuchSound"), nullptr);
    EXPECT_TRUE(log.Contains("NoSuchSound"));
    // A name with path parts is refused with a message of its own, different from the one for a
    // sound that is not found.
    EXPECT_EQ(AudioClip::Find("../../etc/passwd"), nullptr);
    EXPECT_TRUE(log.Contains("is not a file name"));
    AudioClip::Clear();
    EXPECT_EQ(AudioClip::Find("Click"), nullptr);
}

// The window opens the sound device after the first frame; the scene's music, started when
// the scene loaded, goes on there, and a stopped or finished sound stays silent.
TEST_F(AudioSourceTest, WhatPlaysGoesOnInABackendInstalledLater) {
    source->SetClip(&music);
    source->SetLoop(true);
    source->SetVolume(0.5f);
    source->Play();
    source->PlayOneShot(&pitch);
    auto* quiet = SceneObject::Create("Quiet")->AddComponent<AudioSource>();
    quiet->SetClip(&swing);
    quiet->Play();
    quiet->Stop();

    NullAudioBackend& device = NullAudioBackend::Install();
    // Of three starts only the looping music carries over: the one-shot and the stopped source do
    // not.
    ASSERT_EQ(device.plays().size(), 1u);
    EXPECT_EQ(device.plays()[0].clip, "MainBGM");
    EXPECT_TRUE(device.plays()[0].loop);
    EXPECT_FLOAT_EQ(device.plays()[0].volume, 0.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());
    source->Stop();  // stops the voice of the new backend, not a stale one
    EXPECT_TRUE(device.playing().empty());
    EXPECT_EQ(device.stopCount(), 1);
    // Keeps the fixture's pointer on the backend that is now installed.
    backend = &device;
}
