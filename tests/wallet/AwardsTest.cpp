// Awards from the game's account to the user's, against the local services.
#include <gtest/gtest.h>

#include "wallet/support/WalletFixture.h"

using namespace ZindlesSDK;
using wallettest::Answers;

namespace {

// Pays awards from the game's account to a guest's account and checks the requests, the resulting
// reward and the failure texts. An award needs the user's details, so the client loads them if
// they are absent, then reads the account's rewards, then posts the transfer. The tests follow
// that chain through the recorded requests, break it at the details step, and feed the last step
// odd replies through a parameterized subclass. Set-up signs the guest in, but tests that look up
// the user at once must call LoadUser first.
class AwardsTest : public wallettest::WalletFixture {
protected:
    void SetUp() override {
        WalletFixture::SetUp();
        UseServices();
        CreateClient();
        SignInAsGuest();
    }
    // The path names the paying account; the receiving user goes in the body.
    std::string AwardPath() {
        return "/v1/accounts/" + Services().Config("wallet.game_address") + "/transfer";
    }
    // Awards arrive as the account's reward.
    long long MyRewards() {
        // Amounts arrive as text, hence stoll. CurrentUser() is dereferenced, so the user must be
        // loaded by now.
        for (auto& a : Services().Accounts())
            if (a["userId"] == Z().CurrentUser()->userId) return std::stoll(a["rewardAmount"]);
        // Tells a user without an account apart from an account whose reward is 0.
        return -1;
    }
};

TEST_F(AwardsTest, TheGamePaysTheUserWithItsServerToken) {
    LoadUser();
    // The user is loaded and the list cleared, so what follows is the award's own traffic: one
    // read and one transfer.
    sent.clear();
    Answers award;
    Z().AwardZindles(25, award.TextSuccess(), award.Failure());
    ExpectOneAnswer(award);
    ASSERT_EQ(award.successes, 1) << award.error;
    EXPECT_FALSE(award.value.empty());
    EXPECT_EQ(MyRewards(), 25);
    // The reward is read first, so that an answer lost after the payment can be found out.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Path(), "/v1/accounts/" + Z().CurrentUser()->accounts.front()->address + "/rewards");
    EXPECT_EQ(sent[1].Path(), AwardPath());
    // The server token goes out without a Bearer scheme, and the exact map comparison would catch
    // one.
    EXPECT_EQ(sent[1].headers,
              (std::map<std::string, std::string>{{"Authorization", Services().Config("wallet.server_token")},
                                                  {"Content-Type", "application/json;charset=UTF-8"}}));
    EXPECT_EQ(*sent[1].body, "{\"amount\":25,\"user\":\"" + Z().CurrentUser()->userId + "\"}");
}

TEST_F(AwardsTest, WithoutAUserTheDetailsComeFirst) {
    Answers award;
    Z().AwardZindles(3, award.TextSuccess(), award.Failure());
    ExpectOneAnswer(award);
    EXPECT_EQ(award.successes, 1) << award.error;
    ASSERT_GE(sent.size(), 3u);
    // Index 0 is left from the guest sign-in, as sent is not cleared here.
    EXPECT_EQ(sent[1].Path(), "/v1/me");
    EXPECT_EQ(sent.back().Path(), AwardPath());
}

TEST_F(AwardsTest, AFailedPrerequisiteIsReported) {
    Services().AddFault("/v1/me", "status", 500, 2);
    Answers award;
    Z().AwardZindles(3, award.TextSuccess(), award.Failure());
    ExpectOneAnswer(award);
    // The prefix names the step that failed, so the caller can tell this from a refused payment,
    // which was never sent.
    EXPECT_EQ(award.error, "Getting user details failed: 500 Internal Server Error");
    EXPECT_TRUE(SentTo(AwardPath()).empty());
}

TEST_F(AwardsTest, AnErrorCarriesTheWholeBody) {
    LoadUser();
    Answers award;
    // The service takes no award of nothing; the client sends it unchanged.
    Z().AwardZindles(0, award.TextSuccess(), award.Failure());
    ExpectOneAnswer(award);
    EXPECT_EQ(*SentTo(AwardPath())[0].body, "{\"amount\":0,\"user\":\"" + Z().CurrentUser()->userId + "\"}");
    // The text is the status line, a space and the body as received.
    EXPECT_EQ(award.error.rfind("400 Bad Request {", 0), 0u) << award.error;
    EXPECT_NE(award.error.find("\"message\""), std::string::npos);
}

// One reply forced on the transfer request and the failure text it must produce. A null body
// leaves the reply's body unset, which differs from setting an empty one.
struct ReplyCase {
    const char* name;
    const char* kind;
    int status;
    const char* body;
    const char* expected;  // the failure text; nullptr: starts with the transport's error and a space
    friend std::ostream& operator<<(std::ostream& o, const ReplyCase& c) { return o << c.name; }
};

class AwardReplyTest : public AwardsTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(AwardReplyTest, EndsInOneFailure) {
    LoadUser();
    const ReplyCase& c = GetParam();
    Services().AddFault(AwardPath(), c.kind, c.status, 1, 0,
                        c.body ? std::optional<std::string>(c.body) : std::nullopt);
    Answers award;
    Z().AwardZindles(5, award.TextSuccess(), award.Failure());
    ExpectOneAnswer(award);
    EXPECT_EQ(award.failures, 1);
    if (c.expected) {
        EXPECT_EQ(award.error, c.expected);
    } else {
        // No HTTP answer: the transport's text and an empty body.
        EXPECT_EQ(award.error.back(), ' ') << award.error;
    }
}

// A successful status is not enough: the reply must be an object with txId as text, so {"txId":5}
// ends as "Unknown error". An error status keeps its body: 503 with {"message":"down"} gives "503
// Service Unavailable " followed by that body.
INSTANTIATE_TEST_SUITE_P(
    Replies, AwardReplyTest,
    ::testing::Values(ReplyCase{"NoTxId", "status", 200, R"({"ok":true})", "Unknown error"},
                      ReplyCase{"TxIdNotText", "status", 200, R"({"txId":5})", "Unknown error"},
                      ReplyCase{"NotAnObject", "status", 200, R"(["0xabc"])", "Unknown error"},
                      ReplyCase{"Malformed", "malformed", 0, nullptr, "Unknown error"},
                      ReplyCase{"Dropped", "drop", 0, nullptr, nullptr},
                      ReplyCase{"ServerError", "status", 503, R"({"message":"down"})",
                                "503 Service Unavailable {\"message\":\"down\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
