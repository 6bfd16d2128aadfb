#pragma once
// An engine world with the wallet client in it, its secret store in a fresh folder, HTTP
// pumped every frame, headless web views whose pages the test answers, every request the
// client sends recorded and every secret it handles checked against the log.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "support/EngineFixture.h"
#include "wallet/Zindles.h"
#include "wallet/support/BrowserAgent.h"
#include "wallet/support/DevServices.h"

namespace webview {
class HeadlessWebView;
}

namespace wallettest {

// What the client sent.
struct SentRequest {
    std::string url;
    std::optional<std::string> body;
    std::map<std::string, std::string> headers;
    std::string Path() const;
};

// Counts the answers of one call.
struct Answers {
    int successes = 0;
    int failures = 0;
    std::string value;  // the last success's text (a txId), if any
    std::string error;  // the last failure's text
    int Total() const { return successes + failures; }

    std::function<void()> Success() {
        return [this] { ++successes; };
    }
    std::function<void(const std::string&)> Failure() {
        return [this](const std::string& e) {
            ++failures;
            error = e;
        };
    }
    std::function<void(const std::string&)> TextSuccess() {
        return [this](const std::string& v) {
            ++successes;
            value = v;
        };
    }
    template <class T>
    std::function<void(const T&)> Ignoring() {
        return [this](const T&) { ++successes; };
    }
};

class WalletFixture : public testsupport::EngineFixture {
protected:
    static constexpr const char* kIdentifier = "com.Velloran.Bastrow";

    void SetUp() override;
    void TearDown() override;

    // Starts the local services (once per process) and points the configuration at them.
    void UseServices();
    // Places ZindlesInit (reading the configuration), which creates the client.
    ZindlesSDK::Zindles& CreateClient();
    ZindlesSDK::Zindles& Z() { return *ZindlesSDK::Zindles::Instance; }

    // Frames until done() holds; false when the limit passed first.
    bool RunUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Frames until nothing is in flight, then a few more: whatever was going to answer has.
    void Settle();
    // Waits for the call's first answer, settles, and expects exactly that one.
    void ExpectOneAnswer(const Answers& answers);

    // The pages opened in web views, in order, and the live headless views.
    std::vector<std::string> pagesOpened;
    std::vector<webview::HeadlessWebView*> LiveViews() const;
    // Answers a page's load with where the service sends the browser (a deep link), or nothing
    // to leave the page open.
    std::function<std::optional<std::string>(const std::string& url)> onPage;
    // Urls given to the desktop browser.
    std::vector<std::string> browserOpened;

    // Requests sent by the client, in order; those whose path is exactly path.
    std::vector<SentRequest> sent;
    std::vector<SentRequest> SentTo(const std::string& path) const;

    // Values that must never reach the log; the client's own are added as they appear.
    std::set<std::string> secrets;
    void RememberSecret(const std::string& value);
    void ExpectNoSecretLogged();
    engine::LogCapture log;

    // Sign-ins that later steps build on; each expects its success.
    void SignInAsGuest();
    void SignInAsUser(const std::string& email);
    // The signed-in user's details, loaded; expects them.
    void LoadUser();
    // The stored tokens, read anew.
    static std::string Stored(std::string_view key);

    DevServices& Services();
    BrowserAgent& Browser();

    std::filesystem::path dir;

private:
    void SampleSecrets();
    std::unique_ptr<BrowserAgent> browser_;
};

}  // namespace wallettest
