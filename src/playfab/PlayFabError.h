#pragma once

#include "playfab/PlayFabErrorCode.h"

#include <map>
#include <string>
#include <vector>

namespace PlayFab {

// A failed PlayFab call: the service's error reply, or a failure on this side
// (not signed in, no connection, an unreadable reply).
struct PlayFabError {
    int HttpCode = 0;        // 0 when no HTTP answer arrived
    std::string HttpStatus;  // "BadRequest", as the service names it
    PlayFabErrorCode Error = PlayFabErrorCode::Unknown;
    std::string ErrorMessage;
    std::map<std::string, std::vector<std::string>> ErrorDetails;  // field -> messages
    std::string ApiEndpoint;                                       // "/Client/GetLeaderboard"

    // The message, then one line "<field>: <message>" per error detail.
    std::string GenerateErrorReport() const;

    // One line with the endpoint, the code, the message, the HTTP status and the
    // details: "/Client/GetLeaderboard: InvalidParams (1000) Invalid input parameters
    // [HTTP 400 BadRequest] {StatisticName: required}".
    std::string ToString() const;
};

}  // namespace PlayFab
