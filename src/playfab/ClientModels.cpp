/*
 * Converts the PlayFab request structs to JSON bodies and fills the result structs from the
 * answer's data. Requests leave out unset members through small Put helpers, while results go
 * through the typed net::Read calls, which keep a member's default when the answer has nothing
 * fitting. Nested objects and lists are handled by local Read overloads and ReadList, which the
 * public FromJson functions combine. A separate writer gives the login result as log text with its
 * secrets masked.
 */
#include "playfab/ClientModels.h"
#include "playfab/ClientModelsJson.h"

namespace PlayFab::ClientModels {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Fixed text of fixed length, so the log does not reveal even the length of the secret.
constexpr const char* kMasked = "***";

// An empty value adds no member at all, so a caller cannot use this to send an explicit "".
void PutString(ordered_json& body, const char* name, const std::string& value) {
    if (!value.empty()) body[name] = value;
}

// Tags are built as a separate object and attached whole. With no tags the CustomTags member is
// absent rather than an empty object.
void PutTags(ordered_json& body, const std::map<std::string, std::string>& tags) {
    if (tags.empty()) return;
    ordered_json object = ordered_json::object();
    for (const auto& [key, value] : tags) object[key] = value;
    body["CustomTags"] = std::move(object);
}

// All five flags are written, false ones included; leaving the constraints out altogether is
// decided by the caller through the optional.
ordered_json ToJson(const PlayerProfileViewConstraints& c) {
    return ordered_json{{"ShowAvatarUrl", c.ShowAvatarUrl},
                        {"ShowCreated", c.ShowCreated},
                        {"ShowDisplayName", c.ShowDisplayName},
                        {"ShowLastLogin", c.ShowLastLogin},
                        {"ShowStatistics", c.ShowStatistics}};
}

// Calls read(element) for each element of the named array that is an object.
template <typename T, typename Reader>
void ReadList(const json& data, std::string_view name, std::vector<T>& out, Reader read) {
    // Clearing first means that a missing or mistyped array gives an empty list, not the contents
    // of an earlier read.
    out.clear();
    const json* array = net::FindArray(data, name);
    if (!array) return;
    for (const json& element : *array) {
        // Elements of another type are dropped, so [{...}, 3, {...}] gives two items, and an
        // item's index may differ from its index in the JSON array. The order is kept.
        if (!element.is_object()) continue;
        T item;
        read(element, item);
        out.push_back(std::move(item));
    }
}

// Local overloads named Read hide those of net inside this namespace, so the scalar reads must be
// written net::Read, while the unqualified name picks an overload for a model struct.
void Read(const json& data, EntityKey& key) {
    net::Read(data, "Id", key.Id);
    net::Read(data, "Type", key.Type);
}

void Read(const json& data, EntityTokenResponse& token) {
    // The optional is filled only when an object is present, so an unset Entity stays distinct
    // from one whose members are blank.
    if (const json* entity = net::FindObject(data, "Entity")) Read(*entity, token.Entity.emplace());
    net::Read(data, "EntityToken", token.EntityToken);
    net::Read(data, "TokenExpiration", token.TokenExpiration);
}

void Read(const json& data, StatisticModel& statistic) {
    net::Read(data, "Name", statistic.Name);
    net::Read(data, "Value", statistic.Value);
    net::Read(data, "Version", statistic.Version);
}

void Read(const json& data, PlayerProfileModel& profile) {
    net::Read(data, "AvatarUrl", profile.AvatarUrl);
    net::Read(data, "Created", profile.Created);
    net::Read(data, "DisplayName", profile.DisplayName);
    net::Read(data, "LastLogin", profile.LastLogin);
    net::Read(data, "PlayerId", profile.PlayerId);
    net::Read(data, "PublisherId", profile.PublisherId);
    // The lambda is needed because Read names a set of overloads, which cannot be passed as a
    // template argument by name alone.
    ReadList(data, "Statistics", profile.Statistics, [](const json& e, StatisticModel& s) { Read(e, s); });
    net::Read(data, "TitleId", profile.TitleId);
}

}  // namespace

// Members appear in the body in the order they are added here, since ordered_json keeps insertion
// order.
ordered_json ToJson(const LoginWithAndroidDeviceIDRequest& request) {
    ordered_json body = ordered_json::object();
    PutString(body, "AndroidDevice", request.AndroidDevice);
    PutString(body, "AndroidDeviceId", request.AndroidDeviceId);
    // Three states reach the service: no member when unset, otherwise an explicit true or false.
    if (request.CreateAccount) body["CreateAccount"] = *request.CreateAccount;
    PutTags(body, request.CustomTags);
    PutString(body, "OS", request.OS);
    PutString(body, "TitleId", request.TitleId);
    return body;
}

ordered_json ToJson(const LoginWithCustomIDRequest& request) {
    ordered_json body = ordered_json::object();
    if (request.CreateAccount) body["CreateAccount"] = *request.CreateAccount;
    PutString(body, "CustomId", request.CustomId);
    PutTags(body, request.CustomTags);
    PutString(body, "TitleId", request.TitleId);
    return body;
}

ordered_json ToJson(const GetPlayerProfileRequest& request) {
    ordered_json body = ordered_json::object();
    PutTags(body, request.CustomTags);
    PutString(body, "PlayFabId", request.PlayFabId);
    // Resolves to the local overload for the constraints, which gives a nested object.
    if (request.ProfileConstraints) body["ProfileConstraints"] = ToJson(*request.ProfileConstraints);
    return body;
}

ordered_json ToJson(const GetPlayerStatisticsRequest& request) {
    ordered_json body = ordered_json::object();
    PutTags(body, request.CustomTags);
    // The vector of strings converts directly to a JSON array.
    if (!request.StatisticNames.empty()) body["StatisticNames"] = request.StatisticNames;
    if (!request.StatisticNameVersions.empty()) {
        ordered_json list = ordered_json::array();
        // A braced list of pairs that each start with a string becomes an object, so a name "wins"
        // with version 2 is added as {"StatisticName":"wins","Version":2}.
        for (const auto& v : request.StatisticNameVersions)
            list.push_back(ordered_json{{"StatisticName", v.StatisticName}, {"Version", v.Version}});
        body["StatisticNameVersions"] = std::move(list);
    }
    return body;
}

ordered_json ToJson(const UpdatePlayerStatisticsRequest& request) {
    ordered_json body = ordered_json::object();
    PutTags(body, request.CustomTags);
    ordered_json list = ordered_json::array();
    for (const auto& update : request.Statistics) {
        // Name and value are written as they are, even an empty name or a value of 0; only the
        // version may be left out.
        ordered_json entry{{"StatisticName", update.StatisticName}, {"Value", update.Value}};
        if (update.Version) entry["Version"] = *update.Version;
        list.push_back(std::move(entry));
    }
    body["Statistics"] = std::move(list);  // required by the service, even when empty
    return body;
}

ordered_json ToJson(const UpdateUserTitleDisplayNameRequest& request) {
    ordered_json body = ordered_json::object();
    PutTags(body, request.CustomTags);
    PutString(body, "DisplayName", request.DisplayName);
    return body;
}

ordered_json ToJson(const GetLeaderboardRequest& request) {
    ordered_json body = ordered_json::object();
    PutTags(body, request.CustomTags);
    if (request.MaxResultsCount) body["MaxResultsCount"] = *request.MaxResultsCount;
    if (request.ProfileConstraints) body["ProfileConstraints"] = ToJson(*request.ProfileConstraints);
    // A plain int has no unset state, so 0 is sent as well, unlike the optional members around it.
    body["StartPosition"] = request.StartPosition;
    PutString(body, "StatisticName", request.StatisticName);
    if (request.Version) body["Version"] = *request.Version;
    return body;
}

// Scalars missing from data keep what result already held, so pass a freshly constructed result.
void FromJson(const json& data, LoginResult& result) {
    // The name EntityToken occurs twice: here it is an object, and inside that object it is the
    // token string.
    if (const json* token = net::FindObject(data, "EntityToken")) Read(*token, result.EntityToken.emplace());
    net::Read(data, "LastLoginTime", result.LastLoginTime);
    net::Read(data, "NewlyCreated", result.NewlyCreated);
    net::Read(data, "PlayFabId", result.PlayFabId);
    net::Read(data, "SessionTicket", result.SessionTicket);
}

// Without a profile object in the answer the optional is not touched, so callers must check it
// before use.
void FromJson(const json& data, GetPlayerProfileResult& result) {
    if (const json* profile = net::FindObject(data, "PlayerProfile"))
        Read(*profile, result.PlayerProfile.emplace());
}

void FromJson(const json& data, GetPlayerStatisticsResult& result) {
    ReadList(data, "Statistics", result.Statistics, [](const json& e, StatisticValue& s) {
        net::Read(e, "StatisticName", s.StatisticName);
        net::Read(e, "Value", s.Value);
        net::Read(e, "Version", s.Version);
    });
}

// There is nothing to read, but the overload must exist because the generic result reader calls
// FromJson for each result type.
void FromJson(const json&, UpdatePlayerStatisticsResult&) {}

void FromJson(const json& data, UpdateUserTitleDisplayNameResult& result) {
    net::Read(data, "DisplayName", result.DisplayName);
}

void FromJson(const json& data, GetLeaderboardResult& result) {
    ReadList(data, "Leaderboard", result.Leaderboard, [](const json& e, PlayerLeaderboardEntry& entry) {
        net::Read(e, "DisplayName", entry.DisplayName);
        net::Read(e, "PlayFabId", entry.PlayFabId);
        net::Read(e, "Position", entry.Position);
        // Profile is set only for entries that carry a profile object; the other members of the
        // entry are read either way.
        if (const json* profile = net::FindObject(e, "Profile")) Read(*profile, entry.Profile.emplace());
        net::Read(e, "StatValue", entry.StatValue);
    });
    net::Read(data, "NextReset", result.NextReset);
    net::Read(data, "Version", result.Version);
}

// Members are listed by hand, so a new one is absent from the log until it is added here, and a
// secret one has to be masked in the same way.
std::string ToLogJson(const LoginResult& result) {
    ordered_json text = ordered_json::object();
    if (result.EntityToken) {
        ordered_json token = ordered_json::object();
        if (result.EntityToken->Entity)
            token["Entity"] = ordered_json{{"Id", result.EntityToken->Entity->Id},
                                           {"Type", result.EntityToken->Entity->Type}};
        // An empty token is logged as "" and a present one as "***", so the log still shows
        // whether the service sent one.
        token["EntityToken"] = result.EntityToken->EntityToken.empty() ? "" : kMasked;
        token["TokenExpiration"] = result.EntityToken->TokenExpiration;
        text["EntityToken"] = std::move(token);
    }
    text["LastLoginTime"] = result.LastLoginTime;
    text["NewlyCreated"] = result.NewlyCreated;
    text["PlayFabId"] = result.PlayFabId;
    text["SessionTicket"] = result.SessionTicket.empty() ? "" : kMasked;
    return net::ToJsonText(text);
}

}  // namespace PlayFab::ClientModels
