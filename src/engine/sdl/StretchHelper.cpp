/*
 * Hands one scaling job at a time to a second thread. Start fills the single job slot and sets
 * pending_, Run copies the job and scales outside the lock, and pending_ falls only when the
 * pixels are written, which is what Wait sleeps on.
 */
#include "engine/sdl/StretchHelper.h"

#include "engine/sdl/LinearStretch.h"

namespace engine::sdl {

StretchHelper::StretchHelper() : thread_([this] { Run(); }) {}

StretchHelper::~StretchHelper() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

// There is one slot, so Wait must return before the next Start.
void StretchHelper::Start(const SDL_Surface* image, const PixelRect& source, const PixelRect& target,
                          const PixelRect& part, SDL_Surface* out, int outOriginX, int outOriginY) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = {image, source, target, part, out, outOriginX, outOriginY};
        pending_ = true;
    }
    changed_.notify_all();
}

void StretchHelper::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !pending_; });
}

void StretchHelper::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || quit_; });
        // Looked at before quit_, so a job already handed over is finished before the destructor's
        // join returns.
        if (pending_) {
            const Job job = job_;
            lock.unlock();
            StretchLinear(job.image, job.source, job.target, job.part, job.out, job.outOriginX,
                          job.outOriginY);
            lock.lock();
            pending_ = false;
            changed_.notify_all();
        } else if (quit_) {
            return;
        }
    }
}

}  // namespace engine::sdl
