#pragma once
// Plays nothing and remembers everything it was asked to play, for tests to inspect (the game
// itself runs silent on SilentAudioBackend: this record grows with every sound). It has no
// clock: a sound started with Play keeps playing until it is stopped, and a one-shot is over
// at once.
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    struct PlayRecord {
        std::string clip;
        bool oneShot = false;
        bool loop = false;
        float volume = 0;
    };

    // Installs a fresh recorder as the current backend and returns it (tests).
    static NullAudioBackend& Install();

    std::string_view name() const override { return "null"; }
    Voice Play(const AudioClip& clip, float volume, bool loop) override;
    Voice PlayOneShot(const AudioClip& clip, float volume) override;
    void Stop(Voice voice) override;
    bool IsPlaying(Voice voice) const override;
    void SetVolume(Voice voice, float volume) override;

    const std::vector<PlayRecord>& plays() const { return plays_; }
    // The clips of the sounds started with Play that are still playing, with their volumes.
    std::vector<PlayRecord> playing() const;
    int stopCount() const { return stops_; }
    void Clear();

private:
    struct Live {
        Voice voice;
        PlayRecord record;
    };
    std::vector<PlayRecord> plays_;
    std::vector<Live> live_;
    Voice next_ = 0;
    int stops_ = 0;
};

}  // namespace engine
