/*
 * Percent-encodes text for a URL path segment and turns escapes back into bytes. Both directions
 * work byte by byte, so a multi-byte UTF-8 character becomes several escapes and is put together
 * again when decoded.
 */
#include "wallet/UrlEncoding.h"

namespace ZindlesSDK {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendEscape(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    // The high four bits pick the first digit and the low four the second: "/" is 0x2F and becomes
    // "%2F". The unsigned type keeps the index within 0 to 15 for bytes above 0x7F.
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

}  // namespace

std::string EncodePathSegment(std::string_view value) {
    // "." and ".." would be removed or climb a level when the URL is normalised.
    const bool onlyDots = !value.empty() && value.find_first_not_of('.') == std::string_view::npos;
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c) && !(onlyDots && c == '.')) {
            out += ch;
        } else {
            AppendEscape(out, c);
        }
    }
    return out;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a trailing "%4" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                // Together with the loop's own step this passes the whole escape, so decoded
                // output is not decoded again: "%2541" gives "%41".
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace ZindlesSDK
