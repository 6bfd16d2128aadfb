#pragma once
#include <cstdint>
#include <string_view>

namespace Velloran {

// What the bridge reports about a wallet login; only ever raised, never stored.
enum class LoginStatus : std::int32_t { None = 0, Started = 1, Success = 2, Fail = 3 };

// "None", "Started", "Success" or "Fail"; "" for a number outside the enumeration.
std::string_view LoginStatusName(LoginStatus status);

}  // namespace Velloran
