#pragma once
// Plays nothing and keeps nothing: the backend of a run without a sound device (headless
// runs, the default before a device opens). A sound started with Play counts as playing
// until it is stopped; a one-shot is over at once. It never allocates after construction.
#include <array>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
public:
    std::string_view name() const override { return "silent"; }
    Voice Play(const AudioClip& clip, float volume, bool loop) override;
    Voice PlayOneShot(const AudioClip& clip, float volume) override;
    void Stop(Voice voice) override;
    bool IsPlaying(Voice voice) const override;
    void SetVolume(Voice, float) override {}

private:
    // Looping and long sounds still playing; a match has a handful at most, and a sound
    // started beyond this many is simply not remembered as playing.
    std::array<Voice, 32> playing_{};
    Voice next_ = 0;
};

}  // namespace engine
