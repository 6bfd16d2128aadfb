// The extra life paid for on the real approval page: the game runs as in the headless tests,
// but the wallet page opens in the WebKitGTK view (on the display the test runner provides;
// Xvfb under scripts/test), where a script presses "Approve" as the player would.
#include <stdlib.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "GameFixture.h"
#include "app/ScriptedTour.h"
#include "engine/Application.h"
#include "wallet/ZindlesWebView.h"
#include "webview/GtkWebView.h"

using namespace e2etest;

namespace {

bool HaveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// What the player does on the payment page: approve it, or say why not.
const char* kApprove = R"js((function () {
  var approve = document.querySelector('button[value=approve]');
  if (!approve) return 'no approve button on ' + document.title;
  approve.click();
  return 'approve';
})())js";

class ApprovalPageBrowserTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        if (!HaveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run (scripts/test does)";
        ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
        ::setenv("NO_AT_BRIDGE", "1", 1);
        // Pages come from 127.0.0.1 only: never through a proxy.
        webview::GtkWebView::ConfigureSession({"", false});
        ZindlesSDK::ZindlesWebView::SetViewFactory([this]() -> std::unique_ptr<webview::WebView> {
            std::string error;
            auto view = webview::GtkWebView::Create(error);
            if (!view) {
                ADD_FAILURE() << error;
                return nullptr;
            }
            auto* raw = view.get();
            raw->SetOnPageFinished([this, raw](const std::string& url) {
                finished_.push_back(url);
                raw->RunScript(kApprove, [this](bool ok, const std::string& result) {
                    scripts_.push_back(ok ? result : "failed: " + result);
                });
            });
            return view;
        });
        // The page needs real time to load and run: frames are paced a little.
        engine::Application::AddHook(engine::FrameStage::EndOfFrame,
                                     [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
    }

    std::vector<std::string> finished_;
    std::vector<std::string> scripts_;
};

TEST_F(ApprovalPageBrowserTest, ApprovingThePaymentPageContinuesTheInnings) {
    StartGame(/*autoApproval=*/false);
    std::ostringstream ballByBall;
    app::ScriptedTour tour(app::ScriptedBatsman::Mode::Random, 1, &ballByBall);
    tour.Install();
    ASSERT_TRUE(RunUntil([&] { return tour.finished(); }, std::chrono::seconds(180)))
        << "pages: " << ::testing::PrintToString(finished_)
        << " scripts: " << ::testing::PrintToString(scripts_);
    EXPECT_EQ(tour.failure(), "") << tour.ReportJson();
    ASSERT_TRUE(tour.paid()) << tour.ReportJson() << " scripts: " << ::testing::PrintToString(scripts_);
    ASSERT_FALSE(finished_.empty());
    EXPECT_NE(finished_.front().find("/requests/"), std::string::npos) << finished_.front();
    EXPECT_EQ(scripts_.front(), "approve");
    ASSERT_EQ(Transfers().size(), 1u);
    EXPECT_EQ(Transfers()[0].value("amount", 0), kPrice);
    ASSERT_EQ(tour.innings().size(), 2u);
    EXPECT_EQ(tour.innings()[1].startedFrom, tour.innings()[0].total);
}

}  // namespace
