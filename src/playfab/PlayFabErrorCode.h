#pragma once

#include <string>

namespace PlayFab {

// PlayFab's error codes (the "errorCode" of an error reply), plus the client-side
// codes for failures that never reached the service. Any other number the service
// sends is kept as it is.
enum class PlayFabErrorCode : int {
    Success = 0,
    Unknown = 1,
    ConnectionError = 2,
    JsonParseError = 3,
    UnkownError = 500,
    InvalidParams = 1000,
    AccountNotFound = 1001,
    AccountBanned = 1002,
    InvalidUsernameOrPassword = 1003,
    InvalidTitleId = 1004,
    InvalidEmailAddress = 1005,
    EmailAddressNotAvailable = 1006,
    InvalidUsername = 1007,
    InvalidPassword = 1008,
    UsernameNotAvailable = 1009,
    AccountAlreadyLinked = 1011,
    LinkedAccountAlreadyClaimed = 1012,
    AccountNotLinked = 1014,
    NameNotAvailable = 1058,
    InvalidDeviceID = 1060,
    BodyTooLarge = 1068,
    InvalidRequest = 1071,
    InvalidUserStatistics = 1073,
    NotAuthenticated = 1074,
    APINotEnabledForGameClientAccess = 1082,
    NotAuthorized = 1089,
    InvalidSessionTicket = 1100,
    InternalServerError = 1110,
    ServiceUnavailable = 1123,
};

// The code's name ("InvalidParams"), or its number for codes not listed above.
std::string ToString(PlayFabErrorCode code);

}  // namespace PlayFab
