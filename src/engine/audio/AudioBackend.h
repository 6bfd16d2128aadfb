#pragma once
// Where sounds go: the SDL mixer on the desktop, a recorder in tests, silence by default.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Event.h"

namespace engine {

class AudioClip;

class AudioBackend {
public:
    // A playing sound; 0 is none.
    using Voice = std::uint64_t;

    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;

    // Volume 0-1. Returns 0 when the clip cannot be played.
    virtual Voice Play(const AudioClip& clip, float volume, bool loop) = 0;
    // Plays once, over whatever else is playing.
    virtual Voice PlayOneShot(const AudioClip& clip, float volume) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual bool IsPlaying(Voice voice) const = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;

    // The backend in use: a SilentAudioBackend until one is installed.
    static AudioBackend& Current();
    // Replaces the current backend; null installs a silent one.
    static void Install(std::unique_ptr<AudioBackend> backend);
    // Raised by Install with the backend just replaced, still alive: what played there (the
    // music of a scene loaded before the sound device opened) can go on in the new one.
    static inline Event<const AudioBackend&> replaced;
};

}  // namespace engine
