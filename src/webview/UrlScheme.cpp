/*
 * Checks and normalises the scheme at the front of a URL; the other functions here rest on
 * IsValidScheme().
 */
#include "webview/UrlScheme.h"

#include <algorithm>
#include <cctype>

namespace webview {

namespace {

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsSchemeChar(char c) {
    return IsAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}
char Lower(char c) {
    // std::tolower is undefined for negative values, which a plain char may hold.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

bool IsValidScheme(std::string_view scheme) {
    return !scheme.empty() && IsAlpha(scheme.front()) &&
           std::all_of(scheme.begin(), scheme.end(), IsSchemeChar);
}

std::optional<std::string> SchemeOf(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || !IsValidScheme(url.substr(0, colon))) return std::nullopt;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), Lower);
    return scheme;
}

std::string WithLowerCaseScheme(std::string_view url) {
    std::string out(url);
    if (const auto scheme = SchemeOf(url)) std::copy(scheme->begin(), scheme->end(), out.begin());
    return out;
}

}  // namespace webview
