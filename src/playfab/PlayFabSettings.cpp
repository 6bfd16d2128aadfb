/*
 * Keeps the title id and base URL in one process-wide value and builds call URLs from them. The
 * placeholder is filled in on each GetUrl, so the two setters may be called in either order.
 */
#include "playfab/PlayFabSettings.h"

namespace PlayFab {

namespace {

constexpr std::string_view kDefaultBaseUrl = "https://{titleId}.playfabapi.com";
constexpr std::string_view kTitlePlaceholder = "{titleId}";

struct Values {
    std::string titleId;
    std::string baseUrl{kDefaultBaseUrl};
};

Values& State() {
    static Values values;
    return values;
}

}  // namespace

const std::string& PlayFabSettings::TitleId() {
    return State().titleId;
}
void PlayFabSettings::SetTitleId(std::string titleId) {
    State().titleId = std::move(titleId);
}

const std::string& PlayFabSettings::BaseUrl() {
    return State().baseUrl;
}
void PlayFabSettings::SetBaseUrl(std::string baseUrl) {
    State().baseUrl = std::move(baseUrl);
}

std::string PlayFabSettings::GetUrl(std::string_view apiPath) {
    std::string url = State().baseUrl;
    // The search resumes behind the inserted id, so an id that itself contained the placeholder
    // could not make this loop forever.
    for (std::size_t at = url.find(kTitlePlaceholder); at != std::string::npos;
         at = url.find(kTitlePlaceholder, at + State().titleId.size()))
        url.replace(at, kTitlePlaceholder.size(), State().titleId);
    while (!url.empty() && url.back() == '/') url.pop_back();
    // Trailing slashes are gone by now, so base "x//" gives "x/Client/A" for both "Client/A" and
    // "/Client/A".
    if (!apiPath.starts_with('/')) url += '/';
    url += apiPath;
    return url;
}

const std::string& PlayFabSettings::SdkVersionString() {
    static const std::string version = "BastrowPlayFabSDK-1.0.0";
    return version;
}

void PlayFabSettings::Reset() {
    State() = Values{};
}

}  // namespace PlayFab
