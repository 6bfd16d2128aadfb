/*
 * Drives the service's /Client/ calls over HTTP and checks the JSON envelopes that come back: the
 * data on success, the error name and number on refusal. A test typically logs a device in to
 * create a player, passes the returned session ticket to later calls and reads back what they
 * stored. Start and stop come from ServiceTest with a fresh data directory per test, so the same
 * device names can be used again without meeting older players. A derived fixture switches demo
 * scores on before the service starts and checks the seeded leaderboard.
 */
#include "ServiceFixture.h"

namespace devservices::testing {
namespace {

using nlohmann::json;

class PlayFabApiTest : public ServiceTest {
protected:
    // An empty ticket sends no X-Authorization header at all, which the service answers
    // differently from a ticket it does not know (1074 against 1100). Headers come by value so
    // that the ticket can be added to the caller's set.
    httplib::Result Call(const std::string& call, const json& body, const std::string& ticket = "",
                         httplib::Headers headers = {}) {
        if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
        return Client()->Post("/Client/" + call, headers, body.dump(), "application/json");
    }
    json DeviceLogin(const std::string& device, bool create = true) {
        return Body(
            Call("LoginWithAndroidDeviceID",
                 {{"TitleId", Game().titleId}, {"AndroidDeviceId", device}, {"CreateAccount", create}}));
    }
    // The first call for a device creates its player, later ones find it. A refused login has no
    // ticket, so the conversion from JSON to string throws and the test fails at once.
    std::string Ticket(const std::string& device) { return DeviceLogin(device)["data"]["SessionTicket"]; }
    // The statistics travel as a list even for one value, hence json::array around the single
    // object. On failure ASSERT_EQ leaves this helper only; the calling test runs on.
    void Post(const std::string& ticket, const char* name, int value) {
        ASSERT_EQ(Call("UpdatePlayerStatistics",
                       {{"Statistics", json::array({{{"StatisticName", name}, {"Value", value}}})}}, ticket)
                      ->status,
                  200);
    }
    void Name(const std::string& ticket, const std::string& name) {
        ASSERT_EQ(Call("UpdateUserTitleDisplayName", {{"DisplayName", name}}, ticket)->status, 200);
    }
};

// The HTTP status is expected again as "code" in the body, so replies to X-ReportErrorAsSuccess,
// where the two differ, cannot be checked with this.
void ExpectPlayFabError(const httplib::Result& res, int status, const char* error, int errorCode) {
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, status) << res->body;
    json body = json::parse(res->body, nullptr, false);
    EXPECT_EQ(body["code"], status);
    EXPECT_EQ(body["error"], error);
    EXPECT_EQ(body["errorCode"], errorCode);
    EXPECT_TRUE(body["status"].is_string());
    EXPECT_TRUE(body["errorMessage"].is_string());
}

TEST_F(PlayFabApiTest, DeviceLoginCreatesOnceAndFindsAfterwards) {
    json first = DeviceLogin("device-1");
    EXPECT_EQ(first["code"], 200);
    EXPECT_EQ(first["status"], "OK");
    json data = first["data"];
    EXPECT_EQ(data["NewlyCreated"], true);
    EXPECT_FALSE(data.contains("LastLoginTime"));
    std::string id = data["PlayFabId"];
    EXPECT_TRUE(data["SessionTicket"].get<std::string>().starts_with(id + "-"));

    // Creation is switched off here, so success proves that the device was found rather than made
    // again.
    json second = DeviceLogin("device-1", false)["data"];
    EXPECT_EQ(second["NewlyCreated"], false);
    EXPECT_EQ(second["PlayFabId"], id);
    EXPECT_TRUE(second.contains("LastLoginTime"));
    EXPECT_NE(second["SessionTicket"], data["SessionTicket"]);

    json custom = Body(
        Call("LoginWithCustomID",
             {{"TitleId", Game().titleId}, {"CustomId", "EditorUser"}, {"CreateAccount", true}}))["data"];
    EXPECT_NE(custom["PlayFabId"], id);
}

TEST_F(PlayFabApiTest, LoginRefusals) {
    const std::string title = Game().titleId;
    // The body is text rather than JSON so that the last case can hold a cut-off document, which
    // Call could not send. A missing CreateAccount counts as false: "no create flag" gets the same
    // AccountNotFound as the explicit false above it.
    struct Case {
        const char* name;
        std::string call;
        std::string body;
        const char* error;
        int errorCode;
    } cases[] = {
        {"unknown device", "LoginWithAndroidDeviceID",
         json{{"TitleId", title}, {"AndroidDeviceId", "new"}, {"CreateAccount", false}}.dump(),
         "AccountNotFound", 1001},
        {"no create flag", "LoginWithCustomID", json{{"TitleId", title}, {"CustomId", "new"}}.dump(),
         "AccountNotFound", 1001},
        {"no title", "LoginWithAndroidDeviceID",
         json{{"AndroidDeviceId", "d"}, {"CreateAccount", true}}.dump(), "InvalidParams", 1000},
        {"other title", "LoginWithAndroidDeviceID",
         json{{"TitleId", "OTHER"}, {"AndroidDeviceId", "d"}, {"CreateAccount", true}}.dump(),
         "InvalidTitleId", 1004},
        {"no device", "LoginWithAndroidDeviceID", json{{"TitleId", title}, {"CreateAccount", true}}.dump(),
         "InvalidParams", 1000},
        {"device not text", "LoginWithAndroidDeviceID",
         json{{"TitleId", title}, {"AndroidDeviceId", 5}, {"CreateAccount", true}}.dump(), "InvalidParams",
         1000},
        {"bad JSON", "LoginWithAndroidDeviceID", "{\"TitleId\":", "InvalidParams", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPlayFabError(Client()->Post("/Client/" + c.call, c.body, "application/json"), 400, c.error,
                           c.errorCode);
    }
    // errorDetails maps the name of a faulty field to a list, here for the TitleId left out.
    json details = Body(Call("LoginWithAndroidDeviceID", {{"AndroidDeviceId", "d"}}))["errorDetails"];
    EXPECT_TRUE(details["TitleId"].is_array());
}

TEST_F(PlayFabApiTest, SessionTicketsAreRequiredAndChecked) {
    // The empty body lacks parameters that some of these calls need, such as GetLeaderboard's
    // StatisticName, so the 401 also shows that the ticket is checked before the parameters.
    for (const char* call : {"GetPlayerProfile", "GetPlayerStatistics", "UpdatePlayerStatistics",
                             "UpdateUserTitleDisplayName", "GetLeaderboard"}) {
        SCOPED_TRACE(call);
        ExpectPlayFabError(Call(call, json::object()), 401, "NotAuthenticated", 1074);
        ExpectPlayFabError(Call(call, json::object(), "not-a-ticket"), 401, "InvalidSessionTicket", 1100);
    }
    std::string ticket = Ticket("device-1");
    // The ticket works here first, so the refusal below is due to its expiry.
    EXPECT_EQ(Call("GetPlayerStatistics", json::object(), ticket)->status, 200);
    ASSERT_EQ(PostJson("/test-control/expire", R"({"kinds":["session_ticket"]})")->status, 200);
    ExpectPlayFabError(Call("GetPlayerStatistics", json::object(), ticket), 401, "InvalidSessionTicket",
                       1100);
}

TEST_F(PlayFabApiTest, EveryCallRefusesBodiesThatAreNotJsonObjects) {
    std::string ticket = Ticket("device-1");
    // The first body is cut-off JSON; the other two parse, but as an array and a string. A valid
    // ticket goes with all 21 requests, so the refusal is about the body.
    for (const char* call :
         {"LoginWithAndroidDeviceID", "LoginWithCustomID", "GetPlayerProfile", "GetPlayerStatistics",
          "UpdatePlayerStatistics", "UpdateUserTitleDisplayName", "GetLeaderboard"}) {
        for (const char* body : {"{\"PlayFabId\":", "[1,2]", "\"text\""}) {
            SCOPED_TRACE(std::string(call) + " " + body);
            ExpectPlayFabError(Client()->Post("/Client/" + std::string(call), {{"X-Authorization", ticket}},
                                              body, "application/json"),
                               400, "InvalidParams", 1000);
        }
    }
}

TEST_F(PlayFabApiTest, ReportErrorAsSuccessKeepsTheEnvelope) {
    // Without a ticket this would be an HTTP 401. The header turns that into 200 while the body
    // still carries code 401 and the error name.
    httplib::Result res =
        Call("GetPlayerStatistics", json::object(), "", {{"X-ReportErrorAsSuccess", "true"}});
    ASSERT_EQ(res->status, 200);
    json body = Body(res);
    EXPECT_EQ(body["code"], 401);
    EXPECT_EQ(body["error"], "NotAuthenticated");
    httplib::Result unknown = Call("Nope", json::object(), "", {{"X-ReportErrorAsSuccess", "true"}});
    EXPECT_EQ(unknown->status, 200);
    EXPECT_EQ(Body(unknown)["code"], 404);
}

TEST_F(PlayFabApiTest, ProfileShowsTheDisplayNameOnceSet) {
    json login = DeviceLogin("device-1")["data"];
    std::string ticket = login["SessionTicket"];
    json profile =
        Body(Call("GetPlayerProfile", {{"PlayFabId", login["PlayFabId"]}}, ticket))["data"]["PlayerProfile"];
    EXPECT_EQ(profile["PlayerId"], login["PlayFabId"]);
    EXPECT_EQ(profile["TitleId"], Game().titleId);
    // An unset name is left out of the profile rather than sent as an empty string.
    EXPECT_FALSE(profile.contains("DisplayName"));
    Name(ticket, "Ada Demo");
    profile =
        Body(Call("GetPlayerProfile", {{"PlayFabId", login["PlayFabId"]}}, ticket))["data"]["PlayerProfile"];
    EXPECT_EQ(profile["DisplayName"], "Ada Demo");
    ExpectPlayFabError(Call("GetPlayerProfile", {{"PlayFabId", "0000000000000000"}}, ticket), 400,
                       "AccountNotFound", 1001);
}

TEST_F(PlayFabApiTest, StatisticsAreStoredPerPlayer) {
    std::string one = Ticket("device-1");
    std::string two = Ticket("device-2");
    EXPECT_EQ(Body(Call("GetPlayerStatistics", json::object(), one))["data"]["Statistics"], json::array());
    // Statistic names are case-sensitive: 42 and then 40 go to one entry and 7 to another, so two
    // entries come back and the first holds 40 although 42 was higher.
    Post(one, "PlayerHighScore", 42);
    Post(one, "playerhighscore", 7);
    Post(one, "PlayerHighScore", 40);  // a title keeps the last value posted
    json stats = Body(Call("GetPlayerStatistics", json::object(), one))["data"]["Statistics"];
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0]["StatisticName"], "PlayerHighScore");
    EXPECT_EQ(stats[0]["Value"], 40);
    EXPECT_EQ(stats[1]["StatisticName"], "playerhighscore");
    json named = Body(
        Call("GetPlayerStatistics", {{"StatisticNames", {"PlayerHighScore"}}}, one))["data"]["Statistics"];
    EXPECT_EQ(named.size(), 1u);
    EXPECT_EQ(Body(Call("GetPlayerStatistics", json::object(), two))["data"]["Statistics"], json::array());
}

TEST_F(PlayFabApiTest, BadStatisticsAreRefused) {
    std::string ticket = Ticket("device-1");
    // In order: no list, an empty list, text for a list, a value sent as text, a fraction, a value
    // too large, an empty name and no name. The large one, 3000000000, exceeds 2147483647, the
    // most a signed 32-bit integer holds.
    json cases[] = {
        json::object(),
        {{"Statistics", json::array()}},
        {{"Statistics", "PlayerHighScore"}},
        {{"Statistics", json::array({{{"StatisticName", "PlayerHighScore"}, {"Value", "10"}}})}},
        {{"Statistics", json::array({{{"StatisticName", "PlayerHighScore"}, {"Value", 1.5}}})}},
        {{"Statistics", json::array({{{"StatisticName", "PlayerHighScore"}, {"Value", 3000000000LL}}})}},
        {{"Statistics", json::array({{{"StatisticName", ""}, {"Value", 1}}})}},
        {{"Statistics", json::array({{{"Value", 1}}})}},
    };
    for (const json& body : cases) {
        SCOPED_TRACE(body.dump());
        ExpectPlayFabError(Call("UpdatePlayerStatistics", body, ticket), 400, "InvalidParams", 1000);
    }
    // A refused body must leave nothing stored, even when the name in it was good.
    EXPECT_EQ(Body(Call("GetPlayerStatistics", json::object(), ticket))["data"]["Statistics"], json::array());
}

TEST_F(PlayFabApiTest, DisplayNamesAreThreeToTwentyFiveCharactersAndUnique) {
    std::string one = Ticket("device-1");
    std::string two = Ticket("device-2");
    // Lengths fall on both sides of each limit: 2 and 3, then 25 and 26 characters. "Zoë Ünal" has
    // 8 characters in 10 bytes; 25 x and an é make 26 characters.
    struct Case {
        std::string name;
        int status;
    } cases[] = {
        {"Al", 400},
        {"Ada", 200},
        {std::string(25, 'x'), 200},
        {std::string(26, 'x'), 400},
        {"Zoë Ünal", 200},  // counted in characters, not bytes
        {std::string(25, 'x') + "é", 400},
        {"", 400},
    };
    // One player takes the names in turn, so an accepted name replaces the previous one. The reply
    // must echo it unchanged, accents included.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Result res = Call("UpdateUserTitleDisplayName", {{"DisplayName", c.name}}, one);
        EXPECT_EQ(res->status, c.status) << res->body;
        if (c.status == 200) {
            EXPECT_EQ(Body(res)["data"]["DisplayName"], c.name);
        }
    }
    Name(one, "Ada Demo");
    Name(one, "Ada Demo");  // keeping one's own name is fine
    // Uniqueness ignores case: "ADA demo" clashes with the first player's "Ada Demo".
    ExpectPlayFabError(Call("UpdateUserTitleDisplayName", {{"DisplayName", "ADA demo"}}, two), 400,
                       "NameNotAvailable", 1058);
    ExpectPlayFabError(Call("UpdateUserTitleDisplayName", {{"DisplayName", 5}}, two), 400, "InvalidParams",
                       1000);
    Name(two, "Ben Demo");
}

TEST_F(PlayFabApiTest, LeaderboardIsOrderedByValueWithPositions) {
    struct Player {
        const char* device;
        const char* name;
        int score;
    } players[] = {
        {"d1", "Ada Demo", 30}, {"d2", "Ben Demo", 75}, {"d3", "", 50}, {"d4", "Cara", 75}, {"d5", "Dan", 5}};
    // Declared outside the loop because the requests after it go out with the last player's
    // ticket, that of d5.
    std::string ticket;
    for (const Player& p : players) {
        ticket = Ticket(p.device);
        // d3 stays unnamed, to give the board an entry without DisplayName.
        if (*p.name) Name(ticket, p.name);
        Post(ticket, "PlayerHighScore", p.score);
    }
    // Dan's 1000 under another statistic must not lift him from last place with 5.
    Post(ticket, "OtherStatistic", 1000);

    json board =
        Body(Call("GetLeaderboard",
                  {{"StatisticName", "PlayerHighScore"}, {"StartPosition", 0}, {"MaxResultsCount", 20}},
                  ticket))["data"];
    ASSERT_EQ(board["Leaderboard"].size(), 5u);
    const char* expectedNames[] = {"Ben Demo", "Cara", "", "Ada Demo", "Dan"};  // ties: who got there first
    int expectedScores[] = {75, 75, 50, 30, 5};
    for (int i = 0; i < 5; ++i) {
        json entry = board["Leaderboard"][i];
        EXPECT_EQ(entry["Position"], i);
        EXPECT_EQ(entry["StatValue"], expectedScores[i]);
        // value() turns a missing DisplayName into an empty string, so d3 compares equal to ""
        // here; the check after the loop shows that the field is really absent.
        EXPECT_EQ(entry.value("DisplayName", ""), expectedNames[i]);
        EXPECT_FALSE(entry.value("PlayFabId", "").empty());
    }
    EXPECT_FALSE(board["Leaderboard"][2].contains("DisplayName"));

    // Start 1 and count 2 skip Ben and yield Cara with 75 and d3 with 50. Position counts from the
    // top of the whole board, so the page begins with 1, not 0.
    json page =
        Body(Call("GetLeaderboard",
                  {{"StatisticName", "PlayerHighScore"}, {"StartPosition", 1}, {"MaxResultsCount", 2}},
                  ticket))["data"]["Leaderboard"];
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0]["Position"], 1);
    EXPECT_EQ(page[1]["StatValue"], 50);

    // A statistic nobody posted gives an empty board, not an error. The request also shows that
    // MaxResultsCount may be left out.
    json none = Body(Call("GetLeaderboard", {{"StatisticName", "Unknown"}, {"StartPosition", 0}}, ticket));
    EXPECT_EQ(none["data"]["Leaderboard"], json::array());

    ExpectPlayFabError(
        Call("GetLeaderboard",
             {{"StatisticName", "PlayerHighScore"}, {"StartPosition", 0}, {"MaxResultsCount", 101}}, ticket),
        400, "InvalidParams", 1000);
    ExpectPlayFabError(
        Call("GetLeaderboard", {{"StatisticName", "PlayerHighScore"}, {"StartPosition", -1}}, ticket), 400,
        "InvalidParams", 1000);
    ExpectPlayFabError(Call("GetLeaderboard", {{"StartPosition", 0}}, ticket), 400, "InvalidParams", 1000);
}

TEST_F(PlayFabApiTest, UnknownCallsAre404InPlayFabShape) {
    // Neither request carries a ticket, yet both get 404 rather than 401, so the endpoint is
    // looked up before the session. The second names a real call but reaches it with GET.
    ExpectPlayFabError(Call("GetTitleData", json::object()), 404, "InvalidAPIEndpoint", 1131);
    ExpectPlayFabError(Client()->Get("/Client/GetLeaderboard"), 404, "InvalidAPIEndpoint", 1131);
}

class DemoScoresTest : public PlayFabApiTest {
protected:
    // Runs inside SetUp before the server is built; the change stays in the stored configuration,
    // so Restart uses it too.
    void Configure(ServiceConfig& c) override { c.demoScores = true; }
    json Board(const std::string& ticket) {
        return Body(
            Call("GetLeaderboard",
                 {{"StatisticName", "PlayerHighScore"}, {"StartPosition", 0}, {"MaxResultsCount", 20}},
                 ticket))["data"]["Leaderboard"];
    }
};

TEST_F(DemoScoresTest, DemoPlayersLeadTheBoardOnceAndANewBestJoinsThem) {
    std::string ticket = Ticket("player-device");
    // The player just logged in has no score yet and so is not on the board; the 8 entries are the
    // demo players.
    json board = Board(ticket);
    ASSERT_EQ(board.size(), 8u);
    EXPECT_EQ(board[0]["DisplayName"], "Priya");
    EXPECT_EQ(board[0]["StatValue"], 148);
    for (std::size_t i = 1; i < board.size(); ++i)
        EXPECT_GE(board[i - 1]["StatValue"].get<int>(), board[i]["StatValue"].get<int>());

    // A restart over the same data file does not seed them again.
    Restart();
    ticket = Ticket("player-device");
    EXPECT_EQ(Board(ticket).size(), 8u);
    Name(ticket, "Newcomer");
    // 100 must land at index 2, behind two demo scores, the 148 among them, and raise the count
    // from 8 to 9.
    Post(ticket, "PlayerHighScore", 100);
    board = Board(ticket);
    ASSERT_EQ(board.size(), 9u);
    EXPECT_EQ(board[2]["DisplayName"], "Newcomer");
}

}  // namespace
}  // namespace devservices::testing
