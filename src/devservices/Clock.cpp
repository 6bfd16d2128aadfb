/*
 * Reads the system clock in whole seconds and formats such a value as UTC text.
 */
#include "devservices/Clock.h"

#include <chrono>
#include <ctime>

namespace devservices {

std::int64_t Clock::Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Clock::Iso8601(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // Converts to UTC, not local time, which is what the fixed "Z" in the format promises.
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

}  // namespace devservices
