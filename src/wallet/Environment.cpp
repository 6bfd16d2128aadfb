/*
 * Translates between environment numbers and their lower-case names through one table, so both
 * directions agree.
 */
#include "wallet/Environment.h"

#include <array>
#include <cctype>

namespace ZindlesSDK {

namespace {

// Indexed by the enum's value, so the order must follow Environment: 2 gives "production".
constexpr std::array<std::string_view, 3> kNames = {"sandbox", "development", "production"};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view EnvironmentName(Environment environment) {
    const auto i = static_cast<std::int32_t>(environment);
    // A number cast to the enum can lie outside the table: -1 or 3 gives an empty view.
    if (i < 0 || i >= static_cast<std::int32_t>(kNames.size())) return {};
    return kNames[static_cast<std::size_t>(i)];
}

std::optional<Environment> EnvironmentNamed(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (EqualsIgnoreCase(name, kNames[i])) return static_cast<Environment>(i);
    return std::nullopt;
}

}  // namespace ZindlesSDK
