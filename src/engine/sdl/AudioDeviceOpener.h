#pragma once
// Opens the sound device on a thread of its own. SDL's probing can take over 100 ms (ALSA
// looking for a card that is not there); meanwhile the main thread goes on drawing and the
// silent backend plays. Once the device is open the mixer is installed on the main thread,
// and the sounds playing carry on there (AudioBackend::replaced).
#include <atomic>
#include <memory>
#include <string>

struct SDL_Thread;

namespace engine::sdl {

class SdlMixerAudio;

class AudioDeviceOpener {
public:
    // Starts opening (SDL must be started). Main thread.
    explicit AudioDeviceOpener(bool headless);
    // Waits for the opening thread: nothing of SDL may be shut down while it runs.
    ~AudioDeviceOpener();
    AudioDeviceOpener(const AudioDeviceOpener&) = delete;
    AudioDeviceOpener& operator=(const AudioDeviceOpener&) = delete;

    // Main thread, once a frame. When the opening has ended, installs the mixer (or keeps the
    // silent backend, with one warning) and returns true; false while it is still opening,
    // and after it has been installed.
    bool InstallWhenReady();
    bool installed() const { return installed_; }

private:
    static int Work(void* self);
    void Join();

    // An SDL thread, not a std::thread: SDL frees its per-thread state (the error text) only
    // on threads it started.
    SDL_Thread* worker_ = nullptr;
    std::atomic<bool> ended_{false};
    std::unique_ptr<SdlMixerAudio> audio_;  // written by the worker before ended_
    std::string problem_;                   // the same
    bool installed_ = false;
};

}  // namespace engine::sdl
