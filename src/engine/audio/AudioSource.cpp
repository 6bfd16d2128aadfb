/*
 * Tracks the voices a source has started on the current backend: one for the main clip and a list
 * for its one-shots. Volume and mute changes are pushed to those voices as they play. While
 * enabled, the source listens for a backend change, because its voice numbers mean something only
 * to the backend that issued them.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <string>

#include "engine/Archive.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"

namespace engine {

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioBackend& b = AudioBackend::Current();
    if (main_) b.SetVolume(main_, Effective(1));
    // Each one-shot keeps its own scale: at 0.5 it plays at 0.25 under volume 0.5, and at 0.4 once
    // the volume becomes 0.8.
    for (const auto& s : oneShots_) b.SetVolume(s.voice, Effective(s.scale));
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    // Sends the unchanged volume again so that Effective applies the new mute state to the playing
    // voices.
    SetVolume(volume_);
}

void AudioSource::Play() {
    AudioBackend& b = AudioBackend::Current();
    if (main_) b.Stop(main_);
    // Stays 0 if the backend can't play the clip, and isPlaying then reports false.
    main_ = clip_ ? b.Play(*clip_, Effective(1), loop_) : 0;
}

void AudioSource::Stop() {
    AudioBackend& b = AudioBackend::Current();
    if (main_) b.Stop(main_);
    main_ = 0;
    for (const auto& s : oneShots_) b.Stop(s.voice);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
    if (!clip) {
        Log::Warning("PlayOneShot on \"" + sceneObject().name() + "\" without a clip");
        return;
    }
    AudioBackend& b = AudioBackend::Current();
    // Forget the one-shots that have finished, so the list stays as long as what overlaps.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [&](const OneShot& s) { return !b.IsPlaying(s.voice); }),
                    oneShots_.end());
    float scale = std::max(volumeScale, 0.0f);
    // A voice of 0 means nothing started, so it is not listed.
    if (auto v = b.PlayOneShot(*clip, Effective(scale))) oneShots_.push_back({v, scale});
}

bool AudioSource::isPlaying() const {
    return main_ != 0 && AudioBackend::Current().IsPlaying(main_);
}

void AudioSource::Serialize(Archive& a) {
    std::string name = clip_ ? clip_->name() : missingClip_;
    a.Field("clip", name);
    if (a.IsReading()) {
        clip_ = name.empty() ? nullptr : AudioClip::Find(name);
        missingClip_ = clip_ ? std::string() : name;  // written back as it was
    }
    a.Field("volume", volume_);
    a.Field("loop", loop_);
    a.Field("mute", mute_);
    a.Field("playWhenEnabled", playWhenEnabled_);
    // Field writes straight into volume_, bypassing the clamp in SetVolume.
    if (a.IsReading()) volume_ = std::clamp(volume_, 0.0f, 1.0f);
}

void AudioSource::OnEnabled() {
    backendChange_ =
        AudioBackend::replaced.Subscribe([this](const AudioBackend& previous) { Rehome(previous); });
    if (playWhenEnabled_ && clip_) Play();
}

void AudioSource::OnDisabled() {
    Stop();
    AudioBackend::replaced.Unsubscribe(backendChange_);
}

void AudioSource::Rehome(const AudioBackend& previous) {
    // The main clip starts again from its beginning in the new backend (one-shots are short
    // and are let go).
    const bool playing = main_ != 0 && previous.IsPlaying(main_);
    // Cleared before playing, so no old voice number is ever passed to the new backend, even when
    // nothing restarts.
    main_ = 0;
    oneShots_.clear();
    if (playing && clip_) main_ = AudioBackend::Current().Play(*clip_, Effective(1), loop_);
}

}  // namespace engine
