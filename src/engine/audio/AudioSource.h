#pragma once
// Plays clips on the current audio backend: one main clip (Play/Stop, looped or not) and any
// number of overlapping one-shots. Disabling the source stops everything it plays.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/audio/AudioBackend.h"

namespace engine {

class Archive;
class AudioClip;

class AudioSource : public Component {
public:
    const AudioClip* clip() const { return clip_; }
    void SetClip(const AudioClip* clip) {
        clip_ = clip;
        missingClip_.clear();
    }
    float volume() const { return volume_; }
    void SetVolume(float volume);  // 0-1
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // A muted source goes on playing, silently.
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    bool playWhenEnabled() const { return playWhenEnabled_; }
    void SetPlayWhenEnabled(bool play) { playWhenEnabled_ = play; }

    // Starts the clip from its beginning, replacing the main clip playing.
    void Play();
    // Stops the main clip and the one-shots.
    void Stop();
    // Plays clip once at volume x volumeScale, over everything else the source plays.
    void PlayOneShot(const AudioClip* clip, float volumeScale = 1);
    // Whether the main clip is playing (one-shots don't count).
    bool isPlaying() const;

    // Scene fields: "clip" (a sound name), "volume", "loop", "mute", "playWhenEnabled".
    void Serialize(Archive& a) override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    float Effective(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
    // The backend changed under this source: its voices there are gone.
    void Rehome(const AudioBackend& previous);

    struct OneShot {
        AudioBackend::Voice voice;
        float scale;
    };
    const AudioClip* clip_ = nullptr;
    float volume_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool playWhenEnabled_ = false;
    AudioBackend::Voice main_ = 0;
    std::vector<OneShot> oneShots_;
    Connection backendChange_;
    std::string missingClip_;
};

}  // namespace engine
