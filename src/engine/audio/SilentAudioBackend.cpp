/*
 * Tracks the voices started by Play in a fixed array in which 0 marks a free slot; next_ is raised
 * before use, so the first voice is 1.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>

namespace engine {

AudioBackend::Voice SilentAudioBackend::Play(const AudioClip&, float, bool) {
    ++next_;
    auto free = std::find(playing_.begin(), playing_.end(), Voice{0});
    if (free != playing_.end()) *free = next_;
    return next_;
}

AudioBackend::Voice SilentAudioBackend::PlayOneShot(const AudioClip&, float) {
    return ++next_;
}

void SilentAudioBackend::Stop(Voice voice) {
    if (voice == 0) return;
    auto it = std::find(playing_.begin(), playing_.end(), voice);
    if (it != playing_.end()) *it = 0;
}

bool SilentAudioBackend::IsPlaying(Voice voice) const {
    // Without the zero test, voice 0 would match a free slot and count as playing.
    return voice != 0 && std::find(playing_.begin(), playing_.end(), voice) != playing_.end();
}

}  // namespace engine
