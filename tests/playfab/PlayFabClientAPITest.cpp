#include "PlayFabStandIn.h"

#include "net/HttpClient.h"
#include "net/support/Drive.h"
#include "net/support/LocalServer.h"
#include "playfab/PlayFabClientAPI.h"
#include "playfab/PlayFabHttp.h"
#include "playfab/PlayFabSettings.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace PlayFab;
using namespace PlayFab::ClientModels;

// Both login calls answer with this data. The ticket in it is what the player calls must send
// later as their authorization.
constexpr const char* kLoginData =
    R"({"PlayFabId":"F00D","SessionTicket":"F00D-TICKET-1","NewlyCreated":true,"LastLoginTime":"2024-05-01T10:00:00Z",)"
    R"("EntityToken":{"EntityToken":"ENTITY-SECRET","TokenExpiration":"2024-05-02T10:00:00Z","Entity":{"Id":"E1","Type":"title_player_account"}}})";

// Counts what one call delivered.
template <typename Result>
struct Outcome {
    // Counters rather than flags, so that a callback run twice shows up as 2. The last result or
    // error is copied, because the callbacks only receive a reference.
    int results = 0;
    int errors = 0;
    std::optional<Result> result;
    std::optional<PlayFabError> error;

    PlayFabClientAPI::ResultCallback<Result> OnResult() {
        // The callback keeps a pointer to this Outcome, so the object must stay in place and alive
        // until the call has been answered or dropped.
        return [this](const Result& r) {
            ++results;
            result = r;
        };
    }
    PlayFabClientAPI::ErrorCallback OnError() {
        return [this](const PlayFabError& e) {
            ++errors;
            error = e;
        };
    }
    bool Answered() const { return results + errors > 0; }
};

class PlayFabClientAPITest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { standIn_ = new playfabtest::PlayFabStandIn(); }
    static void TearDownTestSuite() {
        delete standIn_;
        standIn_ = nullptr;
    }

    void SetUp() override {
        net::HttpClient::SetNoProxy(true);
        PlayFabSettings::Reset();
        PlayFabSettings::SetTitleId("B5A7");
        PlayFabSettings::SetBaseUrl(standIn_->BaseUrl());
        PlayFabClientAPI::ForgetAllCredentials();
        PlayFabHttp::Clear();
        // Old replies are cleared before the login data is set, so each test starts with just the
        // two login answers and an empty call record.
        standIn_->ClearReplies();
        standIn_->ClearCalls();
        standIn_->SetData("/Client/LoginWithCustomID", kLoginData);
        standIn_->SetData("/Client/LoginWithAndroidDeviceID", kLoginData);
    }

    void TearDown() override {
        // Tests keep their Outcomes on the stack, and those are gone by now. Clearing here keeps a
        // leftover call from reaching them in a later test.
        PlayFabHttp::Clear();
        PlayFabSettings::Reset();
    }

    // Frames: pump HTTP, then deliver, until answered.
    template <typename Result>
    static bool RunFrames(const Outcome<Result>& outcome) {
        // Update runs after each pump, in the order of a game frame. The result is false if no
        // answer came within 20 seconds, so callers wrap this in ASSERT_TRUE.
        return nettest::PumpUntil([&] { return outcome.Answered(); }, std::chrono::seconds(20),
                                  [] { PlayFabClientAPI::Update(); });
    }

    // Until nothing is pending, then a few frames more to catch a second callback.
    static void Drain() {
        // Reaching the time limit is not reported here; the callers notice it through their
        // callback counts.
        nettest::PumpUntil([] { return PlayFabHttp::PendingCount() == 0; }, std::chrono::seconds(20),
                           [] { PlayFabClientAPI::Update(); });
        for (int i = 0; i < 3; ++i) {
            net::HttpClient::Pump();
            PlayFabClientAPI::Update();
        }
    }

    // Gives a test a logged-in client. The function must return void because the ASSERT macros
    // leave it with a plain return; a failure therefore ends LogIn alone, and the calling test
    // goes on.
    static void LogIn() {
        Outcome<LoginResult> login;
        LoginWithCustomIDRequest request;
        request.CustomId = "EditorUser";
        request.CreateAccount = true;
        PlayFabClientAPI::LoginWithCustomID(request, login.OnResult(), login.OnError());
        ASSERT_TRUE(RunFrames(login));
        ASSERT_EQ(login.results, 1);
        // Forget the login request, so that Calls() holds only what the test itself sends.
        standIn_->ClearCalls();
    }

    static playfabtest::PlayFabStandIn* standIn_;
};

playfabtest::PlayFabStandIn* PlayFabClientAPITest::standIn_ = nullptr;

TEST_F(PlayFabClientAPITest, LoginReadsTheEnvelopeAndKeepsTheTicket) {
    Outcome<LoginResult> login;
    LoginWithAndroidDeviceIDRequest request;
    request.AndroidDeviceId = "device-42";
    request.CreateAccount = true;
    EXPECT_FALSE(PlayFabClientAPI::IsClientLoggedIn());
    PlayFabClientAPI::LoginWithAndroidDeviceID(request, login.OnResult(), login.OnError());
    ASSERT_TRUE(RunFrames(login));
    // RunFrames stops at the first answer. The extra frames give a second callback the chance to
    // appear before the counts are checked.
    Drain();

    ASSERT_EQ(login.results, 1);
    EXPECT_EQ(login.errors, 0);
    EXPECT_EQ(login.result->PlayFabId, "F00D");
    EXPECT_EQ(login.result->SessionTicket, "F00D-TICKET-1");
    EXPECT_TRUE(login.result->NewlyCreated);
    EXPECT_EQ(login.result->LastLoginTime, "2024-05-01T10:00:00Z");
    ASSERT_TRUE(login.result->EntityToken.has_value());
    ASSERT_TRUE(login.result->EntityToken->Entity.has_value());
    EXPECT_EQ(login.result->EntityToken->Entity->Type, "title_player_account");
    EXPECT_TRUE(PlayFabClientAPI::IsClientLoggedIn());

    const auto calls = standIn_->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, "/Client/LoginWithAndroidDeviceID");
    // The request left TitleId unset; the value comes from PlayFabSettings and is filled in before
    // sending.
    EXPECT_EQ(calls[0].body, R"({"AndroidDeviceId":"device-42","CreateAccount":true,"TitleId":"B5A7"})");
    EXPECT_EQ(calls[0].contentType, "application/json");
    EXPECT_EQ(calls[0].sdkHeader, PlayFabSettings::SdkVersionString());
    // A login has no ticket to send yet, so the header must be absent altogether.
    EXPECT_FALSE(calls[0].hasAuthorization);
}

TEST_F(PlayFabClientAPITest, AnswerComesFromUpdateNeverFromTheCall) {
    Outcome<LoginResult> login;
    PlayFabClientAPI::LoginWithCustomID(LoginWithCustomIDRequest{}, login.OnResult(), login.OnError());
    EXPECT_FALSE(login.Answered());
    // The reply arrives while pumping, but is held until Update().
    ASSERT_TRUE(nettest::PumpUntil([] { return standIn_->Calls().size() == 1; }));
    // A recorded call only proves that the request arrived, not that its reply is back. Keep
    // pumping until nothing is in flight, for at most 50 rounds of up to 20 ms, about a second.
    // Update is deliberately not called, so the reply has to wait.
    for (int i = 0; i < 50 && net::HttpClient::InFlight() > 0; ++i)
        net::HttpClient::WaitAndPump(std::chrono::milliseconds(20));
    EXPECT_FALSE(login.Answered());
    // One Update is enough to hand over a reply that has already arrived.
    PlayFabClientAPI::Update();
    EXPECT_EQ(login.results, 1);
}

struct PlayerCallCase {
    const char* name;
    // The calls have different result types, which a single parameter type cannot hold. Each is
    // wrapped in a function that reports into an Outcome<int>, since only the counts and the error
    // matter here.
    std::function<void(Outcome<int>&)> start;  // starts one call, reporting into the outcome
};

PlayFabClientAPI::ErrorCallback Count(Outcome<int>& outcome) {
    return outcome.OnError();
}

// Result appears only in the return type, so callers have to name it. The value itself is ignored
// because Outcome<int> has no room for it, and the outcome is captured by reference, so it must
// outlive the call.
template <typename Result>
PlayFabClientAPI::ResultCallback<Result> CountResult(Outcome<int>& outcome) {
    return [&outcome](const Result&) { ++outcome.results; };
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class NotLoggedInTest : public PlayFabClientAPITest, public ::testing::WithParamInterface<PlayerCallCase> {};

TEST_P(NotLoggedInTest, RefusedBeforeSendingAndAnsweredOnUpdate) {
    Outcome<int> outcome;
    GetParam().start(outcome);
    EXPECT_FALSE(outcome.Answered());  // not from inside the call
    // The refusal is already waiting, so no pumping is needed to deliver it. Drain then looks for
    // a second callback and for any request that slipped out.
    PlayFabClientAPI::Update();
    Drain();
    EXPECT_EQ(outcome.results, 0);
    ASSERT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.error->ErrorMessage, "Must be logged in to call this method");
    EXPECT_EQ(outcome.error->Error, PlayFabErrorCode::NotAuthenticated);
    EXPECT_TRUE(standIn_->Calls().empty());
}

// Each row passes a default request: the login check has to come first, whatever the request
// holds.
INSTANTIATE_TEST_SUITE_P(
    Calls, NotLoggedInTest,
    ::testing::Values(PlayerCallCase{"GetPlayerProfile",
                                     [](Outcome<int>& o) {
                                         PlayFabClientAPI::GetPlayerProfile(
                                             {}, CountResult<GetPlayerProfileResult>(o), Count(o));
                                     }},
                      PlayerCallCase{"GetPlayerStatistics",
                                     [](Outcome<int>& o) {
                                         PlayFabClientAPI::GetPlayerStatistics(
                                             {}, CountResult<GetPlayerStatisticsResult>(o), Count(o));
                                     }},
                      PlayerCallCase{"UpdatePlayerStatistics",
                                     [](Outcome<int>& o) {
                                         PlayFabClientAPI::UpdatePlayerStatistics(
                                             {}, CountResult<UpdatePlayerStatisticsResult>(o), Count(o));
                                     }},
                      PlayerCallCase{"UpdateUserTitleDisplayName",
                                     [](Outcome<int>& o) {
                                         PlayFabClientAPI::UpdateUserTitleDisplayName(
                                             {}, CountResult<UpdateUserTitleDisplayNameResult>(o), Count(o));
                                     }},
                      PlayerCallCase{"GetLeaderboard",
                                     [](Outcome<int>& o) {
                                         PlayFabClientAPI::GetLeaderboard(
                                             {}, CountResult<GetLeaderboardResult>(o), Count(o));
                                     }}),
    [](const ::testing::TestParamInfo<PlayerCallCase>& info) { return std::string(info.param.name); });

TEST_F(PlayFabClientAPITest, ForgetAllCredentialsLogsOut) {
    LogIn();
    ASSERT_TRUE(PlayFabClientAPI::IsClientLoggedIn());
    PlayFabClientAPI::ForgetAllCredentials();
    EXPECT_FALSE(PlayFabClientAPI::IsClientLoggedIn());
    Outcome<GetLeaderboardResult> board;
    // Forgetting the credentials must bring back the refusal before sending. It is still delivered
    // through Update, which is why frames have to run even though nothing goes over the network.
    PlayFabClientAPI::GetLeaderboard({}, board.OnResult(), board.OnError());
    ASSERT_TRUE(RunFrames(board));
    EXPECT_EQ(board.errors, 1);
    EXPECT_TRUE(standIn_->Calls().empty());
}

TEST_F(PlayFabClientAPITest, LoginWithoutTitleIdIsRefused) {
    // Neither the settings nor the request now names a title, so the call must fail with
    // InvalidParams on the client side and leave the login state as it was.
    PlayFabSettings::SetTitleId("");
    Outcome<LoginResult> login;
    PlayFabClientAPI::LoginWithCustomID(LoginWithCustomIDRequest{}, login.OnResult(), login.OnError());
    ASSERT_TRUE(RunFrames(login));
    EXPECT_EQ(login.errors, 1);
    EXPECT_EQ(login.error->Error, PlayFabErrorCode::InvalidParams);
    EXPECT_TRUE(standIn_->Calls().empty());
    EXPECT_FALSE(PlayFabClientAPI::IsClientLoggedIn());
}

TEST_F(PlayFabClientAPITest, PlayerCallsCarryTheTicketAndTheirBodies) {
    LogIn();
    // A reply for each of the five calls below, with only as much data as the checks need.
    standIn_->SetData("/Client/GetPlayerStatistics", R"({"Statistics":[]})");
    standIn_->SetData("/Client/UpdatePlayerStatistics", "{}");
    standIn_->SetData("/Client/GetLeaderboard", R"({"Leaderboard":[]})");
    standIn_->SetData("/Client/UpdateUserTitleDisplayName", R"({"DisplayName":"Ann"})");
    standIn_->SetData("/Client/GetPlayerProfile", R"({"PlayerProfile":{}})");

    Outcome<GetPlayerStatisticsResult> stats;
    Outcome<UpdatePlayerStatisticsResult> update;
    Outcome<GetLeaderboardResult> board;
    Outcome<UpdateUserTitleDisplayNameResult> name;
    Outcome<GetPlayerProfileResult> profile;
    // All five calls start before anything is pumped, so several are pending together and each
    // reply has to find its own callback.
    PlayFabClientAPI::GetPlayerStatistics({}, stats.OnResult(), stats.OnError());
    UpdatePlayerStatisticsRequest updateRequest;
    updateRequest.Statistics.push_back(StatisticUpdate{"PlayerHighScore", 42, std::nullopt});
    PlayFabClientAPI::UpdatePlayerStatistics(updateRequest, update.OnResult(), update.OnError());
    GetLeaderboardRequest boardRequest;
    boardRequest.StatisticName = "PlayerHighScore";
    boardRequest.StartPosition = 0;
    boardRequest.MaxResultsCount = 20;
    PlayFabClientAPI::GetLeaderboard(boardRequest, board.OnResult(), board.OnError());
    UpdateUserTitleDisplayNameRequest nameRequest;
    nameRequest.DisplayName = "Ann";
    PlayFabClientAPI::UpdateUserTitleDisplayName(nameRequest, name.OnResult(), name.OnError());
    GetPlayerProfileRequest profileRequest;
    profileRequest.PlayFabId = "F00D";
    PlayFabClientAPI::GetPlayerProfile(profileRequest, profile.OnResult(), profile.OnError());

    // Drain fits here better than RunFrames, which watches a single Outcome.
    Drain();
    EXPECT_EQ(stats.results, 1);
    EXPECT_EQ(update.results, 1);
    EXPECT_EQ(board.results, 1);
    EXPECT_EQ(name.results, 1);
    EXPECT_EQ(profile.results, 1);
    EXPECT_EQ(name.result->DisplayName, "Ann");

    // Bodies are stored by path because calls in flight together may reach the server in any
    // order.
    std::map<std::string, std::string> bodies;
    for (const auto& call : standIn_->Calls()) {
        EXPECT_TRUE(call.hasAuthorization) << call.path;
        EXPECT_EQ(call.authorization, "F00D-TICKET-1") << call.path;
        bodies[call.path] = call.body;
    }
    // A request with nothing set still sends an empty JSON object, not an empty body.
    EXPECT_EQ(bodies["/Client/GetPlayerStatistics"], "{}");
    EXPECT_EQ(bodies["/Client/UpdatePlayerStatistics"],
              R"({"Statistics":[{"StatisticName":"PlayerHighScore","Value":42}]})");
    // MaxResultsCount was set, so it appears here; the member is left out when unset. The player
    // sees the same values for position and name as were put into the request.
    EXPECT_EQ(bodies["/Client/GetLeaderboard"],
              R"({"MaxResultsCount":20,"StartPosition":0,"StatisticName":"PlayerHighScore"})");
    EXPECT_EQ(bodies["/Client/UpdateUserTitleDisplayName"], R"({"DisplayName":"Ann"})");
    EXPECT_EQ(bodies["/Client/GetPlayerProfile"], R"({"PlayFabId":"F00D"})");
}

TEST_F(PlayFabClientAPITest, ResultsAreReadWhateverTheLetterCase) {
    LogIn();
    // The second entry uses a small first letter in its member names, and both spellings must fill
    // the same fields. Its empty display name must come through as empty without the entry being
    // dropped.
    standIn_->SetData("/Client/GetLeaderboard",
                      R"({"Leaderboard":[{"DisplayName":"Ann","PlayFabId":"A","Position":0,"StatValue":90},)"
                      R"({"displayName":"","playFabId":"B","position":1,"statValue":75}],"Version":3})");
    standIn_->SetData("/Client/GetPlayerStatistics",
                      R"({"Statistics":[{"StatisticName":"playerhighscore","Value":5,"Version":1},)"
                      R"({"StatisticName":"PlayerHighScore","Value":70,"Version":2}]})");
    Outcome<GetLeaderboardResult> board;
    Outcome<GetPlayerStatisticsResult> stats;
    PlayFabClientAPI::GetLeaderboard({}, board.OnResult(), board.OnError());
    PlayFabClientAPI::GetPlayerStatistics({}, stats.OnResult(), stats.OnError());
    Drain();

    ASSERT_EQ(board.results, 1);
    ASSERT_EQ(board.result->Leaderboard.size(), 2u);
    EXPECT_EQ(board.result->Leaderboard[0].DisplayName, "Ann");
    EXPECT_EQ(board.result->Leaderboard[0].StatValue, 90);
    EXPECT_EQ(board.result->Leaderboard[1].DisplayName, "");
    EXPECT_EQ(board.result->Leaderboard[1].PlayFabId, "B");
    EXPECT_EQ(board.result->Leaderboard[1].Position, 1);
    EXPECT_EQ(board.result->Leaderboard[1].StatValue, 75);
    EXPECT_EQ(board.result->Version, 3);

    ASSERT_EQ(stats.results, 1);
    ASSERT_EQ(stats.result->Statistics.size(), 2u);
    EXPECT_EQ(stats.result->Statistics[0].StatisticName, "playerhighscore");  // names are data, kept as sent
    EXPECT_EQ(stats.result->Statistics[1].Value, 70);
    EXPECT_EQ(stats.result->Statistics[1].Version, 2u);
}

TEST_F(PlayFabClientAPITest, ServiceErrorBecomesAPlayFabError) {
    LogIn();
    // errorDetails maps a field to a list of messages. The report starts with the main message and
    // adds one line for each detail, repeating the field name: two messages for DisplayName make
    // two lines.
    standIn_->SetReply(
        "/Client/UpdateUserTitleDisplayName",
        {400, R"({"code":400,"status":"BadRequest","error":"InvalidParams","errorCode":1000,)"
              R"("errorMessage":"Invalid input parameters",)"
              R"("errorDetails":{"DisplayName":["The DisplayName field is required.","Too short."]}})"});
    Outcome<UpdateUserTitleDisplayNameResult> name;
    PlayFabClientAPI::UpdateUserTitleDisplayName({}, name.OnResult(), name.OnError());
    Drain();
    EXPECT_EQ(name.results, 0);
    ASSERT_EQ(name.errors, 1);
    const PlayFabError& e = *name.error;
    EXPECT_EQ(e.HttpCode, 400);
    // The status text comes from the envelope, where it is "BadRequest" without a space, unlike
    // the standard HTTP phrase.
    EXPECT_EQ(e.HttpStatus, "BadRequest");
    EXPECT_EQ(e.Error, PlayFabErrorCode::InvalidParams);
    EXPECT_EQ(e.ErrorMessage, "Invalid input parameters");
    EXPECT_EQ(e.ApiEndpoint, "/Client/UpdateUserTitleDisplayName");
    EXPECT_EQ(
        e.GenerateErrorReport(),
        "Invalid input parameters\nDisplayName: The DisplayName field is required.\nDisplayName: Too short.");
}

TEST_F(PlayFabClientAPITest, ErrorEnvelopeWithSuccessStatusIsStillAnError) {
    LogIn();
    // The transport reports 200 while the envelope says 400. The envelope decides: the call fails,
    // and HttpCode is 400 as well.
    standIn_->SetReply(
        "/Client/GetLeaderboard",
        {200, R"({"code":400,"status":"BadRequest","error":"StatisticNotFound","errorCode":1136,)"
              R"("errorMessage":"Statistic not found"})"});
    Outcome<GetLeaderboardResult> board;
    PlayFabClientAPI::GetLeaderboard({}, board.OnResult(), board.OnError());
    Drain();
    EXPECT_EQ(board.results, 0);
    ASSERT_EQ(board.errors, 1);
    // Compared as a number, which shows that the service's errorCode is passed through unchanged.
    EXPECT_EQ(static_cast<int>(board.error->Error), 1136);
    EXPECT_EQ(board.error->HttpCode, 400);
    EXPECT_EQ(board.error->ErrorMessage, "Statistic not found");
}

struct BadReplyCase {
    const char* name;
    int status;
    std::string body;
    PlayFabErrorCode code;
};

class BadReplyTest : public PlayFabClientAPITest, public ::testing::WithParamInterface<BadReplyCase> {};

TEST_P(BadReplyTest, ExactlyOneErrorCallback) {
    LogIn();
    // The fixture is logged in first, as otherwise the call would be refused without ever seeing
    // this reply.
    standIn_->SetReply("/Client/GetPlayerStatistics", {GetParam().status, GetParam().body});
    Outcome<GetPlayerStatisticsResult> stats;
    PlayFabClientAPI::GetPlayerStatistics({}, stats.OnResult(), stats.OnError());
    Drain();
    EXPECT_EQ(stats.results, 0);
    ASSERT_EQ(stats.errors, 1);
    EXPECT_EQ(stats.error->Error, GetParam().code);
    // These replies give no usable error envelope, so HttpCode has to match the HTTP status
    // itself, such as 502 for the gateway page.
    EXPECT_EQ(stats.error->HttpCode, GetParam().status);
}

// The rows fail at different stages: text that is not JSON or breaks off, JSON that is not an
// object, and a proper envelope whose data is a string. All must end in the same error code, even
// the ones sent with status 200.
INSTANTIATE_TEST_SUITE_P(
    Replies, BadReplyTest,
    ::testing::Values(BadReplyCase{"NotJson", 200, "<html>oops</html>", PlayFabErrorCode::JsonParseError},
                      BadReplyCase{"Truncated", 200, R"({"code":200,"data":{"Statis)",
                                   PlayFabErrorCode::JsonParseError},
                      BadReplyCase{"NotAnObject", 200, "[1,2,3]", PlayFabErrorCode::JsonParseError},
                      BadReplyCase{"DataNotAnObject", 200, R"({"code":200,"status":"OK","data":"x"})",
                                   PlayFabErrorCode::JsonParseError},
                      BadReplyCase{"GatewayPage", 502, "Bad Gateway", PlayFabErrorCode::JsonParseError},
                      // One member 100,000 levels deep: refused before anything writes it out again.
                      BadReplyCase{"DeeplyNested", 200,
                                   R"({"code":200,"status":"OK","data":{"Statistics":[],"deep":)" +
                                       std::string(100000, '[') + std::string(100000, ']') + "}}",
                                   PlayFabErrorCode::JsonParseError}),
    [](const ::testing::TestParamInfo<BadReplyCase>& info) { return std::string(info.param.name); });

TEST_F(PlayFabClientAPITest, TransportFailureIsOneErrorCallback) {
    // Nothing listens on this port, so the connection is refused and no HTTP reply exists. That is
    // why HttpCode must be 0.
    PlayFabSettings::SetBaseUrl("http://127.0.0.1:" + std::to_string(nettest::UnusedPort()));
    Outcome<LoginResult> login;
    PlayFabClientAPI::LoginWithCustomID(LoginWithCustomIDRequest{}, login.OnResult(), login.OnError());
    ASSERT_TRUE(RunFrames(login));
    Drain();
    EXPECT_EQ(login.results, 0);
    ASSERT_EQ(login.errors, 1);
    EXPECT_EQ(login.error->Error, PlayFabErrorCode::ConnectionError);
    EXPECT_EQ(login.error->HttpCode, 0);
    // Only checked for being present, since the wording of a connection failure is not fixed here.
    EXPECT_NE(login.error->ErrorMessage, "");
    EXPECT_FALSE(PlayFabClientAPI::IsClientLoggedIn());
}

TEST_F(PlayFabClientAPITest, CallbackMayStartTheNextCall) {
    standIn_->SetData("/Client/GetPlayerProfile",
                      R"({"PlayerProfile":{"PlayerId":"F00D","DisplayName":"Ann"}})");
    Outcome<GetPlayerProfileResult> profile;
    bool profileAskedFromCallback = false;
    PlayFabClientAPI::LoginWithCustomID(
        LoginWithCustomIDRequest{},
        [&](const LoginResult& result) {
            GetPlayerProfileRequest request;
            request.PlayFabId = result.PlayFabId;
            // This player call can only succeed if the login's ticket is stored before the login
            // callback runs; otherwise it would be refused as not logged in.
            PlayFabClientAPI::GetPlayerProfile(request, profile.OnResult(), profile.OnError());
            // Even when started from within a callback, a call must not be answered before it
            // returns.
            profileAskedFromCallback = !profile.Answered();
        },
        nullptr);
    // Waiting for the profile covers the login too, because the second call starts only from the
    // first one's callback.
    ASSERT_TRUE(RunFrames(profile));
    EXPECT_TRUE(profileAskedFromCallback);
    ASSERT_EQ(profile.results, 1);
    ASSERT_TRUE(profile.result->PlayerProfile.has_value());
    EXPECT_EQ(profile.result->PlayerProfile->PlayerId, "F00D");
    EXPECT_EQ(profile.result->PlayerProfile->DisplayName, "Ann");
}

TEST_F(PlayFabClientAPITest, EmptyCallbacksAreSkipped) {
    PlayFabClientAPI::LoginWithCustomID(LoginWithCustomIDRequest{}, nullptr, nullptr);
    // The login above has not been answered yet, so this call takes the refusal path with no error
    // callback to run.
    PlayFabClientAPI::GetLeaderboard({}, nullptr, nullptr);  // refused: still no crash
    Drain();
    // A missing callback must not leave its call stuck in the queue.
    EXPECT_EQ(PlayFabHttp::PendingCount(), 0u);
    EXPECT_TRUE(PlayFabClientAPI::IsClientLoggedIn());  // the login still took effect
}

}  // namespace
