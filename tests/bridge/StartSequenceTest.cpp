// The start sequence: PlayFab sign-in and profile, then the wallet session by what is stored.
#include "BridgeFixture.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SecretStore.h"
#include "wallet/Constants.h"
#include "wallet/ZindlesSession.h"

namespace bridgetest {
namespace {

using Velloran::VexaBridge;

// The wallet session left on the device before the game starts.
enum class Stored { Nothing, Guest, User };

// One way into the start sequence and what the bridge must report at its end. The two flags are
// the bridge's own fields and also the first two values of the OnLogin event.
struct StartCase {
    const char* name;
    Stored stored;
    bool isNeverAuthorized;
    bool isGuest;
    std::int64_t balance;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartTest : public BridgeTest, public ::testing::WithParamInterface<StartCase> {};

// Stores the session first, then starts the game and lets the whole sequence run. Events, bridge
// fields, the service's accounts and a separate session object are then compared, so that an event
// cannot report a state the others do not share.
TEST_P(StartTest, BringsTheStoredSessionUpAndReportsUserAndBalance) {
    const StartCase& c = GetParam();
    if (c.stored == Stored::Guest) {
        ASSERT_NO_FATAL_FAILURE(StoreGuestSession());
    }
    if (c.stored == Stored::User) {
        ASSERT_NO_FATAL_FAILURE(StoreUserSession(kAda));
    }
    // Counted after the session is stored, so a guest account made while storing is not taken for
    // one made by the start.
    const int guestsBefore = Services().GuestAccountCount();

    VexaBridge* bridge = StartGame();
    RunStartSequenceToBalance();
    Settle();

    // A guest's name comes from the service, so it has to be asked for. GuestAccount expects a
    // single guest, which holds here because each guest case has one account.
    const std::string name =
        c.stored == Stored::User ? "Ada Demo" : Services().GuestAccount()["displayName"].get<std::string>();
    const std::string flags =
        std::string(c.isNeverAuthorized ? "true" : "false") + "," + (c.isGuest ? "true" : "false");
    // For NewGuest the second entry begins "OnLogin:true,true,"; for StoredUser it is
    // "OnLogin:false,false,Ada Demo". Comparing the whole list also rules out repeated or extra
    // login events.
    EXPECT_EQ(LoginEvents(),
              (std::vector<std::string>{"OnLoginStatusChanged:Success", "OnLogin:" + flags + "," + name}));
    // The -1 marks a balance that is being refreshed; the real number follows once the query is
    // answered.
    EXPECT_EQ(BalanceEvents(), (std::vector<std::string>{"OnBalanceUpdated:-1",
                                                         "OnBalanceUpdated:" + std::to_string(c.balance)}));
    EXPECT_EQ(Events({"OnMessageUpdate"}),
              (std::vector<std::string>{"OnMessageUpdate:Starting with Authentication",
                                        "OnMessageUpdate:[PlayFab] Successful sign in"}));
    // The wallet is touched only after PlayFab: the status comes after both messages.
    EXPECT_EQ(events_->Entries().at(2), "OnLoginStatusChanged:Success");

    EXPECT_EQ(bridge->isGuest, c.isGuest);
    EXPECT_EQ(bridge->isNeverAuthorized, c.isNeverAuthorized);
    EXPECT_FALSE(bridge->isStartupSequence);
    EXPECT_EQ(VexaBridge::Balance(), c.balance);
    ASSERT_NE(VexaBridge::CurrentUser(), nullptr);
    EXPECT_EQ(VexaBridge::CurrentUser()->displayName, name);
    EXPECT_FALSE(bridge->playFabId.empty());
    ASSERT_TRUE(VexaBridge::PlayerProfile().has_value());
    EXPECT_EQ(VexaBridge::PlayerProfile()->PlayerId, bridge->playFabId);

    // A stored session is used as it is; only a first start makes a guest account.
    EXPECT_EQ(Services().GuestAccountCount(), guestsBefore + (c.stored == Stored::Nothing ? 1 : 0));
    // This session object is not the bridge's, so it shows that the result holds beyond the
    // bridge's own fields.
    ZindlesSDK::ZindlesSession session;
    EXPECT_TRUE(session.IsAuthorized());
    EXPECT_EQ(session.IsGuestSession(), c.isGuest);
}

// A stored guest still counts as never authorized, so that flag tells a wallet user from a guest
// and not a first start from a later one.
INSTANTIATE_TEST_SUITE_P(Paths, StartTest,
                         ::testing::Values(StartCase{"NewGuest", Stored::Nothing, true, true, 500},
                                           StartCase{"StoredGuest", Stored::Guest, true, true, 500},
                                           StartCase{"StoredUser", Stored::User, false, false, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, TheSignInUsesTheDeviceIdAndLogsTheLoginResult) {
    engine::LogCapture log;
    VexaBridge* bridge = StartGame();
    RunStartSequenceToBalance();
    // The same device signs in to the same PlayFab player.
    ServiceClient::PlayFabLogin again =
        Services().LoginWithAndroidDeviceID(TitleId(), engine::Application::deviceUniqueIdentifier());
    EXPECT_EQ(again.playFabId, bridge->playFabId);
    EXPECT_TRUE(log.Contains("\"PlayFabId\":\"" + bridge->playFabId + "\""));
}

class DeauthorizeByDefaultTest : public BridgeTest, public ::testing::WithParamInterface<Stored> {};

// Whatever was stored, the start must end with both stored tokens gone and no replacement guest
// account made.
TEST_P(DeauthorizeByDefaultTest, SignsTheStoredSessionOutAndReportsNoLogin) {
    if (GetParam() == Stored::Guest) {
        ASSERT_NO_FATAL_FAILURE(StoreGuestSession());
    }
    if (GetParam() == Stored::User) {
        ASSERT_NO_FATAL_FAILURE(StoreUserSession(kAda));
    }
    const int guestsBefore = Services().GuestAccountCount();

    VexaBridge* bridge = StartGame(BridgeSetup::DeauthorizingByDefault());
    // No login event will come in this setup, so the player profile is the sign that the PlayFab
    // part is done. Settle then gives an unwanted late event the chance to show up.
    RunUntil([&] { return bridge->playerProfile.has_value(); });
    Settle();

    EXPECT_TRUE(LoginEvents().empty());
    EXPECT_TRUE(BalanceEvents().empty());
    EXPECT_FALSE(ZindlesSDK::ZindlesSession().IsAuthorized());
    EXPECT_EQ(engine::SecretStore::Get(ZindlesSDK::Constants::REFRESH_TOKEN_KEY), "");
    EXPECT_EQ(engine::SecretStore::Get(ZindlesSDK::Constants::GUEST_TOKEN_KEY), "");
    EXPECT_EQ(Services().GuestAccountCount(), guestsBefore);
    // The flag is cleared by a start that reaches a balance, as StartTest checks; here no session
    // comes up, so it stays set.
    EXPECT_TRUE(bridge->isStartupSequence);
}

INSTANTIATE_TEST_SUITE_P(Stored, DeauthorizeByDefaultTest,
                         ::testing::Values(Stored::Nothing, Stored::Guest, Stored::User),
                         [](const auto& info) {
                             return info.param == Stored::Nothing ? "Nothing"
                                    : info.param == Stored::Guest ? "Guest"
                                                                  : "User";
                         });

class PlayFabFailureTest : public BridgeTest, public ::testing::WithParamInterface<const char*> {};

// Fails one of the two PlayFab calls of the start. The wallet must stay untouched, and a login by
// button must still go through afterwards.
TEST_P(PlayFabFailureTest, EndsTheStartBeforeTheWalletAndTheButtonsStillWork) {
    Services().AddFault({{"route", GetParam()}, {"kind", "status"}, {"status", 503}});
    engine::LogCapture log;
    VexaBridge* bridge = StartGame();
    // The size test comes first because back() on an empty list is undefined. The colon in the
    // prefix matters too: the success message starts with "[PlayFab] " and must not end the wait.
    RunUntil([&] {
        return Events({"OnMessageUpdate"}).size() >= 2 &&
               Events({"OnMessageUpdate"}).back().starts_with("OnMessageUpdate:[PlayFab]: ");
    });
    Settle();

    const std::string shown = Events({"OnMessageUpdate"}).back();
    EXPECT_NE(shown.find(GetParam()), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with(" (error)")) << shown;
    EXPECT_TRUE(LoginEvents().empty());
    EXPECT_TRUE(BalanceEvents().empty());
    // This test stores no session, so a single guest account would mean that the start had gone on
    // to the wallet.
    EXPECT_EQ(Services().GuestAccountCount(), 0);
    EXPECT_FALSE(ZindlesSDK::ZindlesSession().IsAuthorized());
    EXPECT_TRUE(bridge->isStartupSequence);

    // The player can still log in.
    events_->Clear();
    // A login by button also reports "Started", which the start sequence does not. Its first
    // OnLogin flag is false here, where a guest brought up by the start sequence gets true.
    VexaBridge::ZindlesLogin(true);
    RunStartSequenceToBalance();
    const std::string name = Services().GuestAccount()["displayName"];
    EXPECT_EQ(LoginEvents(),
              (std::vector<std::string>{"OnLoginStatusChanged:Started", "OnLoginStatusChanged:Success",
                                        "OnLogin:false,true," + name}));
    EXPECT_EQ(BalanceEvents(), (std::vector<std::string>{"OnBalanceUpdated:-1", "OnBalanceUpdated:500"}));
}

INSTANTIATE_TEST_SUITE_P(Calls, PlayFabFailureTest,
                         ::testing::Values("/Client/LoginWithAndroidDeviceID", "/Client/GetPlayerProfile"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Test names may not contain a slash, so "/Client/GetPlayerProfile"
                             // becomes "GetPlayerProfile".
                             return name.substr(name.rfind('/') + 1);
                         });

// PlayFab works here and the first wallet request fails. The exact list with one "Fail" shows that
// no OnLogin follows, and the empty balance list that no query was begun.
TEST_F(BridgeTest, AFailedWalletAuthorizationReportsFailAndAsksNothingMore) {
    Services().AddFault({{"route", "/v1/new-guest"}, {"kind", "status"}, {"status", 500}});
    engine::LogCapture log;
    VexaBridge* bridge = StartGame();
    RunUntilEvent("OnLoginStatusChanged:Fail");
    Settle();
    EXPECT_EQ(LoginEvents(), std::vector<std::string>{"OnLoginStatusChanged:Fail"});
    EXPECT_TRUE(BalanceEvents().empty());
    EXPECT_TRUE(log.Contains("Login Failure: 500"));
    EXPECT_TRUE(bridge->isStartupSequence);
    EXPECT_EQ(VexaBridge::CurrentUser(), nullptr);
}

TEST_F(BridgeTest, AFailedBalanceQueryLeavesTheRefreshingMarkAndTheOldBalance) {
    ASSERT_NO_FATAL_FAILURE(StoreUserSession(kAda));
    VexaBridge* bridge = StartGame();
    RunStartSequenceToBalance();
    Settle();
    ASSERT_EQ(bridge->balance, 1000);

    events_->Clear();
    // Added only after the first balance has arrived, so the start itself is not affected and 1000
    // is the old value to keep.
    Services().AddFault(
        {{"route", "/v1/accounts/*/balance"}, {"kind", "status"}, {"status", 500}, {"count", 2}});
    engine::LogCapture log;
    VexaBridge::RefreshUserBalance();
    // The failed query sends no event of its own, so the log line is what shows that it has ended.
    RunUntil([&] { return log.Contains("Zindles Account Balance: "); });
    Settle();
    EXPECT_EQ(BalanceEvents(), std::vector<std::string>{"OnBalanceUpdated:-1"});
    EXPECT_EQ(VexaBridge::Balance(), 1000);
}

}  // namespace
}  // namespace bridgetest
