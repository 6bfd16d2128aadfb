#pragma once
#include <map>
#include <string>
#include <string_view>

namespace ZindlesSDK {

// Recognises the wallet pages' redirects back to the game and splits their query.
class URIParser {
public:
    // True when url begins with the application identifier in lower case (the comparison is
    // case-sensitive on the url's side, as a browser reports the scheme in lower case).
    static bool IsDeepLink(std::string_view url);

    // Decodes the whole text first, then splits the query (between the first "?" and the next
    // "?", if any) at "&" into key=value pairs, so an encoded "&" or "=" inside a value also
    // splits. Empty when there is no "?". A pair without "=" has an empty value; empty keys are
    // skipped; when a key comes twice the first one counts.
    static std::map<std::string, std::string> ParseURI(std::string_view escapedURL);
};

}  // namespace ZindlesSDK
