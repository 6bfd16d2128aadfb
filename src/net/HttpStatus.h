#pragma once

#include <string>
#include <string_view>

namespace net {

// The standard reason phrase of an HTTP status code ("Not Found" for 404), or "" when
// the code has none. HTTP/2 status lines carry no phrase, so this fills the gap.
std::string_view StandardReasonPhrase(long status);

// Reads a status line such as "HTTP/1.1 401 Unauthorized\r\n". Returns false when the
// line is not a status line; otherwise sets the code and the phrase (possibly empty,
// as on HTTP/2), with surrounding white space and the line end removed.
bool ParseStatusLine(std::string_view line, long& status, std::string& phrase);

}  // namespace net
