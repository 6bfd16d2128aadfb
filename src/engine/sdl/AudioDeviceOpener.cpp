/*
 * Hands the opened device from a worker thread to the main thread: Work fills audio_ and problem_
 * and then sets ended_, and InstallWhenReady touches them only once it sees that flag.
 */
#include "engine/sdl/AudioDeviceOpener.h"

#include <SDL.h>

#include "engine/sdl/SdlMixerAudio.h"

namespace engine::sdl {

AudioDeviceOpener::AudioDeviceOpener(bool headless) {
    SdlMixerAudio::Prepare(headless);  // hints and environment: never off the main thread
    worker_ = SDL_CreateThread(&AudioDeviceOpener::Work, "audio-open", this);
    if (!worker_) {
        // No thread: opened here, as before.
        Work(this);
    }
}

AudioDeviceOpener::~AudioDeviceOpener() {
    Join();
}

int AudioDeviceOpener::Work(void* self) {
    auto* opener = static_cast<AudioDeviceOpener*>(self);
    opener->audio_ = SdlMixerAudio::OpenDevice(opener->problem_);
    // Stored last: the release pairs with the acquire in InstallWhenReady, so both results are
    // complete before the main thread reads them.
    opener->ended_.store(true, std::memory_order_release);
    return 0;
}

void AudioDeviceOpener::Join() {
    if (worker_) SDL_WaitThread(worker_, nullptr);
    worker_ = nullptr;
}

bool AudioDeviceOpener::InstallWhenReady() {
    if (installed_ || !ended_.load(std::memory_order_acquire)) return false;
    Join();
    installed_ = true;
    SdlMixerAudio::Install(std::move(audio_), problem_);
    return true;
}

}  // namespace engine::sdl
