// Every flow, with the service failing in every way: each call still ends in exactly one answer.
#include <gtest/gtest.h>

#include "net/HttpClient.h"
#include "wallet/ZindlesInit.h"
#include "wallet/support/WalletFixture.h"

using namespace ZindlesSDK;
using wallettest::Answers;
using wallettest::DevServices;

namespace {

// A wallet call under test. `run` does its own preparation and must call `Arm` before the call it
// examines, because the test body does nothing but run it and wait.
struct Flow {
    const char* name;
    const char* route;  // where the fault goes
    // Brings the client to where the call can be made, then makes it.
    std::function<void(class FaultsTest&, Answers&)> run;
    friend std::ostream& operator<<(std::ostream& o, const Flow& f) { return o << f.name; }
};

struct Fault {
    const char* name;
    const char* kind;
    int status;
    int delayMs;
    friend std::ostream& operator<<(std::ostream& o, const Fault& f) { return o << f.name; }
};

class FaultsTest : public wallettest::WalletFixture,
                   public ::testing::WithParamInterface<std::tuple<Flow, Fault>> {
public:
    void SetUp() override {
        WalletFixture::SetUp();
        UseServices();
        CreateClient();
    }
    void TearDown() override {
        // The default time-out is static and `Arm` may have cut it to 500 ms. It is put back here,
        // or later tests in the same process could time out early.
        net::HttpClient::SetDefaultTimeout(std::chrono::seconds(60));
        WalletFixture::TearDown();
    }
    // A flow calls this after its sign-in and loading steps, so that neither the fault nor the
    // short time-out touches them. For the TimeOut row the reply is held for 1500 ms and the
    // time-out becomes 1500 / 3 = 500 ms, so the client gives up long before the reply comes.
    void Arm(const char* route) {
        const Fault& f = std::get<1>(GetParam());
        // Enough uses for every retry and fallback of the flow.
        Services().AddFault(route, f.kind, f.status, 6, f.delayMs);
        // From here a reply that takes longer than this has timed out.
        if (f.delayMs) net::HttpClient::SetDefaultTimeout(std::chrono::milliseconds(f.delayMs / 3));
    }
    void Pay(Answers& a) {
        Z().CreateTransfer(
            std::make_shared<TransferAPIRequest>(10, "Extra Life", a.TextSuccess(), a.Failure()));
    }
    // Plays the user at the browser, and has to be installed before the call that opens a page.
    // Transfer pages are told apart by `/requests/` in their url; any other page is taken for an
    // authorization and approved as Ada.
    void ApprovePages() {
        onPage = [this](const std::string& url) -> std::optional<std::string> {
            if (url.find("/requests/") != std::string::npos) return Browser().OnTransferPage(url, "approve");
            return Browser().ApproveAuthorization(url, DevServices::kAda);
        };
    }
    using WalletFixture::ExpectOneAnswer;
    using WalletFixture::LoadUser;
    using WalletFixture::Services;
    using WalletFixture::SignInAsGuest;
    using WalletFixture::SignInAsUser;
    using WalletFixture::Z;
};

TEST_P(FaultsTest, EndsInExactlyOneAnswer) {
    const Flow& flow = std::get<0>(GetParam());
    Answers answers;
    flow.run(*this, answers);
    // A success and a failure both count as the answer, so a flow may recover or give up.
    // `answers` is local, so the wait has to come before it goes out of scope.
    ExpectOneAnswer(answers);
}

const Flow kFlows[] = {
    {"Details", "/v1/me",
     [](FaultsTest& t, Answers& a) {
         t.SignInAsGuest();
         t.Arm("/v1/me");
         t.Z().GetUserDetails(a.Ignoring<Zindles::UserPtr>(), a.Failure());
     }},
    {"Accounts", "/v1/accounts",
     [](FaultsTest& t, Answers& a) {
         t.SignInAsGuest();
         t.Arm("/v1/accounts");
         t.Z().GetAccounts(a.Ignoring<Zindles::AccountList>(), a.Failure());
     }},
    {"Balance", "/v1/accounts/*/balance",
     [](FaultsTest& t, Answers& a) {
         t.SignInAsGuest();
         // With the user loaded the account address is known, so the balance request goes out at
         // once and is the one that meets the fault.
         t.LoadUser();
         t.Arm("/v1/accounts/*/balance");
         t.Z().GetAccountBalance(a.Ignoring<Zindles::BalancePtr>(), a.Failure());
     }},
    {"Reward", "/v1/accounts/*/rewards",
     [](FaultsTest& t, Answers& a) {
         t.SignInAsGuest();
         t.Arm("/v1/accounts/*/rewards");
         t.Z().GetAccountReward(a.Ignoring<Zindles::RewardPtr>(), a.Failure());
     }},
    {"GuestCreation", "/v1/new-guest",
     [](FaultsTest& t, Answers& a) {
         t.Arm("/v1/new-guest");
         t.Z().AuthorizeGuest(a.Success(), a.Failure());
     }},
    {"CodeExchange", "/v1/oauth/token",
     [](FaultsTest& t, Answers& a) {
         t.ApprovePages();
         t.Arm("/v1/oauth/token");
         t.Z().Authorize(a.Success(), a.Failure());
     }},
    {"Refresh", "/v1/oauth/token",
     [](FaultsTest& t, Answers& a) {
         t.SignInAsUser(DevServices::kAda);
         t.Z().Authorize(nullptr, nullptr);  // stored user, no access token
         t.Arm("/v1/oauth/token");
         // Without an access token the first `/v1/me` is refused, which makes the query refresh
         // through the armed token route.
         t.Z().GetUserDetails(a.Ignoring<Zindles::UserPtr>(), a.Failure());
     }},
    {"UserApprovedTransfer", "/v1/requests",
     [](FaultsTest& t, Answers& a) {
         t.SignInAsGuest();
         t.ApprovePages();
         t.Arm("/v1/requests");
         t.Pay(a);
     }},
    {"AutoApprovedCreate", "/v1/requests",
     [](FaultsTest& t, Answers& a) {
         t.SignInAsGuest();
         // Has to be set before `Pay`; it is what separates this flow from UserApprovedTransfer,
         // which puts its fault on the same route.
         ZindlesInit::Instance->useAutoapproval = true;
         t.ApprovePages();
         t.Arm("/v1/requests");
         t.Pay(a);
     }},
    {"AutoApproval", "/v1/requests/*/autoApprove",
     [](FaultsTest& t, Answers& a) {
         t.SignInAsGuest();
         ZindlesInit::Instance->useAutoapproval = true;
         t.ApprovePages();
         t.Arm("/v1/requests/*/autoApprove");
         t.Pay(a);
     }},
    {"Award", "/v1/accounts/*/transfer",
     [](FaultsTest& t, Answers& a) {
         t.SignInAsGuest();
         t.LoadUser();
         t.Arm("/v1/accounts/*/transfer");
         t.Z().AwardZindles(5, a.TextSuccess(), a.Failure());
     }},
};

const Fault kFaults[] = {
    {"ServerError", "status", 500, 0},
    {"TimeOut", "delay", 0, 1500},
    {"DroppedConnection", "drop", 0, 0},
    {"MalformedJson", "malformed", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Flows, FaultsTest,
                         ::testing::Combine(::testing::ValuesIn(kFlows), ::testing::ValuesIn(kFaults)),
                         [](const auto& info) {
                             // gtest wants unique names made of letters, digits and underscores,
                             // so a flow or fault name must not hold spaces or dashes. The 11
                             // flows and 4 faults give 44 tests, such as `Details_ServerError`.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
