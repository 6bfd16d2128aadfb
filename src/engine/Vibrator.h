#pragma once
// The device's vibrator. The desktop has none unless a platform layer installs one
// (SDL haptics); without it each request becomes a log line.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Vibrator {
public:
    struct Backend {
        std::function<void(std::int64_t milliseconds)> vibrate;
        std::function<void()> cancel;
    };
    static void SetBackend(Backend backend);
    static void Vibrate(std::int64_t milliseconds);
    // Pattern of off/on durations in milliseconds; repeat is the index to loop from, -1 for once.
    static void Vibrate(const std::vector<std::int64_t>& pattern, int repeat);
    static void Cancel();
    static bool HasBackend();
};

}  // namespace engine
