// Replies with one member nested 100,000 levels deep (about 200 KB): each flow ends in one
// answer, as for any reply the client cannot use, and nothing is stored from it.
#include <gtest/gtest.h>

#include "engine/Configuration.h"
#include "wallet/Constants.h"
#include "wallet/ZindlesInit.h"
#include "wallet/support/WalletFixture.h"

using namespace ZindlesSDK;
using wallettest::Answers;

namespace {

// The braces and the comma are added here, so head must hold at least one member and no braces of
// its own: "id":"r1" becomes {"id":"r1","deep":[[...]]}. The brackets match, so the reply is
// well-formed JSON and only its depth sets it apart.
std::string DeepReply(const std::string& head) {
    const int levels = 100000;
    return "{" + head + R"(,"deep":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

class DeepRepliesTest : public wallettest::WalletFixture {
protected:
    void SetUp() override {
        WalletFixture::SetUp();
        UseServices();
    }
    void Start(bool autoApproval) {
        // Written before CreateClient so that the setting is in place when the client is built.
        engine::Configuration::Set("wallet.use_autoapproval", autoApproval ? "true" : "false");
        CreateClient();
    }
    void Pay(Answers& a) {
        Z().CreateTransfer(
            std::make_shared<TransferAPIRequest>(10, "Extra Life", a.TextSuccess(), a.Failure()));
    }
};

TEST_F(DeepRepliesTest, ANewGuestReplyIsAFailedSignIn) {
    Start(false);
    // Status 200 and both tokens ahead of the nested member leave the depth as the only reason to
    // fail.
    Services().AddFault("/v1/new-guest", "status", 200, 1, 0,
                        DeepReply(R"("access_token":"g1","firebase_token":"f1")"));
    Answers answers;
    Z().AuthorizeGuest(answers.Success(), answers.Failure());
    ExpectOneAnswer(answers);
    EXPECT_EQ(answers.failures, 1);
    EXPECT_FALSE(answers.error.empty());
    // The token g1 stands before the deep part, so an empty value shows that nothing was kept from
    // a half-read reply.
    EXPECT_EQ(Stored(Constants::GUEST_TOKEN_KEY), "");
}

TEST_F(DeepRepliesTest, ACreateReplyFailsThePaymentWithoutAPage) {
    Start(false);
    SignInAsGuest();
    Services().AddFault("/v1/requests", "status", 200, 1, 0, DeepReply(R"("id":"r1","tokens":10)"));
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.failures, 1);
    EXPECT_FALSE(paid.error.empty());
    EXPECT_TRUE(pagesOpened.empty());
}

TEST_F(DeepRepliesTest, AnApprovalRefusalBodyCarriesNoMessage) {
    Start(true);
    SignInAsGuest();
    Services().AddFault("/v1/requests/*/autoApprove", "status", 400, 1, 0,
                        DeepReply(R"("message":"Not enough Zindles")"));
    // Should the client go on to the payment page, it is approved there, so the payment can still
    // end in its one answer; other URLs are left alone.
    onPage = [this](const std::string& url) -> std::optional<std::string> {
        if (url.find("/requests/") == std::string::npos) return std::nullopt;
        return Browser().OnTransferPage(url, "approve");
    };
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    // The message is not read from a body the client cannot use.
    EXPECT_NE(paid.error, "Not enough Zindles");
}

}  // namespace
