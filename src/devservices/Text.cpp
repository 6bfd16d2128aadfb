/*
 * Checks and converts byte strings that are meant to hold UTF-8, keeping no state between calls.
 * The checks build on one another: names and e-mail addresses must first pass the UTF-8 decoder,
 * and a name is then measured in code points, a count that is right only for valid input. The
 * conversions return new strings and leave their input untouched.
 */
#include "devservices/Text.h"

#include <cctype>
#include <cstdint>

namespace devservices {

bool Text::IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            extra = 1;
            cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte. A lone 0xc3 at the end gives extra 1
        // and i + 1 == size, so it is refused before the loop could read past the end.
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Smallest code point each length may carry, indexed by extra. The bytes c0 80 decode to
        // 0, below 0x80, and are refused as overlong; ed a0 80 decodes to 0xd800, a surrogate.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += extra + 1;
    }
    return true;
}

// Counts the bytes that are not continuation bytes (10xxxxxx): "é" is c3 a9 and counts once.
std::size_t Text::CodePoints(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++n;
    }
    return n;
}

bool Text::HasControlCharacters(std::string_view text) {
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return true;
    }
    return false;
}

std::string Text::Trim(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return std::string(text.substr(b, e - b));
}

std::string Text::ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool Text::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return ToLower(a) == ToLower(b);
}

bool Text::IsValidName(std::string_view name, std::size_t min, std::size_t max) {
    if (!IsValidUtf8(name) || HasControlCharacters(name)) return false;
    std::size_t n = CodePoints(name);
    return n >= min && n <= max;
}

bool Text::IsValidEmail(std::string_view email) {
    if (email.size() < 3 || email.size() > 254 || !IsValidUtf8(email)) return false;
    std::size_t at = email.find('@');
    if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos)
        return false;
    std::string_view domain = email.substr(at + 1);
    if (domain.empty() || domain.front() == '.' || domain.back() == '.') return false;
    for (char c : email) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '<' || c == '>' || c == '"' || c == '\'' || c == ',') return false;
    }
    return true;
}

std::string Text::PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0x0f]);
        }
    }
    return out;
}

std::string Text::GroupThousands(long long value) {
    unsigned long long magnitude = static_cast<unsigned long long>(value);
    // Negated as unsigned, since the smallest long long has no positive counterpart and negating
    // it signed would overflow.
    if (value < 0) magnitude = 0ULL - magnitude;
    std::string digits = std::to_string(magnitude);
    std::string out;
    int count = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // Digits are taken from the right: for 1234567, the 7, 6 and 5 give "567", and at count 3
        // the comma goes in ahead of the 4.
        if (count > 0 && count % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++count;
    }
    return value < 0 ? "-" + out : out;
}

}  // namespace devservices
