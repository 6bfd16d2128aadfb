#pragma once
// Advertising events reach the game on its main loop. Whoever reports them (an SDK's own
// thread, the house ads' drawing) posts them here; a per-frame hook raises them in the order
// they were posted. A task posted while the queue is being pumped waits for the next frame,
// so an advertisement that fails at once and is requested again cannot spin within one frame.
#include <cstddef>
#include <cstdint>
#include <functional>

class AdEventQueue {
public:
    using Task = std::function<void()>;

    // Any thread: runs at the next pump.
    static void Post(Task task);
    // Main thread: runs at the first pump at least `seconds` of real (unscaled) time from now.
    static void PostAfter(double seconds, Task task);
    // Main thread: runs the tasks that are due, oldest first.
    static void Pump();
    // Main thread: adds the Network-stage hook that pumps once per frame, unless it is in place.
    static void EnsurePumped();

    static std::size_t pending();
    // Drops every waiting task (tests, shutdown).
    static void Clear();
};
