#pragma once
#include <string_view>

namespace ZindlesSDK {

// The keys under which the wallet session's tokens are stored on the device.
class Constants {
public:
    static constexpr std::string_view REFRESH_TOKEN_KEY = "ZindlesRefreshToken";
    static constexpr std::string_view GUEST_TOKEN_KEY = "ZindlesGuestToken";
    static constexpr std::string_view GUEST_FIREBASE_TOKEN = "ZindlesGuestFirebaseToken";
};

}  // namespace ZindlesSDK
