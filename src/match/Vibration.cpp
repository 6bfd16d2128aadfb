/*
 * Forwards each call straight to the engine's vibrator and keeps no state; the overload without
 * arguments supplies DEFAULT_MILLISECONDS as its length.
 */
#include "match/Vibration.h"

#include "engine/Vibrator.h"

namespace Velloran::Bastrow {

void Vibration::Vibrate() {
    engine::Vibrator::Vibrate(DEFAULT_MILLISECONDS);
}
void Vibration::Vibrate(std::int64_t milliseconds) {
    engine::Vibrator::Vibrate(milliseconds);
}
void Vibration::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    engine::Vibrator::Vibrate(pattern, repeat);
}
void Vibration::Cancel() {
    engine::Vibrator::Cancel();
}

}  // namespace Velloran::Bastrow
