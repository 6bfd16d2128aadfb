// The real in-app web view (WebKitGTK, on the display the test runner provides; Xvfb in CI)
// on the local authorization pages: a script plays the user, and the code comes back through
// the deep link into a signed-in session.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "net/HttpClient.h"
#include "wallet/Constants.h"
#include "wallet/ZindlesWebView.h"
#include "wallet/support/WalletFixture.h"
#include "webview/GtkWebView.h"

using namespace ZindlesSDK;
using wallettest::Answers;
using wallettest::DevServices;

namespace {

bool HaveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Signs in on the first page and allows on the second, as the user would.
std::string UserScript() {
    return std::string(R"js((function () {
  var allow = document.querySelector('button[value=approve]');
  if (allow) { allow.click(); return 'allow'; }
  var signIn = document.querySelector('button[value=signin]');
  if (!signIn) return 'no form';
  signIn.form.elements.email.value = ')js") +
           DevServices::kAda + R"js(';
  signIn.form.elements.password.value = ')js" +
           DevServices::kPassword + R"js(';
  signIn.click();
  return 'sign in';
})())js";
}

class BrowserTest : public wallettest::WalletFixture {
protected:
    void SetUp() override {
        WalletFixture::SetUp();
        if (!HaveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run (scripts/test does)";
        ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
        ::setenv("NO_AT_BRIDGE", "1", 1);
        UseServices();
        CreateClient();
        // Pages come from 127.0.0.1 only: never through a proxy.
        webview::GtkWebView::ConfigureSession({"", false});
        ZindlesWebView::SetViewFactory([this]() -> std::unique_ptr<webview::WebView> {
            std::string error;
            auto view = webview::GtkWebView::Create(error);
            if (!view) {
                ADD_FAILURE() << error;
                return nullptr;
            }
            auto* raw = view.get();
            raw->SetOnPageFinished([this, raw](const std::string& url) {
                pagesOpened.push_back(url);
                raw->RunScript(UserScript(), [this](bool ok, const std::string& result) {
                    scripts.push_back(ok ? result : "failed: " + result);
                });
            });
            return view;
        });
    }
    // Frames paced as the game runs them, until done() or the deadline.
    bool RunPaced(const std::function<bool()>& done, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            net::HttpClient::WaitAndPump(std::chrono::milliseconds(2));
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::vector<std::string> scripts;
};

TEST_F(BrowserTest, TheAuthorizationPageReturnsACodeThatSignsTheUserIn) {
    Answers answers;
    Z().Authorize(answers.Success(), answers.Failure());
    ASSERT_TRUE(RunPaced([&] { return answers.Total() > 0; }, std::chrono::seconds(60)))
        << "pages: " << ::testing::PrintToString(pagesOpened)
        << " scripts: " << ::testing::PrintToString(scripts);
    ASSERT_EQ(answers.successes, 1) << answers.error;
    EXPECT_EQ(scripts, (std::vector<std::string>{"sign in", "allow"}));
    EXPECT_NE(Stored(Constants::REFRESH_TOKEN_KEY), "");
    EXPECT_TRUE(Z().session->DoesHaveAccessToken());
    // The view hid on the deep link and went with its object.
    RunPaced([] { return engine::FindAll<ZindlesWebView>(true).empty(); }, std::chrono::seconds(5));
    EXPECT_TRUE(engine::FindAll<ZindlesWebView>(true).empty());

    Answers details;
    Z().GetUserDetails(details.Ignoring<Zindles::UserPtr>(), details.Failure());
    ASSERT_TRUE(RunPaced([&] { return details.Total() > 0; }, std::chrono::seconds(20)));
    ASSERT_NE(Z().CurrentUser(), nullptr);
    EXPECT_EQ(Z().CurrentUser()->email, DevServices::kAda);
}

}  // namespace
