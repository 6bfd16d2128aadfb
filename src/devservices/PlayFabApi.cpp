/*
 * Answers the game's PlayFab client calls on top of PlayerStore. Register binds each call name to
 * a handler; a request then passes through the fault wrapper into Call, which parses the body and,
 * where the route asks for it, turns the session ticket into a player before the handler runs.
 * Handlers check their fields first, go to the store afterwards, and reply through SendData or one
 * of the error writers. A client has to log in first, because the ticket that Login returns is
 * what the profile, statistics, name and leaderboard calls expect in X-Authorization.
 */
#include "devservices/PlayFabApi.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "devservices/Clock.h"
#include "devservices/FaultInjector.h"
#include "devservices/Http.h"
#include "devservices/Secrets.h"
#include "devservices/Text.h"

namespace devservices {

using nlohmann::json;

namespace {

// PlayFab's error names and numbers.
constexpr int kInvalidParams = 1000;
constexpr int kAccountNotFound = 1001;
constexpr int kInvalidTitleId = 1004;
constexpr int kNameNotAvailable = 1058;
constexpr int kNotAuthenticated = 1074;
constexpr int kInvalidSessionTicket = 1100;
constexpr int kInternalServerError = 1110;
constexpr int kServiceUnavailable = 1123;
constexpr int kInvalidAPIEndpoint = 1131;

// Compared with std::string::size, so the limit counts bytes, not characters: an id of 100 bytes
// passes and one of 101 is refused.
constexpr std::size_t kMaxIdLength = 100;
constexpr std::size_t kMaxStatisticName = 50;
constexpr std::int64_t kMaxLeaderboardResults = 100;

std::string StatusText(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "BadRequest";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "NotFound";
        case 409:
            return "Conflict";
        case 429:
            return "TooManyRequests";
        case 500:
            return "InternalServerError";
        case 502:
            return "BadGateway";
        case 503:
            return "ServiceUnavailable";
        default:
            // Codes outside the list fall back by class: 418 reads as BadRequest, 504 as
            // InternalServerError.
            return status < 500 ? "BadRequest" : "InternalServerError";
    }
}

void SendData(httplib::Response& res, json data) {
    Http::SendJson(res, 200, json{{"code", 200}, {"status", "OK"}, {"data", std::move(data)}});
}

void InvalidParam(const httplib::Request& req, httplib::Response& res, const std::string& field,
                  const std::string& problem) {
    // PlayFab's errorDetails map a field name to a list of problems, so the single problem is
    // wrapped in an array. SendError copies the object into the body, which lets it live on this
    // stack frame.
    json details = {{field, json::array({problem})}};
    PlayFabApi::SendError(req, res, 400, "InvalidParams", kInvalidParams, "Invalid input parameters",
                          &details);
}

bool IsInteger(const json& v, std::int64_t min, std::int64_t max) {
    // True for signed and unsigned integers alike, but not for floating point, so 5.0 is refused
    // although its value is whole.
    if (!v.is_number_integer()) return false;
    // The parser stores non-negative numbers as unsigned. They are compared unsigned, so a value
    // above the int64 range cannot wrap to a negative one and slip under max. This branch doesn't
    // look at min, so callers must pass a min of 0 or less and a max of 0 or more. With the int32
    // limits, 3000000000 fails here, while -5 goes on to the signed check below.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(max);
    std::int64_t n = v.get<std::int64_t>();
    return n >= min && n <= max;
}

// Derived from the title id alone, so it needs no storage and is the same for each player of a
// title. The prefix keeps the hash input apart from a plain title id.
std::string PublisherId(const std::string& titleId) {
    return Secrets::Hash("publisher:" + titleId).substr(0, 16);
}

json ProfileJson(const PlayerStore::Player& p) {
    json profile = {
        {"PublisherId", PublisherId(p.titleId)}, {"TitleId", p.titleId}, {"PlayerId", p.playFabId}};
    // An unset name is left out of the reply instead of being sent as an empty string.
    if (!p.displayName.empty()) profile["DisplayName"] = p.displayName;
    return profile;
}

}  // namespace

PlayFabApi::PlayFabApi(PlayerStore& players, std::string titleId)
    : players_(players), titleId_(std::move(titleId)) {}

// The body is built from the real status before the header is looked at. With
// X-ReportErrorAsSuccess a 401 therefore travels as HTTP 200 while code in the body still says
// 401, and the client has to read the body to notice the error.
void PlayFabApi::SendError(const httplib::Request& req, httplib::Response& res, int status,
                           const std::string& error, int errorCode, const std::string& message,
                           const json* details) {
    json body = {{"code", status},
                 {"status", StatusText(status)},
                 {"error", error},
                 {"errorCode", errorCode},
                 {"errorMessage", message}};
    if (details) body["errorDetails"] = *details;
    bool asSuccess = Text::EqualsIgnoreCase(req.get_header_value("X-ReportErrorAsSuccess"), "true");
    Http::SendJson(res, asSuccess ? 200 : status, body);
}

void PlayFabApi::NotFound(const httplib::Request& req, httplib::Response& res) {
    SendError(req, res, 404, "InvalidAPIEndpoint", kInvalidAPIEndpoint,
              "The requested API method was not found.");
}

// Called by the fault wrapper, which passes no request, so X-ReportErrorAsSuccess has no effect
// here and the HTTP status is the injected one. Only 503 has its own error name and number; a 502
// gives status BadGateway with error InternalServerError and number 1110.
void PlayFabApi::WriteFailure(httplib::Response& res, int status) {
    bool unavailable = status == 503;
    Http::SendJson(res, status,
                   json{{"code", status},
                        {"status", StatusText(status)},
                        {"error", unavailable ? "ServiceUnavailable" : "InternalServerError"},
                        {"errorCode", unavailable ? kServiceUnavailable : kInternalServerError},
                        {"errorMessage", "Injected failure with status " + std::to_string(status) + "."}});
}

void PlayFabApi::Register(httplib::Server& server, FaultInjector& faults) {
    // This lambda runs only during Register and may capture by reference. The inner one is kept by
    // the server, so it copies handler and needsTicket. It also keeps this, so the PlayFabApi must
    // outlive the server's use of the routes.
    auto route = [&](const char* call, Handler handler, bool needsTicket) {
        server.Post(std::string("/Client/") + call,
                    faults.Wrap(
                        [this, handler, needsTicket](const httplib::Request& req, httplib::Response& res) {
                            Call(req, res, handler, needsTicket);
                        },
                        &PlayFabApi::WriteFailure));
    };
    route("LoginWithAndroidDeviceID", &PlayFabApi::LoginWithAndroidDeviceID, false);
    route("LoginWithCustomID", &PlayFabApi::LoginWithCustomID, false);
    route("GetPlayerProfile", &PlayFabApi::GetPlayerProfile, true);
    route("GetPlayerStatistics", &PlayFabApi::GetPlayerStatistics, true);
    route("UpdatePlayerStatistics", &PlayFabApi::UpdatePlayerStatistics, true);
    route("UpdateUserTitleDisplayName", &PlayFabApi::UpdateUserTitleDisplayName, true);
    route("GetLeaderboard", &PlayFabApi::GetLeaderboard, true);
}

void PlayFabApi::Call(const httplib::Request& req, httplib::Response& res, Handler handler,
                      bool needsTicket) {
    // An empty or blank body counts as an empty object, so a call without parameters works and a
    // missing required field is reported by the handler that needs it. The body is parsed before
    // the ticket is checked: a malformed body gets 400 even when the ticket is missing too.
    json body = json::object();
    if (!Text::Trim(req.body).empty() && !Http::ParseObject(req.body, body)) {
        return SendError(req, res, 400, "InvalidParams", kInvalidParams,
                         "The request body is not a JSON object.");
    }
    // Lives on this frame, and the handler gets a pointer into it, so a handler must not keep that
    // pointer. It is null exactly for routes registered without needsTicket; the others may
    // dereference it unchecked.
    std::optional<PlayerStore::Player> caller;
    if (needsTicket) {
        std::string ticket = Text::Trim(req.get_header_value("X-Authorization"));
        // No ticket and a ticket that matches nothing live are both 401 but differ in errorCode,
        // 1074 against 1100, so a client can tell a missing login from an expired one.
        if (ticket.empty()) {
            return SendError(req, res, 401, "NotAuthenticated", kNotAuthenticated,
                             "This API method does not allow anonymous callers.");
        }
        caller = players_.PlayerForTicket(ticket);
        if (!caller) {
            return SendError(req, res, 401, "InvalidSessionTicket", kInvalidSessionTicket,
                             "The session ticket is invalid or has expired.");
        }
    }
    (this->*handler)(req, res, body, caller ? &*caller : nullptr);
}

// Shared by both login calls. kind separates the id spaces in the store, so the same text sent as
// a device id and as a custom id names two different players; idField is the JSON field the id is
// read from, and it also names the field in the error.
void PlayFabApi::Login(const httplib::Request& req, httplib::Response& res, const json& body,
                       const char* kind, const char* idField) {
    auto title = body.find("TitleId");
    if (title == body.end() || !title->is_string() || title->get<std::string>().empty()) {
        return InvalidParam(req, res, "TitleId", "The TitleId field is required.");
    }
    // An exact comparison, letter case included: this instance serves a single title.
    if (title->get<std::string>() != titleId_) {
        return SendError(req, res, 400, "InvalidTitleId", kInvalidTitleId, "Invalid title id.");
    }
    auto id = body.find(idField);
    if (id == body.end() || !id->is_string() || id->get<std::string>().empty() ||
        id->get<std::string>().size() > kMaxIdLength) {
        return InvalidParam(req, res, idField, std::string("The ") + idField + " field is required.");
    }
    // A missing or null CreateAccount means false, in which case an unknown id ends in
    // AccountNotFound and nothing is created.
    bool create = false;
    if (auto c = body.find("CreateAccount"); c != body.end() && !c->is_null()) {
        if (!c->is_boolean())
            return InvalidParam(req, res, "CreateAccount", "CreateAccount must be true or false.");
        create = c->get<bool>();
    }
    std::optional<PlayerStore::Login> login = players_.SignIn(kind, id->get<std::string>(), titleId_, create);
    if (!login) return SendError(req, res, 400, "AccountNotFound", kAccountNotFound, "User not found");

    // The entity token is made for this reply and is not handed to the store, so the session
    // ticket alone identifies the player on later calls. Its expiration uses the same
    // kTicketSeconds as the ticket.
    json data = {{"PlayFabId", login->player.playFabId},
                 {"NewlyCreated", login->newlyCreated},
                 {"SessionTicket", login->sessionTicket},
                 {"SettingsForUser",
                  {{"NeedsAttribution", false}, {"GatherDeviceInfo", true}, {"GatherFocusInfo", true}}},
                 {"EntityToken",
                  {{"EntityToken", Secrets::RandomToken(48)},
                   {"TokenExpiration", Clock::Iso8601(Clock::Now() + PlayerStore::kTicketSeconds)},
                   {"Entity",
                    {{"Id", Text::ToLower(login->player.playFabId)},
                     {"Type", "title_player_account"},
                     {"TypeString", "title_player_account"}}}}}};
    // previousLogin is empty for a newly created player, and LastLoginTime is then absent.
    if (!login->previousLogin.empty()) data["LastLoginTime"] = login->previousLogin;
    SendData(res, std::move(data));
}

void PlayFabApi::LoginWithAndroidDeviceID(const httplib::Request& req, httplib::Response& res,
                                          const json& body, const PlayerStore::Player*) {
    Login(req, res, body, "android", "AndroidDeviceId");
}

void PlayFabApi::LoginWithCustomID(const httplib::Request& req, httplib::Response& res, const json& body,
                                   const PlayerStore::Player*) {
    Login(req, res, body, "custom", "CustomId");
}

void PlayFabApi::GetPlayerProfile(const httplib::Request& req, httplib::Response& res, const json& body,
                                  const PlayerStore::Player* caller) {
    // The caller's own profile is the default; a missing or null PlayFabId leaves it in place.
    std::string playFabId = caller->playFabId;
    if (auto id = body.find("PlayFabId"); id != body.end() && !id->is_null()) {
        if (!id->is_string()) return InvalidParam(req, res, "PlayFabId", "PlayFabId must be a string.");
        playFabId = id->get<std::string>();
    }
    std::optional<PlayerStore::Player> player = players_.FindPlayer(playFabId);
    // A player of another title gets the same answer as one that doesn't exist, so the reply
    // doesn't reveal that the id is in use elsewhere.
    if (!player || player->titleId != caller->titleId) {
        return SendError(req, res, 400, "AccountNotFound", kAccountNotFound, "User not found");
    }
    SendData(res, json{{"PlayerProfile", ProfileJson(*player)}});
}

void PlayFabApi::GetPlayerStatistics(const httplib::Request& req, httplib::Response& res, const json& body,
                                     const PlayerStore::Player* caller) {
    // Stays empty when StatisticNames is missing, null or an empty list, and the store takes empty
    // as a request for all statistics. Names the player has no value for are simply absent from
    // the reply.
    std::vector<std::string> names;
    if (auto list = body.find("StatisticNames"); list != body.end() && !list->is_null()) {
        if (!list->is_array())
            return InvalidParam(req, res, "StatisticNames", "StatisticNames must be a list.");
        for (const json& n : *list) {
            if (!n.is_string())
                return InvalidParam(req, res, "StatisticNames", "Statistic names are strings.");
            names.push_back(n.get<std::string>());
        }
    }
    json statistics = json::array();
    for (const PlayerStore::Statistic& s : players_.Statistics(caller->playFabId, names)) {
        statistics.push_back({{"StatisticName", s.name}, {"Value", s.value}, {"Version", 0}});
    }
    SendData(res, json{{"Statistics", statistics}});
}

void PlayFabApi::UpdatePlayerStatistics(const httplib::Request& req, httplib::Response& res, const json& body,
                                        const PlayerStore::Player* caller) {
    auto list = body.find("Statistics");
    if (list == body.end() || !list->is_array() || list->empty()) {
        return InvalidParam(req, res, "Statistics", "The Statistics field is required.");
    }
    // Everything is checked and collected before the store is called, so a bad third entry leaves
    // the first two unsaved as well.
    std::vector<PlayerStore::Statistic> statistics;
    for (const json& s : *list) {
        // An entry that is no object gets end() for both iterators, and the is_object test comes
        // first in the condition below, so neither is dereferenced.
        auto name = s.is_object() ? s.find("StatisticName") : s.end();
        auto value = s.is_object() ? s.find("Value") : s.end();
        if (!s.is_object() || name == s.end() || !name->is_string() || name->get<std::string>().empty() ||
            !Text::IsValidName(name->get<std::string>(), 1, kMaxStatisticName)) {
            return InvalidParam(req, res, "Statistics",
                                "Each statistic needs a StatisticName of 1 to 50 characters.");
        }
        // Values from -2147483648 to 2147483647 pass; 2147483648, 1.5 and "7" are refused.
        if (value == s.end() || !IsInteger(*value, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max())) {
            return InvalidParam(req, res, "Statistics", "Each statistic needs a 32-bit whole number Value.");
        }
        statistics.push_back({name->get<std::string>(), value->get<std::int64_t>()});
    }
    players_.UpdateStatistics(caller->playFabId, statistics);
    SendData(res, json::object());
}

void PlayFabApi::UpdateUserTitleDisplayName(const httplib::Request& req, httplib::Response& res,
                                            const json& body, const PlayerStore::Player* caller) {
    auto name = body.find("DisplayName");
    if (name == body.end() || !name->is_string() || !Text::IsValidName(name->get<std::string>(), 3, 25)) {
        return InvalidParam(
            req, res, "DisplayName",
            "The field DisplayName must be a string with a minimum length of 3 and a maximum length of 25.");
    }
    // False also covers a player the store no longer finds; both cases are reported as
    // NameNotAvailable.
    if (!players_.SetDisplayName(caller->playFabId, name->get<std::string>())) {
        return SendError(req, res, 400, "NameNotAvailable", kNameNotAvailable, "Name not available");
    }
    SendData(res, json{{"DisplayName", name->get<std::string>()}});
}

void PlayFabApi::GetLeaderboard(const httplib::Request& req, httplib::Response& res, const json& body,
                                const PlayerStore::Player* caller) {
    auto name = body.find("StatisticName");
    if (name == body.end() || !name->is_string() || name->get<std::string>().empty()) {
        return InvalidParam(req, res, "StatisticName", "The StatisticName field is required.");
    }
    auto start = body.find("StartPosition");
    // Positions count from 0, so 0 starts at the leader. The field is required, and an explicit
    // null is refused like a wrong type.
    if (start == body.end() || !IsInteger(*start, 0, std::numeric_limits<std::int32_t>::max())) {
        return InvalidParam(req, res, "StartPosition", "StartPosition must be a whole number of 0 or more.");
    }
    // Ten rows unless MaxResultsCount says otherwise; null keeps the ten, and 0 is allowed and
    // yields an empty board.
    std::int64_t count = 10;
    if (auto max = body.find("MaxResultsCount"); max != body.end() && !max->is_null()) {
        if (!IsInteger(*max, 0, kMaxLeaderboardResults)) {
            return InvalidParam(req, res, "MaxResultsCount", "MaxResultsCount must be between 0 and 100.");
        }
        count = max->get<std::int64_t>();
    }
    json board = json::array();
    // The title comes from the caller's ticket, not from the body, so a board never mixes titles.
    // A statistic nobody has gives an empty list, not an error.
    for (const PlayerStore::LeaderboardEntry& e :
         players_.Leaderboard(caller->titleId, name->get<std::string>(), start->get<std::int64_t>(), count)) {
        json entry = {{"PlayFabId", e.player.playFabId},
                      {"StatValue", e.value},
                      {"Position", e.position},
                      {"Profile", ProfileJson(e.player)}};
        // The name appears twice when set, here and inside Profile, and in neither place when it
        // is not.
        if (!e.player.displayName.empty()) entry["DisplayName"] = e.player.displayName;
        board.push_back(std::move(entry));
    }
    SendData(res, json{{"Leaderboard", board}, {"Version", 0}});
}

}  // namespace devservices
