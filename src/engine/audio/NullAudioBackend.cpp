/*
 * Keeps two lists: plays_ is the history of what was asked for, live_ holds what Play started
 * until Stop or Clear removes it. Both kinds of start draw voices from the one counter next_, so a
 * one-shot's voice is never found in live_, and Stop or SetVolume on it does nothing.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

NullAudioBackend& NullAudioBackend::Install() {
    auto backend = std::make_unique<NullAudioBackend>();
    // Taken before the move, which leaves backend empty; ownership passes to AudioBackend.
    NullAudioBackend& ref = *backend;
    AudioBackend::Install(std::move(backend));
    return ref;
}

AudioBackend::Voice NullAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    PlayRecord r{clip.name(), false, loop, volume};
    plays_.push_back(r);
    live_.push_back({++next_, r});
    return next_;
}

AudioBackend::Voice NullAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
    plays_.push_back({clip.name(), true, false, volume});
    return ++next_;
}

void NullAudioBackend::Stop(Voice voice) {
    auto it = std::find_if(live_.begin(), live_.end(), [&](const Live& l) { return l.voice == voice; });
    if (it == live_.end()) return;
    live_.erase(it);
    // Reached only when a live sound ended, so stopping a voice twice counts once.
    ++stops_;
}

bool NullAudioBackend::IsPlaying(Voice voice) const {
    return std::any_of(live_.begin(), live_.end(), [&](const Live& l) { return l.voice == voice; });
}

void NullAudioBackend::SetVolume(Voice voice, float volume) {
    // Changes the live copy only; plays_ keeps the starting volume.
    for (auto& l : live_)
        if (l.voice == voice) l.record.volume = volume;
}

std::vector<NullAudioBackend::PlayRecord> NullAudioBackend::playing() const {
    std::vector<PlayRecord> out;
    for (const auto& l : live_) out.push_back(l.record);
    return out;
}

// next_ keeps counting, so a voice from before cannot match a later sound.
void NullAudioBackend::Clear() {
    plays_.clear();
    live_.clear();
    stops_ = 0;
}

}  // namespace engine
