/*
 * Holds the one backend in use in a function-local static, created silent on first access.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/SilentAudioBackend.h"

namespace engine {

namespace {
std::unique_ptr<AudioBackend>& Slot() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    return backend;
}
}  // namespace

AudioBackend& AudioBackend::Current() {
    return *Slot();
}

void AudioBackend::Install(std::unique_ptr<AudioBackend> backend) {
    std::unique_ptr<AudioBackend> previous = std::move(Slot());
    Slot() = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    // The slot already holds the new backend, so a listener calling Current reaches that one.
    if (previous) replaced.Raise(*previous);
}

}  // namespace engine
