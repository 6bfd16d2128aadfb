#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace ZindlesSDK {

// The wallet service's environments; each has its own web and API base URL.
enum class Environment : std::int32_t { sandbox = 0, development = 1, production = 2 };

// "sandbox", "development" or "production"; "" for a number outside the enumeration.
std::string_view EnvironmentName(Environment environment);
// The environment with this name (letter case ignored), or nothing.
std::optional<Environment> EnvironmentNamed(std::string_view name);

}  // namespace ZindlesSDK
