#pragma once
// What a test of the game's online parts runs against: a fresh bastrow-dev-services in a
// private folder with its configuration loaded, the game's stored data beside it, and wallet
// pages opened in a headless web view that the test answers as the player would. The static
// state of the service clients is forgotten at both ends, so no test sees another's.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DevServicesProcess.h"
#include "ServiceClient.h"

namespace bridgetest {

class ServiceEnvironment {
public:
    // Given a page's URL, the redirect it leads to, or nothing (the player only looks).
    using PageAnswer = std::function<std::optional<std::string>(const std::string& url)>;

    ServiceEnvironment();
    ~ServiceEnvironment();

    // For the fixture's SetUp and TearDown. Start asserts; wrap it in ASSERT_NO_FATAL_FAILURE.
    void Start();
    void Stop();

    void AnswerPagesWith(PageAnswer answer) { pageAnswer_ = std::move(answer); }
    // Every page the web view was asked to load, in order.
    const std::vector<std::string>& PagesOpened() const { return pages_; }
    ServiceClient& Client() { return *client_; }

private:
    static void ForgetServiceState();

    TempDir dir_;
    std::unique_ptr<DevServicesProcess> process_;
    std::unique_ptr<ServiceClient> client_;
    PageAnswer pageAnswer_;
    std::vector<std::string> pages_;
};

}  // namespace bridgetest
