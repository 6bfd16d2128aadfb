/*
 * Maps an error code to its enumerator's name through one switch and falls back to the decimal
 * number for a value without a case, so the result is never empty.
 */
#include "playfab/PlayFabErrorCode.h"

namespace PlayFab {

// PlayFabHttp.cpp casts the integer from a reply straight to the enum, so code may hold a number
// that matches no enumerator. That is well defined because the enum has a fixed underlying type,
// int.
std::string ToString(PlayFabErrorCode code) {
    // Without a default label, a compiler that warns about unhandled enumerators can point out one
    // that was added to the enum but not here.
    switch (code) {
        case PlayFabErrorCode::Success:
            return "Success";
        // Also the value a new PlayFabError starts with, and the starting value for an error
        // reply's code.
        case PlayFabErrorCode::Unknown:
            return "Unknown";
        // Set by Deliver in PlayFabHttp.cpp when a request ends with status code 0.
        case PlayFabErrorCode::ConnectionError:
            return "ConnectionError";
        // Set when the reply is not a JSON object, or when its "data" is something other than an
        // object.
        case PlayFabErrorCode::JsonParseError:
            return "JsonParseError";
        case PlayFabErrorCode::UnkownError:
            return "UnkownError";
        case PlayFabErrorCode::InvalidParams:
            return "InvalidParams";
        case PlayFabErrorCode::AccountNotFound:
            return "AccountNotFound";
        case PlayFabErrorCode::AccountBanned:
            return "AccountBanned";
        case PlayFabErrorCode::InvalidUsernameOrPassword:
            return "InvalidUsernameOrPassword";
        case PlayFabErrorCode::InvalidTitleId:
            return "InvalidTitleId";
        case PlayFabErrorCode::InvalidEmailAddress:
            return "InvalidEmailAddress";
        case PlayFabErrorCode::EmailAddressNotAvailable:
            return "EmailAddressNotAvailable";
        case PlayFabErrorCode::InvalidUsername:
            return "InvalidUsername";
        case PlayFabErrorCode::InvalidPassword:
            return "InvalidPassword";
        case PlayFabErrorCode::UsernameNotAvailable:
            return "UsernameNotAvailable";
        case PlayFabErrorCode::AccountAlreadyLinked:
            return "AccountAlreadyLinked";
        case PlayFabErrorCode::LinkedAccountAlreadyClaimed:
            return "LinkedAccountAlreadyClaimed";
        case PlayFabErrorCode::AccountNotLinked:
            return "AccountNotLinked";
        case PlayFabErrorCode::NameNotAvailable:
            return "NameNotAvailable";
        case PlayFabErrorCode::InvalidDeviceID:
            return "InvalidDeviceID";
        case PlayFabErrorCode::BodyTooLarge:
            return "BodyTooLarge";
        case PlayFabErrorCode::InvalidRequest:
            return "InvalidRequest";
        case PlayFabErrorCode::InvalidUserStatistics:
            return "InvalidUserStatistics";
        case PlayFabErrorCode::NotAuthenticated:
            return "NotAuthenticated";
        case PlayFabErrorCode::APINotEnabledForGameClientAccess:
            return "APINotEnabledForGameClientAccess";
        case PlayFabErrorCode::NotAuthorized:
            return "NotAuthorized";
        case PlayFabErrorCode::InvalidSessionTicket:
            return "InvalidSessionTicket";
        case PlayFabErrorCode::InternalServerError:
            return "InternalServerError";
        case PlayFabErrorCode::ServiceUnavailable:
            return "ServiceUnavailable";
    }
    // A number without a case, say 1999, gives "1999"; PlayFabError::ToString then shows it as
    // "1999 (1999)".
    return std::to_string(static_cast<int>(code));
}

}  // namespace PlayFab
