// Transfers, user-approved and auto-approved, with every fallback, against the local services.
#include <gtest/gtest.h>

#include "engine/Configuration.h"
#include "wallet/Error.h"
#include "wallet/URIParser.h"
#include "wallet/ZindlesInit.h"
#include "wallet/ZindlesWebView.h"
#include "wallet/support/WalletFixture.h"
#include "webview/HeadlessWebView.h"

using namespace ZindlesSDK;
using wallettest::Answers;
using wallettest::DevServices;

namespace {

// SetUp stops short of creating the client, because the approval mode has to be chosen first. Each
// test therefore makes its client with Start, or by hand, before it uses Z().
class TransfersTest : public wallettest::WalletFixture {
protected:
    void SetUp() override {
        WalletFixture::SetUp();
        UseServices();
    }
    void Start(bool autoApproval) {
        // Written before the client is created, so that the client starts in this mode.
        engine::Configuration::Set("wallet.use_autoapproval", autoApproval ? "true" : "false");
        CreateClient();
    }
    // Returns while the transfer is still under way; the callbacks write into the given Answers
    // later, so it has to outlive the transfer. The returned record is how a test reads requestId
    // and txId once they are filled in.
    std::shared_ptr<TransferAPIRequest> Pay(Answers& a, int tokens = 100,
                                            std::string description = "Extra Life") {
        auto r = std::make_shared<TransferAPIRequest>(tokens, std::move(description), a.TextSuccess(),
                                                      a.Failure());
        Z().CreateTransfer(r);
        return r;
    }
    // The user on the approval page: approve, decline or cancel.
    void OnApprovalPage(const std::string& action, const std::string& email = "") {
        // The action and email are copied into the handler, since it runs when a page opens, long
        // after this call has returned. Addresses without "/requests/" get nullopt, which means no
        // redirect, so the handler answers transfer pages only.
        onPage = [this, action, email](const std::string& url) -> std::optional<std::string> {
            if (url.find("/requests/") == std::string::npos) return std::nullopt;
            return Browser().OnTransferPage(url, action, email);
        };
    }
    // Matches the service's accounts against the signed-in user's id. Without a loaded user the
    // result is empty, which is why tests call LoadUser before asking for it.
    std::string MyAddress() {
        for (auto& a : Services().Accounts())
            if (Z().CurrentUser() && a["userId"] == Z().CurrentUser()->userId) return a["address"];
        return {};
    }
    // An unknown address gives -1, a value no expected balance has, so a missing account cannot
    // pass for an empty one.
    long long Zindles(const std::string& address) {
        for (auto& a : Services().Accounts())
            if (a["address"] == address) return std::stoll(a["zindles"]);
        return -1;
    }
    std::string AppId() { return Services().Config("wallet.app_id"); }
    std::string GameAddress() { return Services().Config("wallet.game_address"); }
};

TEST_F(TransfersTest, AGuestApprovesOnThePageAndTheZindlesMove) {
    Start(false);
    SignInAsGuest();
    LoadUser();
    const std::string mine = MyAddress();
    // The game's balance is noted beforehand and compared by difference, while the guest's is
    // compared outright: a new guest holds 500, so paying 100 leaves 400.
    const long long game = Zindles(GameAddress());
    OnApprovalPage("approve");
    Answers paid;
    auto request = Pay(paid);
    // No callback may run inside CreateTransfer itself; the answer comes from a later frame, which
    // ExpectOneAnswer waits for.
    EXPECT_EQ(paid.Total(), 0);
    ExpectOneAnswer(paid);
    ASSERT_EQ(paid.successes, 1) << paid.error;
    EXPECT_FALSE(paid.value.empty());
    EXPECT_EQ(request->txId, paid.value);
    EXPECT_TRUE(Z().currentTransferAPIRequests.empty());
    EXPECT_EQ(Zindles(mine), 400);
    EXPECT_EQ(Zindles(GameAddress()), game + 100);

    auto created = SentTo("/v1/requests");
    ASSERT_EQ(created.size(), 1u);
    // Compared as text, so the order of the keys counts as well as their values.
    EXPECT_EQ(*created[0].body,
              "{\"tokens\":100,\"description\":\"Extra Life\",\"app_id\":\"" + AppId() + "\"}");
    EXPECT_EQ(created[0].headers.at("Authorization"), "Bearer " + Z().session->AccessToken());
    ASSERT_EQ(pagesOpened.size(), 1u);
    // The part that the opened address and the log line have in common. For a guest the firebase
    // token follows at its end.
    const std::string page = Services().BaseUrl() + "/requests/" + request->requestId +
                             "?inline=true&redirect_uri=com.Velloran.Bastrow://";
    EXPECT_EQ(pagesOpened[0], page + "&firebase_token=" + Z().session->GuestFirebaseToken());
    EXPECT_TRUE(log.Contains("Transfer authorization url: " + page));
    EXPECT_TRUE(log.Contains("request id is: " + request->requestId));
}

TEST_F(TransfersTest, AnEmptyDescriptionIsLeftOut) {
    Start(false);
    SignInAsGuest();
    Answers paid;
    OnApprovalPage("approve");
    Pay(paid, 5, "");
    ExpectOneAnswer(paid);
    EXPECT_EQ(*SentTo("/v1/requests")[0].body, "{\"tokens\":5,\"app_id\":\"" + AppId() + "\"}");
}

TEST_F(TransfersTest, AUserSignsInOnThePageAndApproves) {
    Start(false);
    SignInAsUser(DevServices::kAda);
    // The page is given the email because this user's address carries no firebase token, so the
    // sign-in has to happen on the page itself.
    OnApprovalPage("approve", DevServices::kAda);
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.successes, 1) << paid.error;
    EXPECT_EQ(pagesOpened[0].find("firebase_token"), std::string::npos);
}

TEST_F(TransfersTest, DecliningReportsTheServicesError) {
    Start(false);
    SignInAsGuest();
    OnApprovalPage("decline");
    Answers paid;
    auto request = Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.failures, 1);
    EXPECT_FALSE(paid.error.empty());
    EXPECT_EQ(Services().Request(request->requestId)["status"], "declined");
    // A decline settles the transfer just as an approval does, so its entry leaves the list.
    EXPECT_TRUE(Z().currentTransferAPIRequests.empty());
}

TEST_F(TransfersTest, CancellingOnThePageReportsUserCanceledAndKeepsTheRequest) {
    Start(false);
    SignInAsGuest();
    OnApprovalPage("cancel");
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.error, "User canceled");
    // Unlike approving or declining, cancelling reports a failure but leaves the entry in the
    // list.
    EXPECT_EQ(Z().currentTransferAPIRequests.size(), 1u);
}

TEST_F(TransfersTest, ClosingThePageReportsUserCanceled) {
    Start(false);
    SignInAsGuest();
    Answers paid;
    Pay(paid);
    // No page handler is set, so the page stays open until the test closes it. Waiting for it
    // matters, because before that there is no view to close.
    ASSERT_TRUE(RunUntil([&] { return !pagesOpened.empty(); }));
    LiveViews().front()->RequestClose();
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.error, "User canceled");
    // OnCancelled is shared by all pages, so a handler left behind here would also hear the close
    // of a later, unrelated page.
    EXPECT_FALSE(ZindlesWebView::OnCancelled.HasSubscribers());
}

TEST_F(TransfersTest, OneCloseCancelsEveryOpenTransferInOrder) {
    Start(false);
    SignInAsGuest();
    std::vector<std::string> order;
    auto first = std::make_shared<TransferAPIRequest>(
        1, nullptr, [&](const std::string& e) { order.push_back("first: " + e); });
    auto second = std::make_shared<TransferAPIRequest>(
        2, nullptr, [&](const std::string& e) { order.push_back("second: " + e); });
    Z().CreateTransfer(first);
    // The first page has to be open before the second transfer is created; this fixes the order in
    // which the two are cancelled.
    ASSERT_TRUE(RunUntil([&] { return pagesOpened.size() == 1; }));
    Z().CreateTransfer(second);
    ASSERT_TRUE(RunUntil([&] { return pagesOpened.size() == 2; }));
    // Only the newest view is closed, yet both transfers have to fail, since each listens to the
    // same OnCancelled.
    LiveViews().back()->RequestClose();
    // Each first finds out that its Zindles did not move.
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first: User canceled", "second: User canceled"}));
    // Further frames run here to show that neither transfer is answered a second time.
    Settle();
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(TransfersTest, APageClosedAfterItsApprovalWasTakenCountsThePayment) {
    Start(false);
    SignInAsGuest();
    LoadUser();
    const std::string mine = MyAddress();
    // The user approves; the service charges; the page's answer is lost on the way back.
    onPage = [this](const std::string& url) -> std::optional<std::string> {
        if (url.find("/requests/") == std::string::npos) return std::nullopt;
        Browser().OnTransferPage(url, "approve");
        return std::nullopt;
    };
    Answers paid;
    Pay(paid);
    ASSERT_TRUE(RunUntil([&] { return !pagesOpened.empty(); }));
    // The charge has to be through before the page closes, otherwise the close would be an
    // ordinary cancel. The client itself hears only of the close and has to find out about the
    // payment before it answers.
    ASSERT_TRUE(RunUntil([&] { return Zindles(mine) == 400; }));
    LiveViews().front()->RequestClose();
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.successes, 1) << paid.error;
    // Still 400 and not 300: finding out about the payment must not charge a second time.
    EXPECT_EQ(Zindles(mine), 400);
    EXPECT_TRUE(Z().currentTransferAPIRequests.empty());
}

TEST_F(TransfersTest, ASettledTransferHearsNothingMoreFromALaterClose) {
    Start(false);
    SignInAsGuest();
    OnApprovalPage("approve");
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    ASSERT_EQ(paid.successes, 1);
    // Its cancel handler is still there; closing some later page must not fail it.
    onPage = nullptr;
    Z().Authorize(nullptr, nullptr);
    ZindlesWebView::OpenURL(Services().BaseUrl() + "/");
    ASSERT_TRUE(RunUntil([&] { return !LiveViews().empty(); }));
    LiveViews().front()->RequestClose();
    Settle();
    EXPECT_EQ(paid.Total(), 1);
    EXPECT_EQ(paid.failures, 0);
    // The close also removes the settled transfer's handler, although that handler had nothing to
    // report.
    EXPECT_FALSE(ZindlesWebView::OnCancelled.HasSubscribers());
}

TEST_F(TransfersTest, ARecordIsOneTransferAtATimeAndCanBeUsedAgain) {
    Start(false);
    SignInAsGuest();
    OnApprovalPage("approve");
    Answers paid;
    auto request = Pay(paid);
    // Handed over again while under way: refused, the first one answers.
    Z().CreateTransfer(request);
    ExpectOneAnswer(paid);
    ASSERT_EQ(paid.successes, 1);
    // The second hand-over sent nothing, and its refusal went to the log instead of the failure
    // callback; otherwise the single answer expected above would have been two.
    EXPECT_EQ(SentTo("/v1/requests").size(), 1u);
    EXPECT_TRUE(log.Contains("already under way"));

    // Again, after its answer: a second payment, which this time the user closes. The first
    // payment's cancel handler is still there and must not answer for the second.
    onPage = nullptr;
    Z().CreateTransfer(request);
    ASSERT_TRUE(RunUntil([&] { return pagesOpened.size() == 2; }));
    LiveViews().back()->RequestClose();
    Settle();
    // The counts cover both rounds: the success is the first payment's, the failure the second's.
    EXPECT_EQ(paid.successes, 1);
    EXPECT_EQ(paid.failures, 1);
    EXPECT_EQ(paid.error, "User canceled");
}

TEST_F(TransfersTest, A401IsRefreshedOnceThenTheTransferGoesOn) {
    Start(false);
    SignInAsUser(DevServices::kAda);
    Z().Authorize(nullptr, nullptr);  // the stored user, no access token yet
    // The sign-in's own requests are dropped, so the paths below begin with the transfer.
    sent.clear();
    OnApprovalPage("approve", DevServices::kAda);
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.successes, 1) << paid.error;
    std::vector<std::string> paths;
    for (auto& r : sent) paths.push_back(r.Path());
    // Then the balance before the page opens (the user's account is loaded for it).
    ASSERT_EQ(paths.size(), 6u);
    // Without an access token the first create gets a 401, the refresh follows, and the create is
    // sent again. The calls at positions 3 and 4 are only counted; the last one is checked by its
    // address.
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 3),
              (std::vector<std::string>{"/v1/requests", "/v1/oauth/token", "/v1/requests"}));
    EXPECT_EQ(paths[5], "/v1/accounts/" + Z().CurrentUser()->accounts.front()->address + "/balance");
}

TEST_F(TransfersTest, A401WhoseRefreshFailsReportsTheRefreshsText) {
    Start(false);
    // An empty session in place of the guest's has nothing to refresh with. The refresh's text is
    // reported as it is, without the "Creating transfer failed" that other create failures get in
    // front.
    Z().session = std::make_unique<ZindlesSession>();
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.error, "Missing refresh token");
}

TEST_F(TransfersTest, OtherCreateFailuresAreReportedAsCreatingTransferFailed) {
    Start(false);
    SignInAsGuest();
    Services().AddFault("/v1/requests", "status", 500);
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.error, "Creating transfer failed: 500 Internal Server Error");
    EXPECT_TRUE(pagesOpened.empty());
}

TEST_F(TransfersTest, WithoutASessionTheTransferFailsOnALaterFrame) {
    // Both modes run on one client: it is created in the first round only, so the second round has
    // to switch the flag on ZindlesInit directly, as the changed setting alone comes after the
    // client was made.
    for (bool autoApproval : {false, true}) {
        engine::Configuration::Set("wallet.use_autoapproval", autoApproval ? "true" : "false");
        if (!Zindles::Instance) CreateClient();
        ZindlesInit::Instance->useAutoapproval = autoApproval;
        Answers paid;
        Pay(paid);
        EXPECT_EQ(paid.Total(), 0);
        ExpectOneAnswer(paid);
        EXPECT_EQ(paid.error, "Creating transfer failed: " + std::string(Error::NO_SESSION_ERROR));
    }
    // The missing session is noticed before anything goes out, in both modes.
    EXPECT_TRUE(sent.empty());
}

TEST_F(TransfersTest, SigningOutWhileThePageIsOpenFailsTheTransferOnce) {
    Start(false);
    SignInAsGuest();
    Answers paid;
    Pay(paid);
    ASSERT_TRUE(RunUntil([&] { return !pagesOpened.empty(); }));
    // Signing out fails the open transfer with its own text, but on a later frame, so nothing has
    // been answered when Deauthorize returns.
    Z().Deauthorize();
    EXPECT_EQ(paid.Total(), 0);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.error, Error::DEAUTHORIZED_ERROR);
    // The page outlives the sign-out. Closing it now must not add "User canceled" to the failure
    // already reported.
    LiveViews().front()->RequestClose();
    EXPECT_EQ(paid.Total(), 1);
}

TEST_F(TransfersTest, ACreateReplyAfterSigningOutFailsTheTransfer) {
    Start(false);
    SignInAsGuest();
    // The held-back reply leaves time to sign out after the request has been sent and before its
    // answer arrives. That answer must then neither open a page nor count as a created request.
    Services().AddFault("/v1/requests", "delay", 0, 1, 300);
    Answers paid;
    Pay(paid);
    ASSERT_TRUE(RunUntil([&] { return !SentTo("/v1/requests").empty(); }));
    Z().Deauthorize();
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.error, Error::DEAUTHORIZED_ERROR);
    EXPECT_TRUE(pagesOpened.empty());
}

// The approval is sent with the server token instead of the user's access token, and its body
// names the client, the user and the paying address. After success the entry stays in the list,
// where an approval on the page would have removed it.
TEST_F(TransfersTest, AutoApprovalPaysWithTheServerTokenAndKeepsTheRequestListed) {
    Start(true);
    SignInAsGuest();
    LoadUser();
    const std::string mine = MyAddress();
    Answers paid;
    auto request = Pay(paid);
    ExpectOneAnswer(paid);
    ASSERT_EQ(paid.successes, 1) << paid.error;
    EXPECT_EQ(request->txId, paid.value);
    EXPECT_TRUE(pagesOpened.empty());
    EXPECT_EQ(Z().currentTransferAPIRequests.size(), 1u);
    EXPECT_EQ(Zindles(mine), 400);
    auto approvals = SentTo("/v1/requests/" + request->requestId + "/autoApprove");
    ASSERT_EQ(approvals.size(), 1u);
    EXPECT_EQ(approvals[0].headers.at("Authorization"), "Bearer " + Services().Config("wallet.server_token"));
    EXPECT_EQ(*approvals[0].body, "{\"clientId\":\"" + AppId() + "\",\"userId\":\"" +
                                      Z().CurrentUser()->userId + "\",\"address\":\"" + mine + "\"}");
    EXPECT_TRUE(log.Contains("Autoapproved request txId is: " + paid.value));
}

TEST_F(TransfersTest, AutoApprovalRefreshesAMissingTokenFirstAndLoadsTheAccounts) {
    Start(true);
    SignInAsUser(DevServices::kAda);
    Z().Authorize(nullptr, nullptr);
    sent.clear();
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.successes, 1) << paid.error;
    std::vector<std::string> paths;
    for (auto& r : sent) paths.push_back(r.Path());
    // In this mode the refresh comes before the first create, where the user-approved transfer
    // waits for a 401. The user and accounts are loaded next, because the approval has to name an
    // address. The fifth call is counted but not checked by path.
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(paths[0], "/v1/oauth/token");
    EXPECT_EQ(paths[1], "/v1/requests");
    EXPECT_EQ(paths[2], "/v1/me");
    EXPECT_EQ(paths[3], "/v1/accounts");
}

struct FallbackCase {
    const char* name;
    int status;
    const char* body;  // nullptr: the service's own error body
    friend std::ostream& operator<<(std::ostream& o, const FallbackCase& c) { return o << c.name; }
};

// Inherits the helpers of TransfersTest. The TEST_F tests above belong to their own suite and are
// not repeated for each case.
class AutoApprovalFallbackTest : public TransfersTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(AutoApprovalFallbackTest, ARefusalWithoutAMessageAsksTheUser) {
    Start(true);
    SignInAsGuest();
    // The id is not known before the transfer starts, so the path has a wildcard in its place. The
    // body is wrapped only when there is one, since a std::string must not be built from a null
    // pointer.
    Services().AddFault("/v1/requests/*/autoApprove", "status", GetParam().status, 1, 0,
                        GetParam().body ? std::optional<std::string>(GetParam().body) : std::nullopt);
    OnApprovalPage("approve");
    Answers paid;
    auto request = Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.successes, 1) << paid.error;
    // A new request was created and approved on its page.
    EXPECT_EQ(SentTo("/v1/requests").size(), 2u);
    ASSERT_EQ(pagesOpened.size(), 1u);
    // The record now carries the second request's id, so the page that opened belongs to the new
    // request and not to the refused one.
    EXPECT_NE(pagesOpened[0].find("/requests/" + request->requestId + "?"), std::string::npos);
    // One entry for the record, swapped for the new id, then settled by the page's redirect.
    EXPECT_TRUE(Z().currentTransferAPIRequests.empty());
}

// A 403 falls back with the service's own body. A 400 does so only when no message can be read
// from it, be it JSON without one or no JSON at all; a 400 with a message ends the transfer, as
// ARefusalWithAMessageReportsIt shows.
INSTANTIATE_TEST_SUITE_P(Refusals, AutoApprovalFallbackTest,
                         ::testing::Values(FallbackCase{"Forbidden", 403, nullptr},
                                           FallbackCase{"BadRequestWithoutMessage", 400,
                                                        R"({"error":"refused"})"},
                                           FallbackCase{"BadRequestNotJson", 400, "not json"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Answers that leave open whether the Zindles moved: the same approval is asked again (the
// request's id makes it one payment), never a new request or a page.
struct UnclearCase {
    const char* name;
    const char* kind;
    // Used by the "status" kind; the other kinds, "malformed" and "drop", leave it at 0.
    int status;
    friend std::ostream& operator<<(std::ostream& o, const UnclearCase& c) { return o << c.name; }
};

class UnclearApprovalTest : public TransfersTest, public ::testing::WithParamInterface<UnclearCase> {};

TEST_P(UnclearApprovalTest, IsFoundOutByAskingForTheSameApprovalAgain) {
    Start(true);
    SignInAsGuest();
    LoadUser();
    const std::string mine = MyAddress();
    // The fault strikes once, so the first approval gets the unclear answer and the second the
    // real one. That makes two approval calls for one request and a single charge, 500 to 400.
    Services().AddFault("/v1/requests/*/autoApprove", GetParam().kind, GetParam().status, 1);
    Answers paid;
    auto request = Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.successes, 1) << paid.error;
    EXPECT_EQ(Zindles(mine), 400);
    EXPECT_EQ(SentTo("/v1/requests").size(), 1u);
    EXPECT_EQ(SentTo("/v1/requests/" + request->requestId + "/autoApprove").size(), 2u);
    EXPECT_TRUE(pagesOpened.empty());
}

TEST_P(UnclearApprovalTest, NeverFoundOutFailsWithoutAPageOrASecondRequest) {
    Start(true);
    SignInAsGuest();
    LoadUser();
    const std::string mine = MyAddress();
    // Ten faults outlast the client's patience: it asks once and three times more, then gives up,
    // which makes the four calls counted below. The balance stays at 500, since no approval got
    // through.
    Services().AddFault("/v1/requests/*/autoApprove", GetParam().kind, GetParam().status, 10);
    Answers paid;
    auto request = Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.failures, 1);
    EXPECT_FALSE(paid.error.empty());
    EXPECT_EQ(Zindles(mine), 500);
    EXPECT_EQ(SentTo("/v1/requests").size(), 1u);
    EXPECT_EQ(SentTo("/v1/requests/" + request->requestId + "/autoApprove").size(), 4u);
    EXPECT_TRUE(pagesOpened.empty());
}

// 401 and 409 stand here beside the server errors: neither leads to the approval page as a 403
// does, nor does the 401 end the transfer at once.
INSTANTIATE_TEST_SUITE_P(
    Answers, UnclearApprovalTest,
    ::testing::Values(UnclearCase{"ServerError", "status", 500}, UnclearCase{"BadGateway", "status", 502},
                      UnclearCase{"Unauthorized", "status", 401}, UnclearCase{"Conflict", "status", 409},
                      UnclearCase{"Unreadable", "malformed", 0}, UnclearCase{"Dropped", "drop", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransfersTest, ARefusalWithAMessageReportsIt) {
    Start(true);
    SignInAsGuest();
    LoadUser();
    // A balance of 10 cannot cover the default price of 100, so the service itself refuses, with a
    // message. That text is reported without the status code and no page is offered, since asking
    // the user would not help.
    Services().SetBalance(MyAddress(), 10, 0);
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.failures, 1);
    EXPECT_FALSE(paid.error.empty());
    EXPECT_EQ(paid.error.find("400"), std::string::npos) << paid.error;
    EXPECT_TRUE(pagesOpened.empty());
    EXPECT_EQ(SentTo("/v1/requests").size(), 1u);
}

TEST_F(TransfersTest, ACreateFailureFallsBackWithoutARefresh) {
    Start(true);
    SignInAsGuest();
    // The two faults are used up in order: the 500 meets the automatic create, the 401 the create
    // of the fallback. The fallback's error is the one reported, and its 401 starts no refresh,
    // unlike the first create of a user-approved transfer.
    Services().AddFault("/v1/requests", "status", 500, 1);
    Services().AddFault("/v1/requests", "status", 401, 1);
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.error, "Creating transfer failed: 401 Unauthorized");
    EXPECT_EQ(SentTo("/v1/requests").size(), 2u);
    EXPECT_TRUE(SentTo("/v1/oauth/token").empty());
}

TEST_F(TransfersTest, AnApprovalThatKeepsFailingReportsItsError) {
    Start(true);
    SignInAsGuest();
    Services().AddFault("/v1/requests/*/autoApprove", "status", 502, 10);
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    // The bare status line, without "Creating transfer failed", because the request had been
    // created and only its approval failed.
    EXPECT_EQ(paid.error, "502 Bad Gateway");
    EXPECT_EQ(SentTo("/v1/requests").size(), 1u);
}

TEST_F(TransfersTest, AnUnreadableCreateFailsRatherThanMakingASecondRequest) {
    Start(true);
    SignInAsGuest();
    // An unreadable reply leaves open whether the service made the request. So there is no second
    // create here, while a plain 500 does lead to one.
    Services().AddFault("/v1/requests", "malformed", 0, 1);
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.error, "Creating transfer failed: " + std::string(Error::UNREADABLE_REPLY_ERROR));
    EXPECT_EQ(SentTo("/v1/requests").size(), 1u);
    EXPECT_TRUE(pagesOpened.empty());
}

TEST_F(TransfersTest, AutoApprovalWithoutAccountsReportsTheAccountsFailure) {
    Start(true);
    SignInAsGuest();
    // LoadUser is left out, so the transfer has to fetch the accounts itself and runs into this
    // fault. Each layer puts its own text in front, which gives the nested error below.
    Services().AddFault("/v1/me", "status", 500, 2);
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    EXPECT_EQ(paid.error,
              "Getting user accounts failed: Getting user details failed: 500 Internal Server Error");
}

TEST_F(TransfersTest, AnIdFromTheServiceStaysOneSegmentOfThePath) {
    Start(true);
    SignInAsGuest();
    LoadUser();
    // A reply that tries to steer the server token to another endpoint.
    Services().AddFault("/v1/requests", "status", 200, 1, 0,
                        R"({"id":"../accounts/x/transfer?","tokens":1})");
    // The service knows no such request; the client then asks the user.
    OnApprovalPage("approve");
    Answers paid;
    Pay(paid);
    ExpectOneAnswer(paid);
    ASSERT_GE(sent.size(), 2u);
    // Each "/" of the id becomes %2F and the "?" becomes %3F, so "../accounts/x/transfer?" fills
    // the place of one id between "requests" and "autoApprove".
    const std::string expected =
        Services().BaseUrl() + "/v1/requests/..%2Faccounts%2Fx%2Ftransfer%3F/autoApprove";
    bool found = false;
    for (auto& r : sent) found = found || r.url == expected;
    EXPECT_TRUE(found);
    for (auto& r : sent) EXPECT_EQ(r.url.find("/accounts/x/transfer"), std::string::npos) << r.url;
}

}  // namespace
