/*
 * Plays clips through SDL_mixer and hands out voices that stay unambiguous when a channel is used
 * again. Opening runs Prepare, then OpenDevice, then Install, which passes ownership to
 * AudioBackend. Both ways of playing meet in Start, which takes the decoded chunk from the cache,
 * finds a channel and records the new voice in channelVoice_. Stop, IsPlaying and SetVolume first
 * go through ChannelOf, so a voice whose channel has since been given to another sound does
 * nothing.
 */
#include "engine/sdl/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/sdl/SdlPlatform.h"

namespace engine::sdl {

namespace {
constexpr int kInitialChannels = 32;
// A voice is its channel in the low bits and a serial above, so a channel reused by a later
// sound never answers for an earlier one.
constexpr int kChannelBits = 16;
constexpr std::uint64_t kChannelMask = (1u << kChannelBits) - 1;

int MixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

void SdlMixerAudio::Prepare(bool headless) {
    SdlPlatform::ConfigureEnvironment();  // the dummy driver when there is no display
    // The last argument, 0, keeps a value already set. This has to happen before OpenDevice, as
    // SDL reads the variable when its audio subsystem starts.
    if (headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
}

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::OpenDevice(std::string& problem) {
    // Touches only the audio subsystem's own state (and SDL's per-thread error), so the
    // main thread may go on drawing meanwhile; nothing here logs.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = std::string("SDL audio could not start: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        problem = std::string("the audio device could not be opened: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudio> audio(new SdlMixerAudio);
    // Sized by what the mixer really allocated, so each channel has an entry; 0 means no voice
    // yet.
    audio->channelVoice_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
    return audio;
}

bool SdlMixerAudio::Install(bool headless) {
    std::string problem;
    Prepare(headless);
    return Install(OpenDevice(problem), problem);
}

bool SdlMixerAudio::Install(std::unique_ptr<SdlMixerAudio> audio, const std::string& problem) {
    if (!audio) {
        Log::Warning("No audio, sound is off: " + problem);
        AudioBackend::Install(nullptr);
        return false;
    }
    Log::Info("Audio through SDL_mixer, driver " + audio->driver());
    AudioBackend::Install(std::move(audio));
    return true;
}

// Channels are halted before their chunks are freed, and chunks are freed while the device is
// still open; the rest undoes OpenDevice in reverse.
SdlMixerAudio::~SdlMixerAudio() {
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlMixerAudio::driver() const {
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "";
}

Mix_Chunk* SdlMixerAudio::Chunk(const AudioClip& clip) {
    auto it = chunks_.find(clip.file());
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.file().c_str());
    if (!chunk)
        Log::Warning("Sound \"" + clip.name() + "\" (" + clip.file() + ") cannot be read: " + Mix_GetError());
    chunks_.emplace(clip.file(), chunk);  // a failure is remembered too: one warning per file
    return chunk;
}

AudioBackend::Voice SdlMixerAudio::Start(const AudioClip& clip, float volume, int loops) {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0) {
        // Every channel is busy: add more rather than drop the sound.
        int now = Mix_AllocateChannels(-1);
        // Doubling stops while channel numbers still fit the low 16 bits: from 32 it can reach
        // 32768, as 65536 would exceed 65535. The voice table grows along with the channels.
        if (now * 2 <= static_cast<int>(kChannelMask)) {
            channelVoice_.resize(static_cast<std::size_t>(Mix_AllocateChannels(now * 2)), 0);
            channel = Mix_PlayChannel(-1, chunk, loops);
        }
        if (channel < 0) {
            Log::Warning(std::string("Sound \"") + clip.name() + "\" not played: " + Mix_GetError());
            return 0;
        }
    }
    // Set for every sound, since a channel keeps the volume of whatever it played before.
    Mix_Volume(channel, MixVolume(volume));
    // Serial 5 on channel 3 gives 5 * 65536 + 3 = 327683. The serial is raised first, so the first
    // voice is not 0, the value that means nothing was played.
    Voice v = (++serial_ << kChannelBits) | static_cast<Voice>(channel);
    channelVoice_[static_cast<std::size_t>(channel)] = v;
    return v;
}

AudioBackend::Voice SdlMixerAudio::Play(const AudioClip& clip, float volume, bool loop) {
    // SDL_mixer counts repeats after the first playing: -1 repeats without end, 0 plays once.
    return Start(clip, volume, loop ? -1 : 0);
}

AudioBackend::Voice SdlMixerAudio::PlayOneShot(const AudioClip& clip, float volume) {
    return Start(clip, volume, 0);
}

// If channel 3 has since been given serial 9, its entry is 589827, so the older voice 327683 no
// longer matches and gives -1.
int SdlMixerAudio::ChannelOf(Voice voice) const {
    auto channel = static_cast<std::size_t>(voice & kChannelMask);
    if (voice == 0 || channel >= channelVoice_.size() || channelVoice_[channel] != voice) return -1;
    return static_cast<int>(channel);
}

void SdlMixerAudio::Stop(Voice voice) {
    if (int ch = ChannelOf(voice); ch >= 0) Mix_HaltChannel(ch);
}

bool SdlMixerAudio::IsPlaying(Voice voice) const {
    // A finished sound keeps its entry until the channel is reused, so the mixer is asked as well.
    int ch = ChannelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlMixerAudio::SetVolume(Voice voice, float volume) {
    if (int ch = ChannelOf(voice); ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

}  // namespace engine::sdl
