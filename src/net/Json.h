#pragma once

// JSON helpers over nlohmann/json. nlohmann is slow to compile: include this header
// only from the .cpp files that read or write JSON.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace net {

// Compact text (no indentation, no spaces), members in insertion order for
// ordered_json. Invalid UTF-8 in strings is replaced, never thrown about.
std::string ToJsonText(const nlohmann::ordered_json& value);
std::string ToJsonText(const nlohmann::json& value);

// How deep arrays and objects may nest in text that is parsed. Replies are a few levels deep;
// writing out or copying a value recurses once per level, so a deeper value from outside
// could overflow the stack wherever it is used later.
inline constexpr int MAX_JSON_DEPTH = 64;

// Parses text; nullopt for malformed input and for text nested deeper than MAX_JSON_DEPTH
// (never throws).
std::optional<nlohmann::json> ParseJson(std::string_view text);
std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text);

// Reads a flat JSON object into a dictionary. Strings are taken as they are; other
// values are kept as their compact JSON text ("3600", "true"), null as "".
// nullopt when the text is not a JSON object.
std::optional<std::map<std::string, std::string>> ParseStringMap(std::string_view text);

// The member of an object with this name: an exact match first, else the first
// member whose name matches ignoring ASCII letter case. nullptr when obj is not an
// object or has no such member.
const nlohmann::json* FindMember(const nlohmann::json& obj, std::string_view name);

// Typed reads of a member (found as FindMember finds it). Each returns true and sets
// out when the member exists with a fitting type; otherwise returns false and leaves
// out unchanged. Integers accept whole numbers in range (also written as 5.0);
// double accepts any number; null fits nothing.
bool Read(const nlohmann::json& obj, std::string_view name, std::string& out);
bool Read(const nlohmann::json& obj, std::string_view name, int& out);
bool Read(const nlohmann::json& obj, std::string_view name, std::int64_t& out);
bool Read(const nlohmann::json& obj, std::string_view name, std::uint32_t& out);
bool Read(const nlohmann::json& obj, std::string_view name, double& out);
bool Read(const nlohmann::json& obj, std::string_view name, bool& out);

// Nested values: the member when it is an object (or an array), else nullptr.
const nlohmann::json* FindObject(const nlohmann::json& obj, std::string_view name);
const nlohmann::json* FindArray(const nlohmann::json& obj, std::string_view name);

}  // namespace net
