// Deep-link processing: which links count (only from the page a flow opened, or from the
// external browser when the flow sent its page there), what they do, and the pending list.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/SecretStore.h"
#include "engine/Settings.h"
#include "wallet/Constants.h"
#include "wallet/LaunchUrl.h"
#include "wallet/TransferAPIRequest.h"
#include "wallet/URIParser.h"
#include "wallet/Zindles.h"
#include "wallet/ZindlesSession.h"
#include "wallet/support/WalletFixture.h"
#include "webview/HeadlessWebView.h"

using namespace ZindlesSDK;
using wallettest::Answers;

namespace {

// Checks which deep links the client acts on, judged by where a link comes from as well as by what
// it says. Links reach it from a page a flow opened, through the stored launch URL when focus
// returns, or by direct calls. A code needs a sign-in or sign-up under way, and a transfer result
// needs the approval page of that payment; otherwise the link is logged and changes nothing.
// Payments wait in currentTransferAPIRequests, which the tests compare before and after a link,
// along with callbacks, stored tokens and balances.
constexpr const char* kLink = "com.velloran.bastrow://cb";

// The request id of an approval page's URL (".../requests/<id>?...").
std::string RequestIdOf(const std::string& pageUrl) {
    // The 10 is the length of "/requests/", so ".../requests/ab12?x=1" gives "ab12". Without a
    // question mark the rest of the address is taken. The address must contain "/requests/", which
    // the caller checks first.
    const auto at = pageUrl.find("/requests/") + 10;
    return pageUrl.substr(at, pageUrl.find('?', at) - at);
}

// SetUp is not overridden, so each test picks its own start, Offline or UseGuest, before it
// touches the client.
class DeepLinkTest : public wallettest::WalletFixture {
protected:
    // A client without the services, for what needs no answer from them.
    void Offline() { CreateClient(); }
    // A guest's payment whose approval page answers with the link made from its request id.
    std::shared_ptr<TransferAPIRequest> PayWithPageAnswering(
        Answers& a, std::function<std::optional<std::string>(const std::string& id)> answer) {
        // The answer function is copied into the handler, which stays installed after this call
        // returns. Anything that function captures by reference must live as long as the handler
        // can run.
        onPage = [answer](const std::string& url) -> std::optional<std::string> {
            // Pages other than an approval page are left open without an answer.
            if (url.find("/requests/") == std::string::npos) return std::nullopt;
            return answer(RequestIdOf(url));
        };
        auto r = std::make_shared<TransferAPIRequest>(10, "Extra Life", a.TextSuccess(), a.Failure());
        Z().CreateTransfer(r);
        // Also stops on an early answer, so a payment that fails before its page opens does not
        // wait for one. The request may still be unsettled on return.
        RunUntil([&] { return !pagesOpened.empty() || a.Total() > 0; });
        return r;
    }
    void UseGuest() {
        UseServices();
        CreateClient();
        SignInAsGuest();
    }
    // Gives the guest's balance, or -1 when no user is loaded or no account matches. Call LoadUser
    // first, or two readings of -1 would compare as equal.
    long long GuestZindles() {
        for (auto& a : Services().Accounts())
            if (Z().CurrentUser() && a["userId"] == Z().CurrentUser()->userId)
                return std::stoll(a["zindles"]);
        return -1;
    }
};

TEST_F(DeepLinkTest, AddOrSwapReplacesTheEntryWithTheSameIdAndAppendsOthers) {
    Offline();
    Answers a;
    auto make = [&](const std::string& id) {
        auto r = std::make_shared<TransferAPIRequest>(10, a.TextSuccess(), a.Failure());
        r->requestId = id;
        Z().AddOrSwapAPITransferRequest(r);
        return r;
    };
    make("r1");
    auto r2 = make("r2");
    auto again = std::make_shared<TransferAPIRequest>(20, nullptr, nullptr);
    again->requestId = "r1";
    // A different record with the id "r1" takes over slot 0; the list keeps its size of 2 and r2
    // keeps its place.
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
    // The list holds this same object, so its entry already reads "r9" and matches itself; nothing
    // is appended.
    Z().AddOrSwapAPITransferRequest(again);
    EXPECT_EQ(Z().currentTransferAPIRequests.size(), 3u);
}

// What the payment's own page sends back.
struct ResultCase {
    const char* name;
    const char* query;  // after "requestId=<id>"; "cancel" stands alone
    int successes;
    int failures;
    const char* text;  // the success's txId or the failure's text
    // True for a cancel: that link names no request, so the failure is reported but the entry
    // stays in the list.
    bool staysPending;
    friend std::ostream& operator<<(std::ostream& o, const ResultCase& c) { return o << c.name; }
};

class PageResultTest : public DeepLinkTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(PageResultTest, FromItsOwnPageSettlesThePayment) {
    UseGuest();
    const ResultCase& c = GetParam();
    Answers a;
    auto r = PayWithPageAnswering(a, [&](const std::string& id) -> std::optional<std::string> {
        // A cancel link carries no request id, so it is built apart from the other results.
        if (std::string(c.query) == "cancel") return std::string(kLink) + "?cancel=true";
        return std::string(kLink) + "?requestId=" + id + c.query;
    });
    ExpectOneAnswer(a);
    EXPECT_EQ(a.successes, c.successes);
    EXPECT_EQ(a.failures, c.failures);
    EXPECT_EQ(c.successes ? a.value : a.error, c.text);
    // A result that names the request removes it from the list, whether it brought success or
    // failure.
    EXPECT_EQ(Z().currentTransferAPIRequests.size(), c.staysPending ? 1u : 0u);
    if (c.successes) {
        EXPECT_EQ(r->txId, c.text);
    }
}

// The Error case also shows that the text is unescaped: "Not%20enough%20Zindles" is reported as
// "Not enough Zindles". A link with just the request id still settles the payment, as a failure.
INSTANTIATE_TEST_SUITE_P(
    Results, PageResultTest,
    ::testing::Values(ResultCase{"TxId", "&txId=0xhash", 1, 0, "0xhash", false},
                      ResultCase{"Error", "&error=Not%20enough%20Zindles", 0, 1, "Not enough Zindles", false},
                      ResultCase{"NeitherOutcome", "", 0, 1, "The transfer result has no txId", false},
                      ResultCase{"Cancel", "cancel", 0, 1, "User canceled", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Links nobody asked for, handed to a running game: each is ignored and logged, and changes
// nothing (no request, no callback, no Zindles, no account).
enum class Route { Launch, Direct, ParsedParameters };

// Pairs a query with the route it takes into the client, because the same link must be ignored
// whichever way it arrives.
struct StrayCase {
    const char* name;
    Route route;
    // The link's query; "<id>" becomes the waiting payment's request id.
    const char* query;
    friend std::ostream& operator<<(std::ostream& o, const StrayCase& c) { return o << c.name; }
};

class StrayLinkTest : public DeepLinkTest, public ::testing::WithParamInterface<StrayCase> {
protected:
    // Fills in the waiting payment's id and sends the link along the case's route. With the id
    // "ab12", "requestId=<id>&txId=0xforged" becomes "requestId=ab12&txId=0xforged"; the 4 is the
    // length of the placeholder.
    void Deliver(const StrayCase& c, const std::string& id) {
        std::string query = c.query;
        if (auto at = query.find("<id>"); at != std::string::npos) query.replace(at, 4, id);
        const std::string link = std::string(kLink) + "?" + query;
        switch (c.route) {
            case Route::Launch:
                LaunchUrl::Store(link);
                // Storing the link does nothing by itself; the client reads it when told that
                // focus has returned.
                Z().OnApplicationFocus(true);
                break;
            case Route::Direct:
                Z().DeepLink(link, false);
                break;
            case Route::ParsedParameters:
                Z().DeepLinkWebGL(URIParser::ParseURI(link));
                break;
        }
    }
};

TEST_P(StrayLinkTest, WhileAPaymentPageWaitsChangesNothing) {
    UseGuest();
    // The user must be loaded for the balance below to be a real reading.
    LoadUser();
    const std::string guest = Stored(Constants::GUEST_TOKEN_KEY);
    const long long before = GuestZindles();
    Answers a;
    std::string waiting;
    auto r = PayWithPageAnswering(a, [&](const std::string& id) -> std::optional<std::string> {
        // Keeps the id the page was opened with, so a forged link can name the payment that is
        // really waiting.
        waiting = id;
        return std::nullopt;  // the player has not decided yet
    });
    // An empty id would mean that no approval page opened, and the links below would then name no
    // payment.
    ASSERT_FALSE(waiting.empty());
    sent.clear();
    Deliver(GetParam(), waiting);
    Settle();
    EXPECT_EQ(a.Total(), 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Stored(Constants::GUEST_TOKEN_KEY), guest);
    EXPECT_EQ(Stored(Constants::REFRESH_TOKEN_KEY), "");
    EXPECT_EQ(GuestZindles(), before);
    ASSERT_EQ(Z().currentTransferAPIRequests.size(), 1u);
    // An unknown id is logged with its own message; the other links are logged as ignored.
    EXPECT_TRUE(log.Contains("ignored") || log.Contains("Transfer id is invalid: other"));
    EXPECT_FALSE(r->IsSettled());

    // The payment's own page still settles it, and the Zindles move once.
    const auto views = LiveViews();
    ASSERT_EQ(views.size(), 1u);
    // The real approval comes last, to show that the stray link neither settled nor blocked the
    // payment.
    views[0]->Navigate(Browser().OnTransferPage(pagesOpened.back(), "approve"));
    ExpectOneAnswer(a);
    EXPECT_EQ(a.successes, 1) << a.error;
    // The 10 is the price PayWithPageAnswering asks for; a payment counted twice would give before
    // - 20.
    EXPECT_EQ(GuestZindles(), before - 10);
}

// The forged results carry the waiting payment's true id, so knowing the id must not be enough to
// settle it. "requestId&txId=&code" covers keys without values.
INSTANTIATE_TEST_SUITE_P(
    Links, StrayLinkTest,
    ::testing::Values(
        StrayCase{"CodeWithNoPageWaiting", Route::Launch, "code=stray-code-1234"},
        StrayCase{"CodeHandedOverDirectly", Route::Direct, "code=stray-code-1234"},
        StrayCase{"ForgedResultForThePendingRequest", Route::Launch, "requestId=<id>&txId=0xforged"},
        StrayCase{"ResultFromNoPage", Route::Direct, "requestId=<id>&txId=0xforged"},
        StrayCase{"ParsedResultFromNoPage", Route::ParsedParameters, "requestId=<id>&txId=0xforged"},
        StrayCase{"ErrorForThePendingRequest", Route::Launch, "requestId=<id>&error=nope"},
        StrayCase{"CancelFromNoPage", Route::Launch, "cancel=true"},
        StrayCase{"UnknownRequest", Route::Launch, "requestId=other&txId=0xforged"},
        StrayCase{"Malformed", Route::Launch, "requestId&txId=&code"},
        StrayCase{"NoKnownKey", Route::Direct, "other=1&cancel=TRUE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeepLinkTest, AResultForASettledPaymentChangesNothing) {
    UseGuest();
    LoadUser();
    Answers a;
    std::string paidId;
    PayWithPageAnswering(a, [&](const std::string& id) -> std::optional<std::string> {
        paidId = id;
        // The handler makes this result up and nothing is approved at the service, so the balance
        // is later compared with its own earlier reading, not with a price.
        return std::string(kLink) + "?requestId=" + id + "&txId=0xhash";
    });
    ExpectOneAnswer(a);
    ASSERT_EQ(a.successes, 1);
    const long long after = GuestZindles();
    // A second success and a late error are each sent by both routes; neither may call back again.
    for (const char* query : {"&txId=0xagain", "&error=late"}) {
        LaunchUrl::Store(std::string(kLink) + "?requestId=" + paidId + query);
        Z().OnApplicationFocus(true);
        Z().DeepLink(std::string(kLink) + "?requestId=" + paidId + query, false);
    }
    Settle();
    EXPECT_EQ(a.Total(), 1);
    EXPECT_EQ(GuestZindles(), after);
}

TEST_F(DeepLinkTest, AResultFromAnotherFlowsPageIsIgnored) {
    UseGuest();
    Answers a;
    std::string waiting;
    PayWithPageAnswering(a, [&](const std::string& id) -> std::optional<std::string> {
        waiting = id;
        return std::nullopt;
    });
    ASSERT_FALSE(waiting.empty());
    // The sign-up page (another page of this run) sends the payment's result.
    onPage = [&](const std::string& url) -> std::optional<std::string> {
        if (url.find("/guest?") == std::string::npos) return std::nullopt;
        // The id is right but the page is wrong, which leaves the link's origin as the reason to
        // ignore it.
        return std::string(kLink) + "?requestId=" + waiting + "&txId=0xforged";
    };
    Answers signUp;
    Z().SignUp(signUp.Success(), signUp.Failure());
    Settle();
    EXPECT_EQ(a.Total(), 0);
    // The link carries no code, so it does not finish the sign-up either.
    EXPECT_EQ(signUp.Total(), 0);
    EXPECT_TRUE(log.Contains("did not come from its approval page is ignored"));
}

TEST_F(DeepLinkTest, ACodeFromTheSignInPageWinsOverATransferResult) {
    UseServices();
    CreateClient();
    onPage = [](const std::string&) -> std::optional<std::string> {
        // Carries both a code and a transfer result; the single token request below shows that the
        // code is the part acted on.
        return std::string(kLink) + "?code=the-code-1234&requestId=r1&txId=t";
    };
    Answers a;
    Z().Authorize(a.Success(), a.Failure());
    ASSERT_TRUE(RunUntil([&] { return !sent.empty(); }));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Path(), "/v1/oauth/token");
    EXPECT_NE(sent[0].body->find("\"code\":\"the-code-1234\""), std::string::npos);
    Settle();
}

TEST_F(DeepLinkTest, ACodeWithoutAnAuthorizationUnderWayIsIgnored) {
    Offline();
    // Offline is enough here, because the link must not cause a request.
    Z().DeepLink(std::string(kLink) + "?code=the-code-1234", false);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(log.Contains("no authorization is under way"));
}

TEST_F(DeepLinkTest, TheExternalBrowserPathReadsAndDeletesTheLaunchUrl) {
    Offline();
    // A sign-up sent to the external browser waits for its code there.
    Answers a;
    // The third argument sends the sign-up to the external browser, and that waiting flow is what
    // lets the code below count.
    Z().SignUp(a.Success(), a.Failure(), true);
    // Nothing stored: nothing happens.
    Z().DeepLink("ignored", true);
    EXPECT_TRUE(sent.empty());

    LaunchUrl::Store(std::string(kLink) + "/path?code=the-code-1234");
    EXPECT_EQ(engine::SecretStore::Get("UrlScheme"), "com.velloran.bastrow");
    EXPECT_EQ(engine::SecretStore::Get("UrlHost"), "cb");
    EXPECT_EQ(engine::SecretStore::Get("UrlPath"), "/path");
    EXPECT_EQ(engine::SecretStore::Get("UrlQuery"), "code=the-code-1234");
    // The launch URL can carry a code: never in the plain settings.
    EXPECT_FALSE(engine::Settings::HasKey("UrlStr"));

    // The link passed in says "other", but the request below carries the stored code, which proves
    // where it was read from.
    Z().DeepLink(std::string(kLink) + "?code=other", true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body->find("\"code\":\"the-code-1234\""), std::string::npos);
    // The link is deleted in all its parts, so the same code cannot be processed a second time.
    for (auto key : {"UrlStr", "UrlScheme", "UrlHost", "UrlPath", "UrlQuery"})
        EXPECT_EQ(engine::SecretStore::Get(key), "") << key;
    Settle();
}

TEST_F(DeepLinkTest, RegainingFocusProcessesAStoredLaunchUrl) {
    Offline();
    Answers a;
    Z().SignUp(a.Success(), a.Failure(), true);
    engine::Application::SetFocused(false);
    LaunchUrl::Store(std::string(kLink) + "?code=the-code-1234");
    // Storing the link while the game is in the background sends nothing.
    EXPECT_TRUE(sent.empty());
    engine::Application::SetFocused(true);
    // No frames run in between, so the stored link is handled inside the focus change.
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(LaunchUrl::Stored(), "");
    // Losing and regaining focus with nothing stored does nothing.
    engine::Application::SetFocused(false);
    engine::Application::SetFocused(true);
    EXPECT_EQ(sent.size(), 1u);
    Settle();
}

TEST_F(DeepLinkTest, DeauthorizeEmptiesEverything) {
    Offline();
    Answers a;
    // The test keeps its own reference, so the record can still be examined after the list has
    // dropped it.
    auto held = std::make_shared<TransferAPIRequest>(10, a.TextSuccess(), a.Failure());
    held->requestId = "r1";
    Z().AddOrSwapAPITransferRequest(held);
    int starts = 0;
    // No connection is kept for this subscription; it lasts until the event is cleared, which
    // Deauthorize has to do.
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
    // A fresh session object reads the store, so this shows that the saved token is gone as well
    // as the one in memory.
    EXPECT_FALSE(ZindlesSession().IsAuthorized());
    EXPECT_TRUE(log.Contains("Zindles user deauthorized"));
    // A result for a request no longer in the list reaches nobody.
    Z().DeepLink(std::string(kLink) + "?requestId=r1&txId=t", false);
    EXPECT_EQ(a.Total(), 0);
    // The record itself must stay untouched, not just its callbacks uncalled.
    EXPECT_EQ(held->txId, "");
}

}  // namespace
