#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace webview {

// True for ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), the form a URL scheme takes.
bool IsValidScheme(std::string_view scheme);

// The url's scheme in lower case (schemes are case-insensitive), or nothing
// when the url does not start with "scheme:".
std::optional<std::string> SchemeOf(std::string_view url);

// The url with its scheme in lower case, as a browser engine's URL parser
// reports it; the rest is left as it stands.
std::string WithLowerCaseScheme(std::string_view url);

}  // namespace webview
