/*
 * Recognises URLs that carry the game's scheme and breaks a redirect's query into a map. The two
 * functions share no state, and ParseURI does not look at the scheme, so a caller that cares asks
 * IsDeepLink first.
 */
#include "wallet/URIParser.h"

#include <algorithm>
#include <cctype>

#include "engine/Application.h"
#include "wallet/UrlEncoding.h"

namespace ZindlesSDK {

bool URIParser::IsDeepLink(std::string_view url) {
    std::string id = engine::Application::identifier();
    // An empty identifier would count as a prefix of every URL.
    if (id.empty()) return false;
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return url.substr(0, id.size()) == id;
}

std::map<std::string, std::string> URIParser::ParseURI(std::string_view escapedURL) {
    std::map<std::string, std::string> result;
    const std::string decoded = PercentDecode(escapedURL);
    const auto start = decoded.find('?');
    if (start == std::string::npos) return result;
    const auto stop = decoded.find('?', start + 1);
    std::string_view query(decoded);
    // For "x?a=1&b=2?c=3" start is 1 and stop is 9, which leaves the 7 characters "a=1&b=2".
    query = query.substr(start + 1, stop == std::string::npos ? std::string_view::npos : stop - start - 1);

    while (true) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        const std::string_view key = pair.substr(0, eq);
        std::string_view value;
        if (eq != std::string_view::npos) {
            value = pair.substr(eq + 1);
            // A second "=" ends the value: "a=b=c" stores "b" under "a".
            value = value.substr(0, value.find('='));
        }
        if (!key.empty()) result.emplace(std::string(key), std::string(value));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return result;
}

}  // namespace ZindlesSDK
