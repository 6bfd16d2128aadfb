/*
 * Turns what an implementation reports into events on the main loop. The load reports capture the
 * current load generation and pass a closure to Deliver, which queues it in AdEventQueue.
 * Destruction and staleness are checked when the task runs, not when it is posted.
 */
#include "ads/Ad.h"

#include <utility>

#include "ads/AdEventQueue.h"

Ad::Ad(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

Ad::~Ad() = default;

void Ad::LoadAd(const AdRequest& request) {
    if (destroyed_) return;
    loaded_ = false;
    // Must precede OnLoad, which may report at once: an outcome captured under generation 1 is
    // dropped once this makes it 2.
    ++loadGeneration_;
    AdEventQueue::EnsurePumped();
    OnLoad(request);
}

void Ad::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    loaded_ = false;
    OnDestroyAd();
}

void Ad::ReportLoaded(double afterSeconds) {
    const unsigned generation = loadGeneration_;
    Deliver(
        [this, generation] {
            if (generation != loadGeneration_) return;
            loaded_ = true;
            OnLoadSettled();
            OnAdLoaded.Raise();
        },
        afterSeconds);
}

void Ad::ReportFailedToLoad(AdError error, double afterSeconds) {
    const unsigned generation = loadGeneration_;
    Deliver(
        [this, generation, error = std::move(error)] {
            if (generation != loadGeneration_) return;
            loaded_ = false;
            OnLoadSettled();
            OnAdFailedToLoad.Raise(error);
        },
        afterSeconds);
}

void Ad::ReportLeavingApplication() {
    Deliver([this] { OnAdLeavingApplication.Raise(); });
}

void Ad::Deliver(std::function<void()> raise, double afterSeconds) {
    // The weak reference lets the advertisement go while a task waits; the lock then keeps it
    // alive while raise runs, even if a handler drops the last owner.
    auto task = [self = weak_from_this(), raise = std::move(raise)] {
        auto ad = self.lock();
        if (ad && !ad->destroyed_) raise();
    };
    if (afterSeconds > 0)
        AdEventQueue::PostAfter(afterSeconds, std::move(task));
    else
        AdEventQueue::Post(std::move(task));
}
