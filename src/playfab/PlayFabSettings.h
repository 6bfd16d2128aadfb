#pragma once

#include <string>
#include <string_view>

namespace PlayFab {

// Process-wide PlayFab settings.
class PlayFabSettings {
public:
    PlayFabSettings() = delete;

    // The game's title id at PlayFab.
    static const std::string& TitleId();
    static void SetTitleId(std::string titleId);

    // Where the API lives. "{titleId}" in it stands for the title id; the default is
    // "https://{titleId}.playfabapi.com". Local stand-ins set their own.
    static const std::string& BaseUrl();
    static void SetBaseUrl(std::string baseUrl);

    // The full URL of an API path such as "/Client/LoginWithCustomID".
    static std::string GetUrl(std::string_view apiPath);

    // Sent as "X-PlayFabSDK" with every call.
    static const std::string& SdkVersionString();

    // Title id empty, default base URL.
    static void Reset();
};

}  // namespace PlayFab
