/*
 * Turns JSON text into nlohmann values and back, and picks typed members out of objects. Incoming
 * text passes a depth scan before the parser sees it, and both public parsers share that path
 * through one template. The typed reads look a member up by name, check its type and only then
 * write the output, so a failed read leaves the caller's default in place. No state is kept
 * between calls.
 */
#include "net/Json.h"

#include <cmath>
#include <limits>

namespace net {

namespace {

// Maps A-Z by arithmetic and leaves other bytes alone, so the locale has no influence and UTF-8
// sequences pass through intact.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The default error handler throws on invalid UTF-8; with replace, the bad bytes become U+FFFD and
// the dump goes on.
template <typename Json>
std::string Dump(const Json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// True when no array or object in text nests deeper than maxDepth. Brackets inside strings
// do not count; malformed text is left for the parser to refuse.
bool NestsAtMost(std::string_view text, int maxDepth) {
    // With maxDepth 64, the 64th nested bracket still passes and the 65th ends the scan. A loop
    // with a counter needs no recursion, so very deep text costs no stack here.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and a bracket after it is not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

template <typename Json>
std::optional<Json> Parse(std::string_view text) {
    // Must run before the parse, so that a too deep value is never built.
    if (!NestsAtMost(text, MAX_JSON_DEPTH)) return std::nullopt;
    // With exceptions off, malformed text yields a discarded value, which the next line turns into
    // nullopt.
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

template <typename T>
bool ReadInteger(const nlohmann::json& obj, std::string_view name, T& out) {
    const nlohmann::json* member = FindMember(obj, name);
    if (!member) return false;
    using Limits = std::numeric_limits<T>;
    // The unsigned test has to come first: is_number_integer is also true for unsigned values, and
    // reading one above the int64 maximum as int64 would turn it negative.
    if (member->is_number_unsigned()) {
        const auto v = member->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(Limits::max())) return false;
        out = static_cast<T>(v);
        return true;
    }
    if (member->is_number_integer()) {
        const auto v = member->get<std::int64_t>();
        // The two cases keep the comparison within one signedness. For uint32_t, -1 is refused by
        // v < 0 before the cast to unsigned could make it huge.
        if constexpr (Limits::is_signed) {
            if (v < static_cast<std::int64_t>(Limits::min()) || v > static_cast<std::int64_t>(Limits::max()))
                return false;
        } else {
            if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(Limits::max()))
                return false;
        }
        out = static_cast<T>(v);
        return true;
    }
    if (member->is_number_float()) {
        const double v = member->get<double>();
        // Whole numbers only. The bounds are powers of two, exact as doubles.
        if (!std::isfinite(v) || std::trunc(v) != v) return false;
        const double lo = static_cast<double>(Limits::min());
        // For int, digits is 31, so the bound is 2147483648.0 and 2147483647.0 still fits. The
        // int64 maximum has no exact double and would round up to 2^63, hence an exclusive bound
        // instead of a comparison with max.
        const double hiExclusive = std::ldexp(1.0, Limits::digits);  // max + 1
        if (v < lo || v >= hiExclusive) return false;
        out = static_cast<T>(v);
        return true;
    }
    return false;
}

}  // namespace

std::string ToJsonText(const nlohmann::ordered_json& value) {
    return Dump(value);
}
std::string ToJsonText(const nlohmann::json& value) {
    return Dump(value);
}

std::optional<nlohmann::json> ParseJson(std::string_view text) {
    return Parse<nlohmann::json>(text);
}
std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text) {
    return Parse<nlohmann::ordered_json>(text);
}

std::optional<std::map<std::string, std::string>> ParseStringMap(std::string_view text) {
    auto value = ParseJson(text);
    if (!value || !value->is_object()) return std::nullopt;
    std::map<std::string, std::string> result;
    // For example, {"a":3600,"b":null,"c":[1,2]} gives "3600", "" and "[1,2]".
    for (const auto& [key, member] : value->items()) {
        if (member.is_string())
            result[key] = member.get<std::string>();
        else if (member.is_null())
            result[key] = "";
        else
            result[key] = Dump(member);
    }
    return result;
}

// The pointer refers into obj and is valid only while obj lives and the member stays in it. Among
// several names that differ only in case, the fallback takes the first in the object's sorted key
// order, so "NAME" comes before "Name".
const nlohmann::json* FindMember(const nlohmann::json& obj, std::string_view name) {
    if (!obj.is_object()) return nullptr;
    auto exact = obj.find(name);
    if (exact != obj.end()) return &*exact;
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (EqualsIgnoreCase(it.key(), name)) return &*it;
    return nullptr;
}

bool Read(const nlohmann::json& obj, std::string_view name, std::string& out) {
    const nlohmann::json* member = FindMember(obj, name);
    if (!member || !member->is_string()) return false;
    out = member->get<std::string>();
    return true;
}

bool Read(const nlohmann::json& obj, std::string_view name, int& out) {
    return ReadInteger(obj, name, out);
}
bool Read(const nlohmann::json& obj, std::string_view name, std::int64_t& out) {
    return ReadInteger(obj, name, out);
}
bool Read(const nlohmann::json& obj, std::string_view name, std::uint32_t& out) {
    return ReadInteger(obj, name, out);
}

// Whole numbers are converted too; beyond 2^53 the double may be only the nearest value.
bool Read(const nlohmann::json& obj, std::string_view name, double& out) {
    const nlohmann::json* member = FindMember(obj, name);
    if (!member || !member->is_number()) return false;
    out = member->get<double>();
    return true;
}

// Only JSON true and false count; 1 or "true" leaves out unchanged.
bool Read(const nlohmann::json& obj, std::string_view name, bool& out) {
    const nlohmann::json* member = FindMember(obj, name);
    if (!member || !member->is_boolean()) return false;
    out = member->get<bool>();
    return true;
}

const nlohmann::json* FindObject(const nlohmann::json& obj, std::string_view name) {
    const nlohmann::json* member = FindMember(obj, name);
    return member && member->is_object() ? member : nullptr;
}

const nlohmann::json* FindArray(const nlohmann::json& obj, std::string_view name) {
    const nlohmann::json* member = FindMember(obj, name);
    return member && member->is_array() ? member : nullptr;
}

}  // namespace net
