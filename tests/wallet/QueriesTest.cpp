// The user's details, accounts, balance and reward against the local services.
#include <gtest/gtest.h>

#include <string>

#include "wallet/Error.h"
#include "wallet/support/WalletFixture.h"

using namespace ZindlesSDK;
using wallettest::Answers;
using wallettest::DevServices;

namespace {

class QueriesTest : public wallettest::WalletFixture {
protected:
    void SetUp() override {
        WalletFixture::SetUp();
        UseServices();
        CreateClient();
    }
    // Like the two helpers below, this only starts the query; the answer comes on a later frame,
    // so the caller has to wait with `ExpectOneAnswer` while its `Answers` is still in scope.
    void Details(Answers& a) { Z().GetUserDetails(a.Ignoring<Zindles::UserPtr>(), a.Failure()); }
    void Balance(Answers& a) {
        // Keeps the pointer that was handed out, so that tests can check whether an account holds
        // the very same object.
        Z().GetAccountBalance(
            [this, &a](const Zindles::BalancePtr& b) {
                ++a.successes;
                balance = b;
            },
            a.Failure());
    }
    void Reward(Answers& a) {
        Z().GetAccountReward(
            [this, &a](const Zindles::RewardPtr& r) {
                ++a.successes;
                reward = r;
            },
            a.Failure());
    }
    // Requests in the order they went out. Several tests clear `sent` after signing in, so that
    // the sign-in's own requests do not show up here.
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const auto& r : sent) out.push_back(r.Path());
        return out;
    }
    Zindles::BalancePtr balance;
    Zindles::RewardPtr reward;
};

TEST_F(QueriesTest, DetailsThatCarryAccountsSpareTheAccountsQuery) {
    SignInAsGuest();
    sent.clear();
    Answers details;
    Details(details);
    // Never within the call.
    EXPECT_EQ(details.Total(), 0);
    ExpectOneAnswer(details);
    ASSERT_NE(Z().CurrentUser(), nullptr);
    ASSERT_EQ(Z().CurrentUser()->accounts.size(), 1u);
    EXPECT_EQ(sent[0].headers.at("Authorization"), "Bearer " + Z().session->AccessToken());

    Answers b;
    Balance(b);
    ExpectOneAnswer(b);
    ASSERT_EQ(b.successes, 1) << b.error;
    EXPECT_EQ(balance->zindles, 500);
    EXPECT_EQ(Z().CurrentUser()->accounts.front()->balance, balance);
    // The guest's details already brought the account, so no `/v1/accounts` request comes between.
    EXPECT_EQ(Paths(),
              (std::vector<std::string>{
                  "/v1/me", "/v1/accounts/" + Z().CurrentUser()->accounts[0]->address + "/balance"}));
    // No Authorization header, though the session holds a token.
    EXPECT_EQ(sent[1].headers,
              (std::map<std::string, std::string>{{"Content-Type", "application/json;charset=UTF-8"}}));
}

TEST_F(QueriesTest, ABalanceWithNothingLoadedFetchesItsPrerequisites) {
    // The service outlives this test; other tests of the run move Ada's Zindles.
    const auto ada = Services().AccountOf(DevServices::kAda);
    // `SetBalance` writes balance and reward together, so the current reward is read first and
    // written back unchanged.
    Services().SetBalance(ada.at("address"), 1234, std::stoll(ada.at("rewardAmount")));
    SignInAsUser(DevServices::kAda);
    sent.clear();
    Answers b;
    Balance(b);
    ExpectOneAnswer(b);
    ASSERT_EQ(b.successes, 1) << b.error;
    EXPECT_EQ(balance->zindles, 1234);
    // With no user loaded the balance asks for the accounts, and that asks for the user, so the
    // requests go out in the reverse order: user, accounts, balance.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Paths()[0], "/v1/me");
    EXPECT_EQ(Paths()[1], "/v1/accounts");
    EXPECT_EQ(sent[1].headers.at("Authorization"), "Bearer " + Z().session->AccessToken());
}

TEST_F(QueriesTest, DetailsAndBalanceInOneFrameAskForTheUserTwice) {
    SignInAsGuest();
    sent.clear();
    Answers details, b;
    Details(details);
    Balance(b);
    ExpectOneAnswer(details);
    ExpectOneAnswer(b);
    EXPECT_EQ(b.successes, 1) << b.error;
    // The balance does not wait for the details query already under way but starts its own; only
    // the balance needs the accounts list.
    EXPECT_EQ(SentTo("/v1/me").size(), 2u);
    EXPECT_EQ(SentTo("/v1/accounts").size(), 1u);
}

TEST_F(QueriesTest, RewardAndAvailableZindles) {
    SignInAsGuest();
    Answers details;
    Details(details);
    ExpectOneAnswer(details);
    const std::string address = Z().CurrentUser()->accounts.front()->address;
    Services().SetBalance(address, 40, 2);
    Answers b, r;
    Balance(b);
    Reward(r);
    ExpectOneAnswer(b);
    ExpectOneAnswer(r);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->rewardAmount, 2);
    EXPECT_EQ(reward->rewardAmountFormatted, "2 Zindles");
    EXPECT_EQ(Z().CurrentUser()->accounts.front()->AvailableZindles(), 42);
    EXPECT_EQ(SentTo("/v1/accounts/" + address + "/rewards").size(), 1u);
}

TEST_F(QueriesTest, AnAccountsQueryReplacesTheList) {
    SignInAsGuest();
    Answers details;
    Details(details);
    ExpectOneAnswer(details);
    // Held on to so that the old account stays alive; its place in memory cannot be reused, which
    // makes the inequality below meaningful.
    auto before = Z().CurrentUser()->accounts.front();
    Answers accounts;
    Zindles::AccountList got;
    Z().GetAccounts(
        [&](const Zindles::AccountList& list) {
            ++accounts.successes;
            got = list;
        },
        accounts.Failure());
    ExpectOneAnswer(accounts);
    ASSERT_EQ(got.size(), 1u);
    // The lists compare pointers, so this checks that the answer holds the user's own account
    // objects. The account with the same wallet address is nevertheless a new object, so pointers
    // kept from before the query no longer belong to the user.
    EXPECT_EQ(got, Z().CurrentUser()->accounts);
    EXPECT_NE(got.front(), before);
    EXPECT_EQ(got.front()->address, before->address);
}

TEST_F(QueriesTest, NoAccountMeansUserAccountNotLoaded) {
    SignInAsGuest();
    // A user that is present but has no accounts: the balance still asks once for the list. The
    // fault here is a 200 with an empty array, so that query succeeds and the balance fails with
    // its own message.
    Z().SetCurrentUser(std::make_shared<User>());
    Services().AddFault("/v1/accounts", "status", 200, 1, 0, "[]");
    Answers b;
    Balance(b);
    ExpectOneAnswer(b);
    EXPECT_EQ(b.error, "User account not loaded");
    EXPECT_EQ(SentTo("/v1/accounts").size(), 1u);
}

TEST_F(QueriesTest, AnyFailureIsRetriedOnceAfterARefresh) {
    SignInAsUser(DevServices::kAda);
    // Two uses cover the first attempt and the one after the refresh. The paths below show that
    // there is no third.
    Services().AddFault("/v1/me", "status", 404, 2);
    sent.clear();
    Answers details;
    Details(details);
    ExpectOneAnswer(details);
    EXPECT_EQ(details.error, "404 Not Found");
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/v1/me", "/v1/oauth/token", "/v1/me"}));
    EXPECT_TRUE(log.Contains("404 Not Found"));

    // One failure only: the second attempt answers.
    Services().AddFault("/v1/me", "status", 500, 1);
    Answers again;
    Details(again);
    ExpectOneAnswer(again);
    EXPECT_EQ(again.successes, 1) << again.error;
}

TEST_F(QueriesTest, AFailedRefreshReportsTheQuerysOwnError) {
    // A session with nothing stored: the refresh has no refresh token.
    Z().session = std::make_unique<ZindlesSession>();
    Answers details;
    Details(details);
    ExpectOneAnswer(details);
    EXPECT_EQ(details.error, "401 Unauthorized");
    EXPECT_TRUE(log.Contains("Missing refresh token"));
}

TEST_F(QueriesTest, AGuestsSecondAttemptFollowsAtOnce) {
    SignInAsGuest();
    Services().AddFault("/v1/me", "status", 500, 1);
    sent.clear();
    Answers details;
    Details(details);
    ExpectOneAnswer(details);
    EXPECT_EQ(details.successes, 1);
    // No refresh request for a guest.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/v1/me", "/v1/me"}));
    EXPECT_EQ(sent[0].headers.at("Authorization"), sent[1].headers.at("Authorization"));
}

TEST_F(QueriesTest, PrerequisiteFailuresNest) {
    SignInAsGuest();
    // One use for the attempt and one for its repeat, so the details query fails for good. The
    // accounts query puts its prefix about user details before the error, and the balance puts the
    // one about user accounts before that.
    Services().AddFault("/v1/me", "status", 500, 2);
    Answers b;
    Balance(b);
    ExpectOneAnswer(b);
    EXPECT_EQ(b.error,
              "Getting user accounts failed: Getting user details failed: 500 Internal Server Error");

    // The earlier two uses are spent, so the fault is armed again. Asked directly, the accounts
    // query gives one prefix less.
    Services().AddFault("/v1/me", "status", 500, 2);
    Answers accounts;
    Z().GetAccounts(accounts.Ignoring<Zindles::AccountList>(), accounts.Failure());
    ExpectOneAnswer(accounts);
    EXPECT_EQ(accounts.error, "Getting user details failed: 500 Internal Server Error");
}

TEST_F(QueriesTest, AnAccountsQueryKeepsTheTokenItReadFirst) {
    SignInAsUser(DevServices::kAda);
    // As at the next start: a stored user, no access token, no user loaded.
    Z().Authorize(nullptr, nullptr);
    sent.clear();
    Answers accounts;
    Z().GetAccounts(accounts.Ignoring<Zindles::AccountList>(), accounts.Failure());
    ExpectOneAnswer(accounts);
    EXPECT_EQ(accounts.successes, 1) << accounts.error;
    // The refused first "/accounts" went with the token read before the refresh; its second
    // attempt takes the refreshed one without refreshing again.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/v1/me", "/v1/oauth/token", "/v1/me", "/v1/accounts",
                                                 "/v1/accounts"}));
    auto list = SentTo("/v1/accounts");
    EXPECT_EQ(list[0].headers.at("Authorization"), "Bearer ");
    EXPECT_EQ(list[1].headers.at("Authorization"), "Bearer " + Z().session->AccessToken());
}

TEST_F(QueriesTest, WithoutASessionQueriesFailOnALaterFrame) {
    Answers details, accounts, b;
    Details(details);
    Z().GetAccounts(accounts.Ignoring<Zindles::AccountList>(), accounts.Failure());
    Balance(b);
    EXPECT_EQ(details.Total() + accounts.Total() + b.Total(), 0);
    ExpectOneAnswer(details);
    ExpectOneAnswer(accounts);
    ExpectOneAnswer(b);
    EXPECT_EQ(details.error, Error::NO_SESSION_ERROR);
    EXPECT_EQ(accounts.error, Error::NO_SESSION_ERROR);
    // The balance fails through its accounts query and so carries the prefix; the accounts query
    // finds the missing session itself, before it asks for details, and gives the bare error.
    EXPECT_EQ(b.error, "Getting user accounts failed: " + std::string(Error::NO_SESSION_ERROR));
    EXPECT_TRUE(sent.empty());
}

TEST_F(QueriesTest, RepliesAfterSigningOutFail) {
    SignInAsGuest();
    Services().AddFault("/v1/me", "delay", 0, 1, 300);
    Answers details;
    Details(details);
    // The request has to be out before signing out; the 300 ms delay then leaves time for
    // `Deauthorize` to come before the reply.
    ASSERT_TRUE(RunUntil([&] { return !SentTo("/v1/me").empty(); }));
    Z().Deauthorize();
    ExpectOneAnswer(details);
    EXPECT_EQ(details.error, Error::DEAUTHORIZED_ERROR);
    EXPECT_EQ(Z().CurrentUser(), nullptr);
}

TEST_F(QueriesTest, ABalanceLandsInTheAccountItAskedAbout) {
    SignInAsGuest();
    Answers details;
    Details(details);
    ExpectOneAnswer(details);
    auto account = Z().CurrentUser()->accounts.front();
    Services().AddFault("/v1/accounts/*/balance", "delay", 0, 1, 300);
    Answers b;
    Balance(b);
    ASSERT_TRUE(RunUntil([&] { return !SentTo("/v1/accounts/" + account->address + "/balance").empty(); }));
    // The user is replaced while the balance is on its way.
    Answers again;
    Details(again);
    ExpectOneAnswer(again);
    ExpectOneAnswer(b);
    // The late balance goes to the account whose address was in the request, though that account
    // is no longer the user's. The new account stays without a balance until one is asked for.
    EXPECT_EQ(account->balance, balance);
    EXPECT_EQ(Z().CurrentUser()->accounts.front()->balance, nullptr);
}

}  // namespace
