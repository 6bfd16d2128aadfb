#pragma once
// A second thread for LinearStretch: while the main thread scales one part of a copy, it
// scales another (the ground is scaled anew every frame while the camera zooms). One job at
// a time, handed over under a lock; nothing is allocated per job.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/sdl/CopyClip.h"

struct SDL_Surface;

namespace engine::sdl {

class StretchHelper {
public:
    StretchHelper();
    ~StretchHelper();  // finishes the job under way and stops the thread
    StretchHelper(const StretchHelper&) = delete;
    StretchHelper& operator=(const StretchHelper&) = delete;

    // Starts StretchLinear(image, source, target, part, out, outOriginX, outOriginY) on the
    // helper thread. The caller keeps image and out untouched there until Wait returns.
    void Start(const SDL_Surface* image, const PixelRect& source, const PixelRect& target,
               const PixelRect& part, SDL_Surface* out, int outOriginX, int outOriginY);
    void Wait();

private:
    struct Job {
        const SDL_Surface* image = nullptr;
        PixelRect source, target, part;
        SDL_Surface* out = nullptr;
        int outOriginX = 0, outOriginY = 0;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    Job job_;
    bool pending_ = false, quit_ = false;
    std::thread thread_;  // last: started once the rest is ready
};

}  // namespace engine::sdl
