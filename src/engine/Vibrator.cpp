/*
 * Passes vibration requests to one shared, replaceable backend, or logs them when it has no
 * vibrate function.
 */
#include "engine/Vibrator.h"

#include <string>

#include "engine/Log.h"

namespace engine {

namespace {
Vibrator::Backend& B() {
    // Built on first use, so it exists whenever a backend is installed.
    static Vibrator::Backend b;
    return b;
}
}  // namespace

void Vibrator::SetBackend(Backend backend) {
    B() = std::move(backend);
}

bool Vibrator::HasBackend() {
    return static_cast<bool>(B().vibrate);
}

void Vibrator::Vibrate(std::int64_t milliseconds) {
    if (milliseconds <= 0) return;
    if (B().vibrate)
        B().vibrate(milliseconds);
    else
        Log::Info("Vibrate " + std::to_string(milliseconds) + " ms");
}

void Vibrator::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    // Without a looping motor, play the pattern's "on" durations once as one buzz each.
    std::int64_t total = 0;
    // Odd entries are the "on" times: {0, 100, 50, 200} adds up to a single 300 ms request, and an
    // empty pattern to 0, which Vibrate ignores.
    for (std::size_t i = 1; i < pattern.size(); i += 2) total += pattern[i];
    if (repeat >= 0) Log::Info("Vibration pattern repeats are played once on this device");
    Vibrate(total);
}

void Vibrator::Cancel() {
    if (B().cancel) B().cancel();
}

}  // namespace engine
