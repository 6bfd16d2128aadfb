#pragma once
// The desktop audio backend over SDL2_mixer: one mixer channel per playing sound, more
// channels when they run out, clips decoded once per file.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine::sdl {

class SdlMixerAudio : public AudioBackend {
public:
    // Opening the audio device, in two halves. Prepare sets SDL's environment (main thread
    // only): without a display, or when headless is true, SDL's dummy driver is chosen (unless
    // SDL_AUDIODRIVER says otherwise). OpenDevice starts the audio subsystem and the device, and
    // may run on another thread while the main thread draws; null, with the reason in problem,
    // when no device opens.
    static void Prepare(bool headless);
    static std::unique_ptr<SdlMixerAudio> OpenDevice(std::string& problem);
    // Makes the mixer the current backend; when no device opens, the silent backend with one
    // warning, so a machine without sound still runs the game. True when the mixer is in use.
    static bool Install(bool headless);
    // The same for a device opened already (null: problem says why there is none).
    static bool Install(std::unique_ptr<SdlMixerAudio> audio, const std::string& problem);

    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    std::string_view name() const override { return "sdl_mixer"; }
    Voice Play(const AudioClip& clip, float volume, bool loop) override;
    Voice PlayOneShot(const AudioClip& clip, float volume) override;
    void Stop(Voice voice) override;
    bool IsPlaying(Voice voice) const override;
    void SetVolume(Voice voice, float volume) override;

    // The SDL audio driver in use ("pulseaudio", "dummy", ...).
    std::string driver() const;

private:
    SdlMixerAudio() = default;
    Mix_Chunk* Chunk(const AudioClip& clip);
    Voice Start(const AudioClip& clip, float volume, int loops);
    int ChannelOf(Voice voice) const;

    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by file; null: could not be read
    std::vector<Voice> channelVoice_;                     // the voice each channel plays
    std::uint64_t serial_ = 0;
};

}  // namespace engine::sdl
