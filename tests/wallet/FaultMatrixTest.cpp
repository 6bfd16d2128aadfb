// Every money and account flow with the service failing once, before it acted or after it acted
// and lost its answer. Each call ends in exactly one answer; each attempt is one request on the
// wire (what the client sent is what the service saw); a payment is charged at most once and
// reported paid exactly when the Zindles moved; no account is lost on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "net/HttpClient.h"
#include "support/ServiceFaults.h"
#include "wallet/Constants.h"
#include "wallet/URIParser.h"
#include "wallet/ZindlesInit.h"
#include "wallet/support/WalletFixture.h"
#include "webview/HeadlessWebView.h"

using namespace ZindlesSDK;
using wallettest::Answers;
using wallettest::DevServices;

namespace {

constexpr int kTimeOutMs = 300;  // the client's limit while a fault is armed
constexpr int kLateMs = 700;     // how late a "time-out" answer comes

enum class Money { None, Payment, Award };

class FaultMatrixTest;

struct Flow {
    const char* name;
    const char* route;  // where the fault goes
    const char* method;
    Money money;
    // Brings the client to where the call can be made (not counted), then makes it.
    std::function<void(FaultMatrixTest&)> setUp;
    std::function<void(FaultMatrixTest&, Answers&)> act;
    friend std::ostream& operator<<(std::ostream& o, const Flow& f) { return o << f.name; }
};

using Fault = testsupport::ServiceFault;

class FaultMatrixTest : public wallettest::WalletFixture,
                        public ::testing::WithParamInterface<std::tuple<Flow, Fault, const char*>> {
public:
    void SetUp() override {
        WalletFixture::SetUp();
        UseServices();
        CreateClient();
    }
    void TearDown() override {
        net::HttpClient::SetDefaultTimeout(std::chrono::seconds(60));
        WalletFixture::TearDown();
    }

    void Pay(Answers& a) {
        Z().CreateTransfer(
            std::make_shared<TransferAPIRequest>(100, "Extra Life", a.TextSuccess(), a.Failure()));
    }
    // The user approves every payment page; a page whose answer is lost stays open.
    void ApprovePages() {
        onPage = [this](const std::string& url) -> std::optional<std::string> {
            if (url.find("/requests/") == std::string::npos) return std::nullopt;
            std::string next = Browser().OnTransferPage(url, "approve");
            if (next.empty()) pageLost = true;
            return next.empty() ? std::nullopt : std::optional<std::string>(next);
        };
    }
    void SignInPages() {
        onPage = [this](const std::string& url) -> std::optional<std::string> {
            if (url.find("/oauth/authorize?") == std::string::npos) return std::nullopt;
            return Browser().ApproveAuthorization(url, DevServices::kAda);
        };
    }
    void SignUpPages() {
        static int guests = 0;
        onPage = [this](const std::string& url) -> std::optional<std::string> {
            if (url.find("/guest?") == std::string::npos) return std::nullopt;
            const std::string n = std::to_string(++guests) + "-" + std::to_string(::getpid());
            return Browser().SignUpGuest(url, "Matrix Guest", "matrix-" + n + "@example.test");
        };
    }
    // A guest with the user loaded, about to pay one way or the other; every page is approved.
    void GuestPaying(bool autoApproval) {
        SignInAsGuest();
        LoadUser();
        ZindlesInit::Instance->useAutoapproval = autoApproval;
        ApprovePages();
    }
    std::string GuestAddress() {
        for (auto& a : Services().Accounts())
            if (Z().CurrentUser() && a["userId"] == Z().CurrentUser()->userId) return a["address"];
        return {};
    }
    int GuestAccounts() {
        int n = 0;
        for (auto& a : Services().Accounts()) n += a["isGuest"] == "true";
        return n;
    }
    // Movements of this kind touching the address (from it for a payment, to it for an award).
    int Movements(Money money, const std::string& address) {
        int n = 0;
        for (auto& e : Services().Ledger()) {
            if (money == Money::Payment && e["kind"] == "transfer" && e["from"] == address) ++n;
            if (money == Money::Award && e["to"] == address && e["from"] != address) ++n;
        }
        return n;
    }

    bool pageLost = false;

    using WalletFixture::LiveViews;
    using WalletFixture::LoadUser;
    using WalletFixture::SignInAsGuest;
    using WalletFixture::SignInAsUser;
    using WalletFixture::Z;
};

TEST_P(FaultMatrixTest, OneAnswerOneRequestPerAttemptAndTheLedgerAgrees) {
    const auto& [flow, fault, phase] = GetParam();
    flow.setUp(*this);
    const std::string address = GuestAddress();
    const int movedBefore = flow.money == Money::None ? 0 : Movements(flow.money, address);
    const int guestsBefore = GuestAccounts();
    const std::string guestBefore = Stored(Constants::GUEST_TOKEN_KEY);
    const std::string userBefore = Stored(Constants::REFRESH_TOKEN_KEY);

    Services().ClearRequestsSeen();
    sent.clear();
    DevServices::Fault rule;
    rule.route = flow.route;
    rule.kind = fault.kind;
    rule.phase = phase;
    rule.status = fault.status;
    rule.method = flow.method;
    if (std::string(fault.kind) == "delay") {
        rule.delayMs = kLateMs;
        net::HttpClient::SetDefaultTimeout(std::chrono::milliseconds(kTimeOutMs));
    }
    Services().Add(rule);

    Answers answers;
    flow.act(*this, answers);
    if (flow.money == Money::Payment) {
        // A page that lost its answer (or was never answered) is closed by the player.
        RunUntil([&] { return answers.Total() > 0 || pageLost; });
        if (answers.Total() == 0 && !LiveViews().empty()) LiveViews().front()->RequestClose();
    }
    ExpectOneAnswer(answers);

    // Every POST the client sent is one POST the service saw (a late answer to a request that
    // timed out is logged when the service has finished with it). A GET changes nothing, and
    // libcurl may send one again on a new connection when its kept-alive one turned out closed:
    // each reached the service once or twice.
    auto split = [](std::vector<std::string> all, const char* method) {
        std::vector<std::string> out;
        std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                     [&](const std::string& r) { return r.rfind(method, 0) == 0; });
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<std::string> sentLines;
    for (const auto& r : sent) sentLines.push_back(std::string(r.body ? "POST " : "GET ") + r.Path());
    const auto clientPosts = split(sentLines, "POST ");
    const auto clientGets = split(sentLines, "GET ");
    auto everyGetSeen = [&](const std::vector<std::string>& seenGets) {
        return std::all_of(clientGets.begin(), clientGets.end(), [&](const std::string& get) {
            return std::count(seenGets.begin(), seenGets.end(), get) >=
                   std::count(clientGets.begin(), clientGets.end(), get);
        });
    };
    std::vector<std::string> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLateMs * 3);
    do {
        seen = Services().RequestsSeen();
        if (split(seen, "POST ") == clientPosts && everyGetSeen(split(seen, "GET "))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(split(seen, "POST "), clientPosts);
    const auto seenGets = split(seen, "GET ");
    for (const auto& get : clientGets) {
        const auto sentTimes = std::count(clientGets.begin(), clientGets.end(), get);
        const auto seenTimes = std::count(seenGets.begin(), seenGets.end(), get);
        EXPECT_GE(seenTimes, sentTimes) << get;
        EXPECT_LE(seenTimes, 2 * sentTimes) << get;
    }

    switch (flow.money) {
        case Money::Payment: {
            const int moved = Movements(flow.money, address) - movedBefore;
            EXPECT_LE(moved, 1) << "charged twice for one continue";
            EXPECT_EQ(answers.successes, moved) << "paid: " << answers.value << " failed: " << answers.error;
            break;
        }
        case Money::Award: {
            const int moved = Movements(flow.money, address) - movedBefore;
            EXPECT_LE(moved, 1) << "awarded twice";
            // An award has no id to ask about again: one the service makes only after the client
            // gave up waiting is reported as failed. Every other answer agrees with the ledger.
            if (answers.successes || std::string(fault.kind) != "delay") {
                EXPECT_EQ(answers.successes, moved)
                    << "awarded: " << answers.value << " failed: " << answers.error;
            }
            break;
        }
        case Money::None:
            break;
    }
    // One start makes at most one guest account.
    EXPECT_LE(GuestAccounts() - guestsBefore, 1);
    // A guest or user stays signed in unless a new user replaced them.
    if (!guestBefore.empty() && answers.failures) {
        EXPECT_EQ(Stored(Constants::GUEST_TOKEN_KEY), guestBefore);
    }
    // Only the service refusing the refresh token itself (a 401 to the refresh) signs the user out.
    const bool refreshRefused = std::string(flow.route) == "/v1/oauth/token" && fault.status == 401;
    if (!userBefore.empty() && !refreshRefused) {
        EXPECT_FALSE(Stored(Constants::REFRESH_TOKEN_KEY).empty());
    }
}

const Flow kFlows[] = {
    {"GuestStart", "/v1/new-guest", "POST", Money::None, [](FaultMatrixTest&) {},
     [](FaultMatrixTest& t, Answers& a) { t.Z().AuthorizeGuest(a.Success(), a.Failure()); }},
    {"UserStart", "/v1/me", "GET", Money::None,
     [](FaultMatrixTest& t) {
         t.SignInAsUser(DevServices::kAda);
         t.Z().Authorize(nullptr, nullptr);  // as at the next start: no access token yet
     },
     [](FaultMatrixTest& t, Answers& a) {
         t.Z().GetAccountBalance(a.Ignoring<Zindles::BalancePtr>(), a.Failure());
     }},
    {"UserStartRefresh", "/v1/oauth/token", "POST", Money::None,
     [](FaultMatrixTest& t) {
         t.SignInAsUser(DevServices::kAda);
         t.Z().Authorize(nullptr, nullptr);
     },
     [](FaultMatrixTest& t, Answers& a) {
         t.Z().GetUserDetails(a.Ignoring<Zindles::UserPtr>(), a.Failure());
     }},
    {"SignIn", "/v1/oauth/token", "POST", Money::None,
     [](FaultMatrixTest& t) {
         t.SignInAsGuest();
         t.SignInPages();
     },
     [](FaultMatrixTest& t, Answers& a) { t.Z().SignIn(a.Success(), a.Failure()); }},
    {"SignUp", "/v1/oauth/token", "POST", Money::None,
     [](FaultMatrixTest& t) {
         t.SignInAsGuest();
         t.SignUpPages();
     },
     [](FaultMatrixTest& t, Answers& a) { t.Z().SignUp(a.Success(), a.Failure()); }},
    {"Balance", "/v1/accounts/*/balance", "GET", Money::None,
     [](FaultMatrixTest& t) {
         t.SignInAsGuest();
         t.LoadUser();
     },
     [](FaultMatrixTest& t, Answers& a) {
         t.Z().GetAccountBalance(a.Ignoring<Zindles::BalancePtr>(), a.Failure());
     }},
    {"Create", "/v1/requests", "POST", Money::Payment, [](FaultMatrixTest& t) { t.GuestPaying(false); },
     [](FaultMatrixTest& t, Answers& a) { t.Pay(a); }},
    {"AutoApprovedCreate", "/v1/requests", "POST", Money::Payment,
     [](FaultMatrixTest& t) { t.GuestPaying(true); }, [](FaultMatrixTest& t, Answers& a) { t.Pay(a); }},
    {"AutoApproval", "/v1/requests/*/autoApprove", "POST", Money::Payment,
     [](FaultMatrixTest& t) { t.GuestPaying(true); }, [](FaultMatrixTest& t, Answers& a) { t.Pay(a); }},
    {"PageApproval", "/requests/*", "POST", Money::Payment, [](FaultMatrixTest& t) { t.GuestPaying(false); },
     [](FaultMatrixTest& t, Answers& a) { t.Pay(a); }},
    {"Award", "/v1/accounts/*/transfer", "POST", Money::Award,
     [](FaultMatrixTest& t) {
         t.SignInAsGuest();
         t.LoadUser();
     },
     [](FaultMatrixTest& t, Answers& a) { t.Z().AwardZindles(5, a.TextSuccess(), a.Failure()); }},
};

INSTANTIATE_TEST_SUITE_P(Flows, FaultMatrixTest,
                         ::testing::Combine(::testing::ValuesIn(kFlows),
                                            ::testing::ValuesIn(testsupport::kServiceFaults),
                                            ::testing::Values("before", "after")),
                         testsupport::FlowFaultPhaseName());

}  // namespace
