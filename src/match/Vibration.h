#pragma once
#include <cstdint>
#include <vector>

namespace Velloran::Bastrow {

// Static access to the device vibrator.
class Vibration {
public:
    // A short tap: the vibrator service has no argument-less call, so this is 50 ms.
    static void Vibrate();
    static void Vibrate(std::int64_t milliseconds);
    static void Vibrate(const std::vector<std::int64_t>& pattern, int repeat);
    static bool HasVibrator() { return true; }
    static void Cancel();
    static bool isAndroid() { return true; }
    static constexpr std::int64_t DEFAULT_MILLISECONDS = 50;
};

}  // namespace Velloran::Bastrow
