// The guest and login buttons, before and after the start sequence's profile arrives, and
// logout.
#include "BridgeFixture.h"
#include "engine/Log.h"
#include "engine/SecretStore.h"
#include "wallet/Constants.h"
#include "wallet/ZindlesSession.h"
#include "wallet/ZindlesWebView.h"
#include "webview/WebView.h"

namespace bridgetest {
namespace {

using Velloran::VexaBridge;

// The sequences start with -1, published before the real amount is known. Tests compare the whole
// list, so a second login would show up as extra entries.
const std::vector<std::string> kGuestBalance = {"OnBalanceUpdated:-1", "OnBalanceUpdated:500"};
const std::vector<std::string> kAdaBalance = {"OnBalanceUpdated:-1", "OnBalanceUpdated:1000"};

// The argument holds isNeverAuthorized, isGuest and the display name, joined by commas:
// "false,true," plus a name is a guest. Because the list is compared as a whole, a login that runs
// twice fails the test.
std::vector<std::string> ButtonLogin(const std::string& flagsAndName) {
    return {"OnLoginStatusChanged:Started", "OnLoginStatusChanged:Success", "OnLogin:" + flagsAndName};
}

// The start sequence logs in by itself once the profile arrives, so a button pressed earlier could
// lead to two logins. This test lets the button go first and checks that the profile adds nothing.
TEST_F(BridgeTest, GuestButtonBeforeTheProfileArrivesIsTheOnlyLogin) {
    // The profile answers late, after the player's login has succeeded.
    Services().AddFault({{"route", "/Client/GetPlayerProfile"}, {"kind", "delay"}, {"delayMs", 1500}});
    VexaBridge* bridge = StartGame();
    RunUntilEvent("OnMessageUpdate:[PlayFab] Successful sign in");
    // Makes sure the button is pressed before the profile is there; otherwise the test would cover
    // the ordinary case.
    ASSERT_FALSE(bridge->playerProfile.has_value());

    VexaBridge::ZindlesLogin(true);
    RunStartSequenceToBalance();
    // Waits for the delayed profile even though the login is done, since a second login would
    // begin only after it.
    RunUntil([&] { return bridge->playerProfile.has_value(); });
    Settle();

    const std::string name = Services().GuestAccount()["displayName"];
    EXPECT_EQ(LoginEvents(), ButtonLogin("false,true," + name));
    EXPECT_EQ(BalanceEvents(), kGuestBalance);
    EXPECT_EQ(Services().GuestAccountCount(), 1);
    EXPECT_TRUE(bridge->isGuest);
    EXPECT_FALSE(bridge->isNeverAuthorized);
}

TEST_F(BridgeTest, GuestButtonStillUnderWayWhenTheProfileArrivesIsNotDoubled) {
    // The new guest account answers late: the profile arrives while the player's login waits.
    Services().AddFault({{"route", "/v1/new-guest"}, {"kind", "delay"}, {"delayMs", 1500}});
    VexaBridge* bridge = StartGame();
    VexaBridge::ZindlesLogin(true);
    RunUntil([&] { return bridge->playerProfile.has_value(); });
    // Started without Success at this point proves that the profile arrived in the middle of the
    // login, which is the overlap under test.
    ASSERT_TRUE(LoginEvents() == std::vector<std::string>{"OnLoginStatusChanged:Started"});
    RunStartSequenceToBalance();
    Settle();

    const std::string name = Services().GuestAccount()["displayName"];
    EXPECT_EQ(LoginEvents(), ButtonLogin("false,true," + name));
    EXPECT_EQ(BalanceEvents(), kGuestBalance);
    EXPECT_EQ(Services().GuestAccountCount(), 1);
}

TEST_F(BridgeTest, LoginButtonBeforeTheProfileArrivesSignsTheUserInAlone) {
    // The code exchange answers late, so the profile arrives while the user is signing in.
    Services().AddFault({{"route", "/v1/oauth/token"}, {"kind", "delay"}, {"delayMs", 1500}});
    // Set before the button is pressed, so that the sign-in page has its answer as soon as it
    // opens.
    AnswerPagesWith(SignInOnAuthorizationPage(kAda));
    VexaBridge* bridge = StartGame();
    VexaBridge::ZindlesLogin(false);
    RunUntil([&] { return bridge->playerProfile.has_value(); });
    RunStartSequenceToBalance();
    Settle();

    EXPECT_EQ(LoginEvents(), ButtonLogin("false,false,Ada Demo"));
    EXPECT_EQ(BalanceEvents(), kAdaBalance);
    // The late profile must not create a guest beside the user who is signing in.
    EXPECT_EQ(Services().GuestAccountCount(), 0);
    EXPECT_FALSE(bridge->isGuest);
    // A session object made here, apart from the bridge's own, shows what the login left in
    // storage.
    ZindlesSDK::ZindlesSession session;
    EXPECT_TRUE(session.DoesHaveRefreshToken());
    EXPECT_FALSE(session.IsGuestSession());
}

// The four cases combine two kinds of start with two buttons. Flags and user are separate because
// they can disagree: a stored user resumed by the guest button is reported as a guest, yet has
// Ada's name and balance.
struct AfterStartCase {
    const char* name;
    bool userAtStart;   // a stored user session, else a first start as a new guest
    bool loginAsGuest;  // which button
    const char* flags;  // OnLogin's isNeverAuthorized,isGuest
    bool user;          // the details are Ada's
};
void PrintTo(const AfterStartCase& c, std::ostream* os) {
    *os << c.name;
}

class AfterStartTest : public BridgeTest, public ::testing::WithParamInterface<AfterStartCase> {};

TEST_P(AfterStartTest, AButtonAfterTheStartLogsInAgain) {
    const AfterStartCase& c = GetParam();
    if (c.userAtStart) {
        // Without this wrapper a fatal failure inside the helper would end only the helper, and
        // the test would run on without a stored session.
        ASSERT_NO_FATAL_FAILURE(StoreUserSession(kAda));
    }
    VexaBridge* bridge = StartGame();
    RunStartSequenceToBalance();
    Settle();
    // One after a new guest's start, none after a stored user's; the button must leave either
    // number unchanged.
    const int guests = Services().GuestAccountCount();
    // Removes the login and balance events of the start, so the waits and comparisons below see
    // those of the button alone.
    events_->Clear();

    AnswerPagesWith(SignInOnAuthorizationPage(kAda));
    VexaBridge::ZindlesLogin(c.loginAsGuest);
    RunStartSequenceToBalance();
    Settle();

    // GuestAccount is asked only when the guest's name is expected, because it fails the test when
    // no guest exists, as after a stored user's start.
    const std::string name =
        c.user ? "Ada Demo" : Services().GuestAccount()["displayName"].get<std::string>();
    EXPECT_EQ(LoginEvents(), ButtonLogin(std::string(c.flags) + "," + name));
    EXPECT_EQ(BalanceEvents(), c.user ? kAdaBalance : kGuestBalance);
    EXPECT_EQ(bridge->isGuest, c.loginAsGuest);
    // The guest button resumes what is stored; it makes no account when one is signed in.
    EXPECT_EQ(Services().GuestAccountCount(), guests);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, AfterStartTest,
    ::testing::Values(AfterStartCase{"GuestAfterNewGuest", false, true, "false,true", false},
                      AfterStartCase{"LoginAfterNewGuest", false, false, "false,false", true},
                      // A stored user session is resumed by the guest button too, marked as guest.
                      AfterStartCase{"GuestAfterStoredUser", true, true, "false,true", true},
                      AfterStartCase{"LoginAfterStoredUser", true, false, "false,false", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, AFailedUserLoginReportsStartedThenFail) {
    Services().AddFault({{"route", "/v1/oauth/token"}, {"kind", "status"}, {"status", 500}});
    AnswerPagesWith(SignInOnAuthorizationPage(kAda));
    // The events are not cleared before the button is pressed. The exact list below therefore also
    // shows that this setup logs nobody in at the start.
    VexaBridge* bridge = StartGame(BridgeSetup::DeauthorizingByDefault());
    RunUntil([&] { return bridge->playerProfile.has_value(); });
    engine::LogCapture log;
    VexaBridge::ZindlesLogin(false);
    RunUntilEvent("OnLoginStatusChanged:Fail");
    Settle();
    EXPECT_EQ(LoginEvents(),
              (std::vector<std::string>{"OnLoginStatusChanged:Started", "OnLoginStatusChanged:Fail"}));
    // A failed login must not publish a balance, not even the -1 that opens a successful one.
    EXPECT_TRUE(BalanceEvents().empty());
    EXPECT_TRUE(log.Contains("Login Failure: 500 Internal Server Error"));
}

TEST_F(BridgeTest, LogoutSignsTheWalletOutAndForgetsTheAccount) {
    ASSERT_NO_FATAL_FAILURE(StoreUserSession(kAda));
    VexaBridge* bridge = StartGame();
    RunStartSequenceToBalance();
    Settle();
    // Taken before the logout to prove that somebody was signed in; otherwise the empty state
    // checked afterwards would mean nothing.
    const auto user = VexaBridge::CurrentUser();
    events_->Clear();

    ASSERT_NE(user, nullptr);
    VexaBridge::ZindlesLogout();
    Settle();
    // No screen goes on showing the previous player's name and Zindles.
    EXPECT_EQ(BalanceEvents(), (std::vector<std::string>{"OnBalanceUpdated:0"}));
    EXPECT_TRUE(LoginEvents().empty());
    EXPECT_FALSE(ZindlesSDK::ZindlesSession().IsAuthorized());
    // An empty refresh token means that the next start or guest button has no user session to
    // resume.
    EXPECT_EQ(engine::SecretStore::Get(ZindlesSDK::Constants::REFRESH_TOKEN_KEY), "");
    EXPECT_EQ(VexaBridge::CurrentUser(), nullptr);
    EXPECT_EQ(VexaBridge::Balance(), 0);
    EXPECT_FALSE(VexaBridge::IsGuest());
    // Drops the logout's balance of 0, so the comparison with kGuestBalance starts from the new
    // login.
    events_->Clear();

    // The next login goes through the buttons again: a guest, with nothing stored now.
    VexaBridge::ZindlesLogin(true);
    RunStartSequenceToBalance();
    const std::string name = Services().GuestAccount()["displayName"];
    EXPECT_EQ(LoginEvents(), ButtonLogin("false,true," + name));
    EXPECT_EQ(BalanceEvents(), kGuestBalance);
    EXPECT_TRUE(bridge->isGuest);
}

TEST_F(BridgeTest, SigningInAsAGuestKeepsTheGuestUntilTheUserIsIn) {
    VexaBridge* bridge = StartGame();
    RunStartSequenceToBalance();
    Settle();
    // Kept for comparison: after the cancelled sign-in the very same token must still be stored,
    // not merely some guest token.
    const std::string guest = engine::SecretStore::Get(ZindlesSDK::Constants::GUEST_TOKEN_KEY);
    ASSERT_FALSE(guest.empty());

    // The player opens the sign-in page and closes it again.
    AnswerPagesWith([](const std::string&) -> std::optional<std::string> { return std::nullopt; });
    VexaBridge::ZindlesLogin(false);
    ASSERT_TRUE(RunUntil([] { return OpenPage() != nullptr; }));
    // Closing the page is the player's way of cancelling. Guest, balance and number of accounts
    // must all come through it unchanged.
    OpenPage()->view()->RequestClose();
    Settle();
    EXPECT_EQ(engine::SecretStore::Get(ZindlesSDK::Constants::GUEST_TOKEN_KEY), guest);
    EXPECT_TRUE(bridge->isGuest);
    EXPECT_EQ(VexaBridge::Balance(), 500);
    EXPECT_EQ(Services().GuestAccountCount(), 1);

    // Signing in for real: now the user replaces the guest.
    events_->Clear();
    AnswerPagesWith(SignInOnAuthorizationPage(kAda));
    VexaBridge::ZindlesLogin(false);
    RunStartSequenceToBalance();
    Settle();
    EXPECT_EQ(LoginEvents(), ButtonLogin("false,false,Ada Demo"));
    EXPECT_EQ(BalanceEvents(), kAdaBalance);
    EXPECT_FALSE(bridge->isGuest);
    // The guest's token goes only after the user's login has succeeded, so giving up halfway never
    // costs the player the guest account.
    EXPECT_EQ(engine::SecretStore::Get(ZindlesSDK::Constants::GUEST_TOKEN_KEY), "");
}

TEST_F(BridgeTest, ARevokedGuestEndsWithAMessageAndTheGuestButtonMakesANewOne) {
    ASSERT_NO_FATAL_FAILURE(StoreGuestSession());
    // Expired before the game starts, so the stored token is still found at the start but the
    // service no longer accepts it.
    Services().Expire({"guest"});
    VexaBridge* bridge = StartGame();
    ASSERT_TRUE(RunUntilEvent("OnLoginStatusChanged:Fail"));
    Settle();
    EXPECT_EQ(Events({"OnMessageUpdate"}).back(),
              "OnMessageUpdate:The guest session has ended. Play as a guest to start a new one. (error)");
    // The dead session is dropped rather than kept for another try, which leaves the guest button
    // free to begin a new one.
    EXPECT_FALSE(ZindlesSDK::ZindlesSession().IsAuthorized());
    EXPECT_EQ(VexaBridge::CurrentUser(), nullptr);

    events_->Clear();
    VexaBridge::ZindlesLogin(true);
    RunStartSequenceToBalance();
    Settle();
    // The balance of 500 is that of a fresh guest account.
    EXPECT_EQ(BalanceEvents(), kGuestBalance);
    EXPECT_TRUE(bridge->isGuest);
    EXPECT_TRUE(ZindlesSDK::ZindlesSession().IsGuestSession());
}

}  // namespace
}  // namespace bridgetest
