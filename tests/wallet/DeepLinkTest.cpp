// Deep-link processing and the pending list, without the service.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/SecretStore.h"
#include "engine/Settings.h"
#include "wallet/LaunchUrl.h"
#include "wallet/TransferAPIRequest.h"
#include "wallet/Zindles.h"
#include "wallet/ZindlesSession.h"
#include "wallet/support/WalletFixture.h"

using namespace ZindlesSDK;

namespace {

class DeepLinkTest : public wallettest::WalletFixture {
protected:
    void SetUp() override {
        WalletFixture::SetUp();
        CreateClient();
    }
    std::shared_ptr<TransferAPIRequest> Pending(const std::string& id, wallettest::Answers& answers) {
        auto r = std::make_shared<TransferAPIRequest>(10, answers.TextSuccess(), answers.Failure());
        r->requestId = id;
        Z().AddOrSwapAPITransferRequest(r);
        return r;
    }
    static constexpr const char* kLink = "com.velloran.bastrow://cb";
};

TEST_F(DeepLinkTest, AddOrSwapReplacesTheEntryWithTheSameIdAndAppendsOthers) {
    wallettest::Answers a;
    auto r1 = Pending("r1", a);
    auto r2 = Pending("r2", a);
    auto again = std::make_shared<TransferAPIRequest>(20, nullptr, nullptr);
    again->requestId = "r1";
    Z().AddOrSwapAPITransferRequest(again);
    ASSERT_EQ(Z().currentTransferAPIRequests.size(), 2u);
    EXPECT_EQ(Z().currentTransferAPIRequests[0], again);
    EXPECT_EQ(Z().currentTransferAPIRequests[1], r2);
    // Ids compare exactly.
    auto upper = std::make_shared<TransferAPIRequest>(20, nullptr, nullptr);
    upper->requestId = "R2";
    Z().AddOrSwapAPITransferRequest(upper);
    EXPECT_EQ(Z().currentTransferAPIRequests.size(), 3u);
    // The same record created again keeps one entry.
    again->requestId = "r9";
    Z().AddOrSwapAPITransferRequest(again);
    EXPECT_EQ(Z().currentTransferAPIRequests.size(), 3u);
}

TEST_F(DeepLinkTest, ATransferResultWithTxIdSucceedsAndLeavesTheList) {
    wallettest::Answers a;
    auto r = Pending("r1", a);
    Z().DeepLink(std::string(kLink) + "?requestId=r1&txId=0xhash", false);
    EXPECT_EQ(a.successes, 1);
    EXPECT_EQ(a.value, "0xhash");
    EXPECT_EQ(r->txId, "0xhash");
    EXPECT_TRUE(Z().currentTransferAPIRequests.empty());
}

TEST_F(DeepLinkTest, ATransferResultWithErrorFailsWithItsText) {
    wallettest::Answers a;
    Pending("r1", a);
    Z().DeepLink(std::string(kLink) + "?requestId=r1&error=Not%20enough%20Zindles", false);
    EXPECT_EQ(a.failures, 1);
    EXPECT_EQ(a.error, "Not enough Zindles");
    EXPECT_TRUE(Z().currentTransferAPIRequests.empty());
}

TEST_F(DeepLinkTest, AResultWithNeitherOutcomeFails) {
    wallettest::Answers a;
    Pending("r1", a);
    Z().DeepLink(std::string(kLink) + "?requestId=r1", false);
    EXPECT_EQ(a.failures, 1);
    EXPECT_EQ(a.successes, 0);
}

TEST_F(DeepLinkTest, AnUnknownIdChangesNothing) {
    wallettest::Answers a;
    Pending("r1", a);
    Z().DeepLink(std::string(kLink) + "?requestId=other&txId=t", false);
    EXPECT_EQ(a.Total(), 0);
    EXPECT_EQ(Z().currentTransferAPIRequests.size(), 1u);
    EXPECT_TRUE(log.Contains("Transfer id is invalid: other"));
}

TEST_F(DeepLinkTest, CancelTellsTheFirstWaitingTransferOnlyAndKeepsBoth) {
    wallettest::Answers first, second;
    Pending("r1", first);
    Pending("r2", second);
    Z().DeepLink(std::string(kLink) + "?cancel=true", false);
    EXPECT_EQ(first.failures, 1);
    EXPECT_EQ(first.error, "User canceled");
    EXPECT_EQ(second.Total(), 0);
    EXPECT_EQ(Z().currentTransferAPIRequests.size(), 2u);
    // The first has had its answer; the next cancel is the second's.
    Z().DeepLink(std::string(kLink) + "?cancel=true", false);
    EXPECT_EQ(first.Total(), 1);
    EXPECT_EQ(second.failures, 1);
    // Nobody left waiting: nothing happens.
    Z().DeepLink(std::string(kLink) + "?cancel=true", false);
    EXPECT_EQ(first.Total() + second.Total(), 2);
}

TEST_F(DeepLinkTest, OnlyCancelTrueCancels) {
    wallettest::Answers a;
    Pending("r1", a);
    Z().DeepLink(std::string(kLink) + "?cancel=TRUE", false);
    Z().DeepLink(std::string(kLink) + "?other=1", false);
    Z().DeepLink("", false);
    Z().DeepLinkWebGL({});
    EXPECT_EQ(a.Total(), 0);
}

TEST_F(DeepLinkTest, ACodeWinsOverATransferResult) {
    wallettest::Answers a;
    Pending("r1", a);
    Z().session = std::make_unique<ZindlesSession>();
    Z().DeepLink(std::string(kLink) + "?code=the-code-1234&requestId=r1&txId=t", false);
    EXPECT_EQ(a.Total(), 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Path(), "/oauth/token");
    EXPECT_NE(sent[0].body->find("\"code\":\"the-code-1234\""), std::string::npos);
    Settle();
}

TEST_F(DeepLinkTest, ParsedParametersAreProcessedTheSameWay) {
    wallettest::Answers a;
    Pending("r1", a);
    Z().DeepLinkWebGL({{"requestId", "r1"}, {"txId", "0xhash"}});
    EXPECT_EQ(a.successes, 1);
}

TEST_F(DeepLinkTest, ACodeWithoutAnAuthorizationUnderWayIsIgnored) {
    Z().DeepLink(std::string(kLink) + "?code=the-code-1234", false);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(log.Contains("no authorization is under way"));
}

TEST_F(DeepLinkTest, TheExternalBrowserPathReadsAndDeletesTheLaunchUrl) {
    wallettest::Answers a;
    Pending("r1", a);
    // Nothing stored: nothing happens.
    Z().DeepLink("ignored", true);
    EXPECT_EQ(a.Total(), 0);

    LaunchUrl::Store(std::string(kLink) + "/path?requestId=r1&txId=0xhash");
    EXPECT_EQ(engine::SecretStore::Get("UrlScheme"), "com.velloran.bastrow");
    EXPECT_EQ(engine::SecretStore::Get("UrlHost"), "cb");
    EXPECT_EQ(engine::SecretStore::Get("UrlPath"), "/path");
    EXPECT_EQ(engine::SecretStore::Get("UrlQuery"), "requestId=r1&txId=0xhash");
    // The launch URL can carry a code: never in the plain settings.
    EXPECT_FALSE(engine::Settings::HasKey("UrlStr"));

    Z().DeepLink(std::string(kLink) + "?requestId=other", true);
    EXPECT_EQ(a.successes, 1);
    for (auto key : {"UrlStr", "UrlScheme", "UrlHost", "UrlPath", "UrlQuery"})
        EXPECT_EQ(engine::SecretStore::Get(key), "") << key;
}

TEST_F(DeepLinkTest, RegainingFocusProcessesAStoredLaunchUrl) {
    wallettest::Answers a;
    Pending("r1", a);
    engine::Application::SetFocused(false);
    LaunchUrl::Store(std::string(kLink) + "?requestId=r1&txId=0xhash");
    EXPECT_EQ(a.Total(), 0);
    engine::Application::SetFocused(true);
    EXPECT_EQ(a.successes, 1);
    EXPECT_EQ(LaunchUrl::Stored(), "");
    // Losing and regaining focus with nothing stored does nothing.
    engine::Application::SetFocused(false);
    engine::Application::SetFocused(true);
    EXPECT_EQ(a.Total(), 1);
}

TEST_F(DeepLinkTest, DeauthorizeEmptiesEverything) {
    wallettest::Answers a;
    auto held = Pending("r1", a);
    int starts = 0;
    Zindles::OnAuthorizationStart.SubscribeUntilCleared([&] { ++starts; });
    Z().session = std::make_unique<ZindlesSession>();
    Z().session->SetRefreshToken("refresh-token-1");
    Z().SetCurrentUser(std::make_shared<User>());
    Z().OnAuthorizationSuccess = [] {};
    Z().Deauthorize();
    EXPECT_FALSE(Z().IsAuthorized());
    EXPECT_EQ(Z().session, nullptr);
    EXPECT_EQ(Z().CurrentUser(), nullptr);
    EXPECT_TRUE(Z().currentTransferAPIRequests.empty());
    EXPECT_FALSE(Zindles::OnAuthorizationStart.HasSubscribers());
    EXPECT_FALSE(Z().OnAuthorizationSuccess);
    EXPECT_FALSE(Z().OnAuthorizationFailed);
    EXPECT_FALSE(ZindlesSession().IsAuthorized());
    EXPECT_TRUE(log.Contains("Zindles user deauthorized"));
    // A result for a request no longer in the list reaches nobody.
    Z().DeepLink(std::string(kLink) + "?requestId=r1&txId=t", false);
    EXPECT_EQ(a.Total(), 0);
    EXPECT_EQ(held->txId, "");
}

}  // namespace
