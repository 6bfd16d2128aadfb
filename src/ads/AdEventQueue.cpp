/*
 * Keeps tasks in one mutex-guarded list and runs the due ones from a per-frame hook. Post and
 * PostAfter both go through Add; Pump splits the list under the lock and runs the ready part after
 * releasing it.
 */
#include "ads/AdEventQueue.h"

#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Time.h"

namespace {

struct Item {
    std::uint64_t sequence;
    double due;  // unscaled seconds; -infinity: at the next pump
    AdEventQueue::Task task;
};

struct State {
    std::mutex mutex;
    std::vector<Item> items;
    std::uint64_t nextSequence = 1;
    std::uint64_t hook = 0;
};

State& S() {
    static State s;
    return s;
}

void Add(double due, AdEventQueue::Task task) {
    // An empty function would throw std::bad_function_call when pumped.
    if (!task) return;
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.items.push_back({s.nextSequence++, due, std::move(task)});
}

}  // namespace

void AdEventQueue::Post(Task task) {
    Add(-std::numeric_limits<double>::infinity(), std::move(task));
}

void AdEventQueue::PostAfter(double seconds, Task task) {
    Add(engine::Time::unscaledTime() + (seconds > 0 ? seconds : 0), std::move(task));
    EnsurePumped();
}

void AdEventQueue::Pump() {
    State& s = S();
    const double now = engine::Time::unscaledTime();
    std::vector<Item> ready;
    {
        // Released before the tasks run, since a task may post again and the mutex is not
        // recursive.
        std::lock_guard lock(s.mutex);
        std::vector<Item> waiting;
        for (Item& item : s.items) (item.due <= now ? ready : waiting).push_back(std::move(item));
        s.items = std::move(waiting);
    }
    // Items were appended in sequence order and kept in it, so ready runs oldest first.
    for (Item& item : ready) item.task();
}

void AdEventQueue::EnsurePumped() {
    State& s = S();
    // A second hook is added only when the remembered one is gone; two would pump twice per frame.
    if (s.hook != 0 && engine::Application::HasHook(s.hook)) return;
    s.hook = engine::Application::AddHook(engine::FrameStage::Network, [] { Pump(); });
}

std::size_t AdEventQueue::pending() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.items.size();
}

void AdEventQueue::Clear() {
    State& s = S();
    // Declared outside the locked block so that the tasks are destroyed after the unlock:
    // destroying their captures may run code that uses the queue.
    std::vector<Item> dropped;
    {
        std::lock_guard lock(s.mutex);
        dropped.swap(s.items);
    }
}
