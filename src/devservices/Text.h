#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace devservices {

// Checks and conversions of text coming from outside.
class Text {
public:
    static bool IsValidUtf8(std::string_view text);
    // Code points of valid UTF-8 text.
    static std::size_t CodePoints(std::string_view text);
    static bool HasControlCharacters(std::string_view text);
    static std::string Trim(std::string_view text);
    static std::string ToLower(std::string_view text);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);

    // A name a person gives themselves: valid UTF-8, no control characters, min..max code points.
    static bool IsValidName(std::string_view name, std::size_t min, std::size_t max);
    // A plain "local@domain.tld" address, without spaces.
    static bool IsValidEmail(std::string_view email);

    // Percent-encodes everything but unreserved characters (RFC 3986), spaces as %20.
    static std::string PercentEncode(std::string_view text);
    // "1,234,567"
    static std::string GroupThousands(long long value);
};

}  // namespace devservices
