#pragma once

#include <cstdint>
#include <string>

namespace devservices {

// Wall-clock time as the service stores and shows it.
class Clock {
public:
    // Seconds since the Unix epoch.
    static std::int64_t Now();
    // "2024-05-01T12:30:00Z" for the given epoch seconds.
    static std::string Iso8601(std::int64_t seconds);
    static std::string NowIso8601() { return Iso8601(Now()); }
};

}  // namespace devservices
