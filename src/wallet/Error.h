#pragma once
#include <string_view>

namespace ZindlesSDK {

// Error texts the wallet client compares against or reports.
class Error {
public:
    // The transport's error text for an HTTP 401 answer; a refresh rejected with exactly this
    // text signs the user out.
    static constexpr std::string_view UNAUTHORIZED_ERROR = "401 Unauthorized";

    // Texts of this client's own for the cases the service never answers: no session object to
    // read a token from, a reply that lands after the user signed out, and a reply whose body
    // does not have the expected form.
    static constexpr std::string_view NO_SESSION_ERROR = "No wallet session";
    static constexpr std::string_view DEAUTHORIZED_ERROR = "Zindles user deauthorized";
    static constexpr std::string_view UNREADABLE_REPLY_ERROR = "Unreadable reply from the wallet service";
};

}  // namespace ZindlesSDK
