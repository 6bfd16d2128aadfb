#pragma once
#include <string>
#include <string_view>

namespace ZindlesSDK {

// value as one path segment: every byte but the unreserved ones (letters, digits, "-", ".",
// "_", "~") percent-encoded, and a segment of only dots encoded whole, so that no value can
// add, leave or climb out of a segment of the URL it is put into.
std::string EncodePathSegment(std::string_view value);

// Percent escapes become the bytes they stand for; a "%" not followed by two hex digits, and
// "+", stay as they are.
std::string PercentDecode(std::string_view text);

}  // namespace ZindlesSDK
