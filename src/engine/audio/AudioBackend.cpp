#include "engine/audio/AudioBackend.h"

#include "engine/audio/NullAudioBackend.h"

namespace engine {

namespace {
std::unique_ptr<AudioBackend>& Slot() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    return backend;
}
}  // namespace

AudioBackend& AudioBackend::Current() {
    return *Slot();
}

void AudioBackend::Install(std::unique_ptr<AudioBackend> backend) {
    Slot() = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

}  // namespace engine
