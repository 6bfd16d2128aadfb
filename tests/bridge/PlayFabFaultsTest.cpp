// PlayFab's calls at start with the service failing once, before it acted or after it acted and
// lost its answer: each call answers once and goes on the wire once.
#include <algorithm>
#include <thread>

#include "BridgeFixture.h"
#include "net/HttpClient.h"
#include "support/ServiceFaults.h"

namespace bridgetest {
namespace {

using Velloran::VexaBridge;

struct Flow {
    const char* name;
    const char* route;
    friend std::ostream& operator<<(std::ostream& o, const Flow& f) { return o << f.name; }
};

using Fault = testsupport::ServiceFault;

class PlayFabFaultsTest : public BridgeTest,
                          public ::testing::WithParamInterface<std::tuple<Flow, Fault, const char*>> {
protected:
    void TearDown() override {
        net::HttpClient::SetDefaultTimeout(std::chrono::seconds(60));
        BridgeTest::TearDown();
    }
    // The start's PlayFab messages: the sign-in's success and every PlayFab error.
    std::vector<std::string> PlayFabMessages() const {
        std::vector<std::string> out;
        for (const std::string& m : Events({"OnMessageUpdate"}))
            if (m.find("[PlayFab]") != std::string::npos) out.push_back(m);
        return out;
    }
};

TEST_P(PlayFabFaultsTest, EachCallAnswersOnceAndGoesOnTheWireOnce) {
    const auto& [flow, fault, phase] = GetParam();
    nlohmann::json rule = {{"route", flow.route}, {"kind", fault.kind}, {"phase", phase}, {"count", 1}};
    if (fault.status) rule["status"] = fault.status;
    if (std::string(fault.kind) == "delay") {
        rule["delayMs"] = 700;
        net::HttpClient::SetDefaultTimeout(std::chrono::milliseconds(300));
    }
    Services().AddFault(rule);
    StartGame();
    const bool loginFaulted = std::string(flow.route).find("Login") != std::string::npos;
    // The start goes as far as it can: to the wallet's session, or to PlayFab's error.
    ASSERT_TRUE(RunUntil([&] {
        const auto messages = PlayFabMessages();
        const bool failed = std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
            return m.find("[PlayFab]: ") != std::string::npos;
        });
        return failed || !LoginEvents().empty();
    }));
    Settle();

    const auto messages = PlayFabMessages();
    const auto errors = std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
        return m.find("[PlayFab]: ") != std::string::npos;
    });
    const auto signIns = std::count(messages.begin(), messages.end(),
                                    std::string("OnMessageUpdate:[PlayFab] Successful sign in"));
    EXPECT_LE(errors, 1);
    if (loginFaulted) {
        EXPECT_EQ(signIns + errors, 1) << "the sign-in answers once";
    } else {
        EXPECT_EQ(signIns, 1);
        EXPECT_EQ(errors + (LoginEvents().empty() ? 0 : 1), 1) << "the profile answers once";
    }
    // A call that timed out is logged once the service has finished with it.
    auto times = [&] {
        const auto seen = Services().RequestsSeen("/Client/**");
        return std::count(seen.begin(), seen.end(), std::string("POST ") + flow.route);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (times() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(times(), 1);
}

const Flow kFlows[] = {{"SignIn", "/Client/LoginWithAndroidDeviceID"},
                       {"Profile", "/Client/GetPlayerProfile"}};

INSTANTIATE_TEST_SUITE_P(Calls, PlayFabFaultsTest,
                         ::testing::Combine(::testing::ValuesIn(kFlows),
                                            ::testing::ValuesIn(testsupport::kServiceFaults),
                                            ::testing::Values("before", "after")),
                         testsupport::FlowFaultPhaseName());

}  // namespace
}  // namespace bridgetest
