// The signed-in account is never lost on the way: a guest stays until a user's exchange has
// succeeded, refreshes go one at a time, and a session the service ends is ended and told.
#include <gtest/gtest.h>

#include "wallet/Constants.h"
#include "wallet/ZindlesWebView.h"
#include "wallet/support/WalletFixture.h"
#include "webview/HeadlessWebView.h"

using namespace ZindlesSDK;
using wallettest::Answers;
using wallettest::DevServices;

namespace {

// Each test gets a client talking to the development services, and every account change the client
// announces is noted in order. Tests compare that list with what is left in storage, since the two
// have to agree about who is signed in.
class AccountKeepingTest : public wallettest::WalletFixture {
protected:
    void SetUp() override {
        WalletFixture::SetUp();
        UseServices();
        CreateClient();
        changes_ =
            Zindles::OnAccountChanged.Subscribe([this](Zindles::AccountChange c) { changes.push_back(c); });
    }
    void TearDown() override {
        // One test turns rotation on; it is turned off here whatever the test's outcome, so the
        // setting does not stay on in the services.
        Services().SetRotateRefreshTokens(false);
        // The callback holds this fixture's pointer, so it has to be removed before the fixture
        // goes away.
        Zindles::OnAccountChanged.Unsubscribe(changes_);
        WalletFixture::TearDown();
    }
    // Signing in adds entries too, so a test that wants only later changes clears the list first.
    std::vector<Zindles::AccountChange> changes;

private:
    engine::Connection changes_;
};

TEST_F(AccountKeepingTest, CallsThatNeedATokenTogetherShareOneRefresh) {
    SignInAsUser(DevServices::kAda);
    // As at the next start: the stored session and no access token, then the start's queries.
    Z().Authorize(nullptr, nullptr);
    // Forgets the requests made while signing in, so that the token requests counted below belong
    // to the three calls.
    sent.clear();
    Answers details, accounts, balance;
    Z().GetUserDetails(details.Ignoring<Zindles::UserPtr>(), details.Failure());
    Z().GetAccounts(accounts.Ignoring<Zindles::AccountList>(), accounts.Failure());
    Z().GetAccountBalance(balance.Ignoring<Zindles::BalancePtr>(), balance.Failure());
    ASSERT_TRUE(RunUntil([&] { return details.Total() && accounts.Total() && balance.Total(); }));
    // Lets anything still under way finish; a second refresh arriving after the three answers
    // would otherwise be missed by the count.
    Settle();
    EXPECT_EQ(details.successes, 1) << details.error;
    EXPECT_EQ(accounts.successes, 1) << accounts.error;
    EXPECT_EQ(balance.successes, 1) << balance.error;
    // The three calls find no access token at the same moment. One starts the refresh and the
    // others must wait for its result instead of sending their own.
    EXPECT_EQ(SentTo("/v1/oauth/token").size(), 1u);
    EXPECT_NE(Stored(Constants::REFRESH_TOKEN_KEY), "");
}

// A user's sign-in over a stored guest, ending in each way.
enum class End { PageClosed, ExchangeFails, Succeeds };

struct SignInCase {
    const char* name;
    End end;
    // Lets a failing case be printed by its name.
    friend std::ostream& operator<<(std::ostream& o, const SignInCase& c) { return o << c.name; }
};

class GuestSignInTest : public AccountKeepingTest, public ::testing::WithParamInterface<SignInCase> {};

// Starts a user's sign-in while a guest is stored and ends it in one of three ways. Success must
// remove both guest entries and store a refresh token; the other two endings must leave the
// guest's token as it was, announce nothing and keep the guest able to make calls.
TEST_P(GuestSignInTest, TheGuestStaysUntilTheUsersExchangeSucceeds) {
    SignInAsGuest();
    const std::string guest = Stored(Constants::GUEST_TOKEN_KEY);
    const End end = GetParam().end;
    // Fails the token request once with a 500. The user has approved by then, so this is the last
    // point at which the guest could be dropped too early.
    if (end == End::ExchangeFails) Services().AddFault("/v1/oauth/token", "status", 500, 1);
    // With no page handler for the closed case, the authorization page stays open until the test
    // closes it.
    if (end != End::PageClosed) {
        onPage = [this](const std::string& url) -> std::optional<std::string> {
            return Browser().ApproveAuthorization(url, DevServices::kAda);
        };
    }
    Answers answers;
    Z().SignIn(answers.Success(), answers.Failure());
    // The page opens some time after SignIn returns, so the test has to wait before it reads the
    // first address.
    ASSERT_TRUE(RunUntil([&] { return !pagesOpened.empty(); }));
    EXPECT_NE(pagesOpened[0].find("/oauth/authorize?"), std::string::npos);
    if (end == End::PageClosed) {
        ASSERT_EQ(LiveViews().size(), 1u);
        LiveViews()[0]->RequestClose();
        Settle();
        EXPECT_EQ(answers.Total(), 0);  // closing the authorization page reports nothing
    } else {
        ExpectOneAnswer(answers);
    }

    if (end == End::Succeeds) {
        EXPECT_EQ(answers.successes, 1) << answers.error;
        EXPECT_EQ(Stored(Constants::GUEST_TOKEN_KEY), "");
        EXPECT_EQ(Stored(Constants::GUEST_FIREBASE_TOKEN), "");
        EXPECT_NE(Stored(Constants::REFRESH_TOKEN_KEY), "");
        // Exactly one entry: when a user replaces the guest, no end of the guest session is
        // announced.
        EXPECT_EQ(changes, (std::vector<Zindles::AccountChange>{Zindles::AccountChange::SignedIn}));
        Answers details;
        Z().GetUserDetails(details.Ignoring<Zindles::UserPtr>(), details.Failure());
        ExpectOneAnswer(details);
        ASSERT_NE(Z().CurrentUser(), nullptr);
        EXPECT_EQ(Z().CurrentUser()->email, DevServices::kAda);
        return;
    }
    if (end == End::ExchangeFails) {
        EXPECT_EQ(answers.error, "500 Internal Server Error");
    }
    // The guest is as it was, Zindles and all.
    EXPECT_EQ(Stored(Constants::GUEST_TOKEN_KEY), guest);
    EXPECT_EQ(Stored(Constants::REFRESH_TOKEN_KEY), "");
    EXPECT_TRUE(changes.empty());
    // A stored token alone proves little; this call shows that the service still accepts it.
    Answers balance;
    Z().GetAccountBalance(balance.Ignoring<Zindles::BalancePtr>(), balance.Failure());
    ExpectOneAnswer(balance);
    EXPECT_EQ(balance.successes, 1) << balance.error;
}

// The last argument names each test after its case, so a failure reads as PageClosed and not as a
// number.
INSTANTIATE_TEST_SUITE_P(Ends, GuestSignInTest,
                         ::testing::Values(SignInCase{"PageClosed", End::PageClosed},
                                           SignInCase{"ExchangeFails", End::ExchangeFails},
                                           SignInCase{"Succeeds", End::Succeeds}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountKeepingTest, ARevokedGuestTokenEndsTheGuestSessionAndANewGuestCanStart) {
    SignInAsGuest();
    const std::string revoked = Stored(Constants::GUEST_TOKEN_KEY);
    // The service now refuses the guest's token for good. A guest has no refresh token to fall
    // back on, so the client can only try the same token again.
    Services().Expire({"guest"});
    Answers details;
    Z().GetUserDetails(details.Ignoring<Zindles::UserPtr>(), details.Failure());
    ExpectOneAnswer(details);
    EXPECT_EQ(details.error, "401 Unauthorized");
    EXPECT_EQ(SentTo("/v1/me").size(), 2u);  // the one retry, with the same token
    EXPECT_EQ(Stored(Constants::GUEST_TOKEN_KEY), "");
    EXPECT_EQ(Stored(Constants::GUEST_FIREBASE_TOKEN), "");
    EXPECT_FALSE(Z().IsAuthorized());
    EXPECT_EQ(changes, (std::vector<Zindles::AccountChange>{Zindles::AccountChange::GuestSessionEnded}));
    EXPECT_TRUE(log.Contains("the guest session has ended"));

    // Playing as a guest again makes a new guest rather than reusing the dead token.
    SignInAsGuest();
    // Counts both guest sign-ins of this test, as the list of requests was not cleared in between.
    // A count of 1 would mean that the stored token had been used again.
    EXPECT_EQ(SentTo("/v1/new-guest").size(), 2u);
    EXPECT_NE(Stored(Constants::GUEST_TOKEN_KEY), revoked);
    Answers again;
    Z().GetUserDetails(again.Ignoring<Zindles::UserPtr>(), again.Failure());
    ExpectOneAnswer(again);
    EXPECT_EQ(again.successes, 1) << again.error;
}

TEST_F(AccountKeepingTest, ASingleRefusalOfTheGuestTokenKeepsTheGuest) {
    SignInAsGuest();
    const std::string guest = Stored(Constants::GUEST_TOKEN_KEY);
    // One 401 and no more: the retry with the same token gets through. Only a second refusal may
    // end the guest session, so a passing fault does not cost the player the account.
    Services().AddFault("/v1/me", "status", 401, 1);
    Answers details;
    Z().GetUserDetails(details.Ignoring<Zindles::UserPtr>(), details.Failure());
    ExpectOneAnswer(details);
    EXPECT_EQ(details.successes, 1) << details.error;
    EXPECT_EQ(Stored(Constants::GUEST_TOKEN_KEY), guest);
    EXPECT_TRUE(changes.empty());
}

TEST_F(AccountKeepingTest, ARefusedRefreshTokenEndsTheUsersSessionAndTellsSo) {
    SignInAsUser(DevServices::kAda);
    changes.clear();
    // Both are needed. The dead access token makes the client try a refresh, and the dead refresh
    // token makes that fail; with the access token alone, the refresh would succeed and the
    // session would go on.
    Services().Expire({"refresh", "access"});
    Answers details;
    Z().GetUserDetails(details.Ignoring<Zindles::UserPtr>(), details.Failure());
    ExpectOneAnswer(details);
    // The caller gets the refusal as its error, and gets it once, although a refresh was tried in
    // between.
    EXPECT_EQ(details.error, "401 Unauthorized");
    EXPECT_EQ(Stored(Constants::REFRESH_TOKEN_KEY), "");
    EXPECT_EQ(changes, (std::vector<Zindles::AccountChange>{Zindles::AccountChange::UserSessionEnded}));
}

TEST_F(AccountKeepingTest, ARotatingServiceKeepsTheUserSignedInAtStartAndAfter) {
    // From here on, each refresh also replaces the refresh token, so the client has to store the
    // new one every time.
    Services().SetRotateRefreshTokens(true);
    SignInAsUser(DevServices::kAda);
    changes.clear();
    const std::string first = Stored(Constants::REFRESH_TOKEN_KEY);
    // Two rounds, because the second begins with the token that the first round's refresh stored.
    for (int start = 0; start < 2; ++start) {
        // A start: the stored user, no access token, the start's calls all at once.
        Z().Authorize(nullptr, nullptr);
        sent.clear();
        Answers details, accounts, balance;
        Z().GetUserDetails(details.Ignoring<Zindles::UserPtr>(), details.Failure());
        Z().GetAccounts(accounts.Ignoring<Zindles::AccountList>(), accounts.Failure());
        Z().GetAccountBalance(balance.Ignoring<Zindles::BalancePtr>(), balance.Failure());
        ASSERT_TRUE(RunUntil([&] { return details.Total() && accounts.Total() && balance.Total(); }));
        Settle();
        EXPECT_EQ(details.successes + accounts.successes + balance.successes, 3)
            << details.error << accounts.error << balance.error;
        // Sharing matters more here: with separate refreshes, several calls would present the same
        // token while the service is replacing it.
        EXPECT_EQ(SentTo("/v1/oauth/token").size(), 1u);
        EXPECT_NE(Stored(Constants::REFRESH_TOKEN_KEY), "");
    }
    // Each refresh handed over the next token, and the client kept it.
    EXPECT_NE(Stored(Constants::REFRESH_TOKEN_KEY), first);
    EXPECT_TRUE(changes.empty());
}

TEST_F(AccountKeepingTest, ErrorsAreToldByStatusWhateverTheReasonPhrase) {
    SignInAsUser(DevServices::kAda);
    // A transfer refused as "401 Token expired" refreshes the token and goes on.
    DevServices::Fault expired;
    expired.route = "/v1/requests";
    expired.kind = "status";
    expired.status = 401;
    // Not the usual text for a 401. Code that compared the whole error text, and not the status,
    // would miss it.
    expired.reason = "Token expired";
    Services().Add(expired);
    // Approves the transfer page only; returning no value leaves other pages to load as usual.
    onPage = [this](const std::string& url) -> std::optional<std::string> {
        if (url.find("/requests/") == std::string::npos) return std::nullopt;
        return Browser().OnTransferPage(url, "approve", DevServices::kAda);
    };
    sent.clear();
    Answers paid;
    Z().CreateTransfer(
        std::make_shared<TransferAPIRequest>(10, "Extra Life", paid.TextSuccess(), paid.Failure()));
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.successes, 1) << paid.error;
    EXPECT_EQ(SentTo("/v1/oauth/token").size(), 1u);
    // The refused request and its repeat after the refresh. The caller hears only the final
    // success.
    EXPECT_EQ(SentTo("/v1/requests").size(), 2u);

    // A refresh refused as "401 Token expired" ends the user's session; the caller hears the
    // texts it knows.
    Services().Expire({"access"});
    // The same fault is used again with only the route changed, so now the refresh itself gets the
    // unusual phrase.
    expired.route = "/v1/oauth/token";
    Services().Add(expired);
    Answers details;
    Z().GetUserDetails(details.Ignoring<Zindles::UserPtr>(), details.Failure());
    ExpectOneAnswer(details);
    // The service's own phrase is not passed on: the caller sees the standard text for the status,
    // the same as in the other tests where a session ends.
    EXPECT_EQ(details.error, "401 Unauthorized");
    EXPECT_EQ(Stored(Constants::REFRESH_TOKEN_KEY), "");
    // Only the last entry is checked, since the list was not cleared after the sign-in.
    EXPECT_EQ(changes.back(), Zindles::AccountChange::UserSessionEnded);
}

}  // namespace
