#pragma once
#include <string>
#include <string_view>

namespace ZindlesSDK {

// The URL the game was opened with through its URL scheme, kept under the launch-URL keys
// ("UrlStr", "UrlScheme", "UrlHost", "UrlPath", "UrlQuery") until the wallet client takes it.
// A wallet page's redirect can carry an authorization code, so the keys live in the protected
// secret store, not in the plain settings.
class LaunchUrl {
public:
    static constexpr std::string_view URL_STR_KEY = "UrlStr";
    static constexpr std::string_view URL_SCHEME_KEY = "UrlScheme";
    static constexpr std::string_view URL_HOST_KEY = "UrlHost";
    static constexpr std::string_view URL_PATH_KEY = "UrlPath";
    static constexpr std::string_view URL_QUERY_KEY = "UrlQuery";

    // Stores url and its parts, replacing an earlier launch URL.
    static void Store(std::string_view url);
    // The stored URL ("" when none).
    static std::string Stored();
    // The stored URL, after which all five keys are deleted.
    static std::string Take();
    static void Clear();
};

}  // namespace ZindlesSDK
