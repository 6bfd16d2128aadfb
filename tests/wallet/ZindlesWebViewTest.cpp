/*
 * Opens wallet pages in a headless view and checks how each visit ends. An address with the game's
 * own scheme goes to the static OnDeepLink handler while the view is still visible, and the view
 * is hidden afterwards; a close request runs the OnCancelled subscribers instead. Both hooks are
 * shared by all pages, so a test sets them before it causes the event. Some tests let the view
 * follow a redirect over several frames, while others call OnUrlOpenWebView directly to control
 * the exact spelling of the address.
 */
#include "wallet/ZindlesWebView.h"

#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "engine/World.h"
#include "wallet/support/WalletFixture.h"
#include "webview/HeadlessWebView.h"

using webview::HeadlessWebView;
using ZindlesSDK::ZindlesWebView;

namespace {

class ZindlesWebViewTest : public wallettest::WalletFixture {
protected:
    // Needs a page that is still alive and whose view is the headless one; the cast result is used
    // without a check.
    HeadlessWebView& ViewOf(ZindlesWebView* page) { return *dynamic_cast<HeadlessWebView*>(page->view()); }
    std::vector<std::pair<std::string, bool>> deepLinks;
    // The checks run inside the handler because the order matters: once it has returned, the view
    // is hidden and they could no longer hold.
    void CatchDeepLinks() {
        ZindlesWebView::OnDeepLink = [this](const std::string& url, bool external) {
            // The view is still showing while the flow behind the link starts.
            EXPECT_EQ(LiveViews().size(), 1u);
            EXPECT_TRUE(LiveViews().front()->IsVisible());
            deepLinks.emplace_back(url, external);
        };
    }
};

TEST_F(ZindlesWebViewTest, OpensAFullScreenPageSlidingInFromTheBottom) {
    ZindlesWebView* page = ZindlesWebView::OpenURL("https://wallet.example/oauth/authorize?x=1");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->sceneObject().name(), "ZindlesWebView");
    HeadlessWebView& view = ViewOf(page);
    EXPECT_EQ(view.Loads(), std::vector<std::string>{"https://wallet.example/oauth/authorize?x=1"});
    // Frame() is already the final place while the slide is running; PlacedFrame() is where the
    // view is drawn at the moment.
    EXPECT_EQ(view.Frame(), (webview::Rect{0, 0, 720, 1280}));
    EXPECT_EQ(view.GetVisibility(), webview::Visibility::Showing);
    // Below the screen at first, in place after 0.4 s.
    EXPECT_GE(view.PlacedFrame().y, 1280);
    // The 30 frames have to add up to more than the 0.4 s slide, so a shorter frame step would
    // need more of them.
    Frames(30);
    EXPECT_EQ(view.GetVisibility(), webview::Visibility::Shown);
    EXPECT_EQ(view.PlacedFrame(), (webview::Rect{0, 0, 720, 1280}));
}

TEST_F(ZindlesWebViewTest, ARotationResizesTheView) {
    HeadlessWebView& view = ViewOf(ZindlesWebView::OpenURL("https://wallet.example/p"));
    // Width and height swap, and the view must follow at once, without a frame in between.
    view.SetHostArea(webview::Rect{0, 0, 1280, 720});
    EXPECT_EQ(view.Frame(), (webview::Rect{0, 0, 1280, 720}));
}

TEST_F(ZindlesWebViewTest, ARedirectToTheGameGoesToTheHandlerThenHidesTheView) {
    CatchDeepLinks();
    // Set before the page is opened, so that the first load is already answered with the redirect.
    onPage = [](const std::string&) { return std::string("com.Velloran.Bastrow://cb?code=abc"); };
    ZindlesWebView::OpenURL("https://wallet.example/oauth/authorize");
    ASSERT_TRUE(RunUntil([&] { return !deepLinks.empty(); }));
    // The browser reports the scheme in lower case.
    EXPECT_EQ(deepLinks,
              (std::vector<std::pair<std::string, bool>>{{"com.velloran.bastrow://cb?code=abc", false}}));
    // The page object is removed with the frame after the link was handled, not inside the
    // handler.
    Frame();
    EXPECT_TRUE(LiveViews().empty());
    EXPECT_TRUE(engine::FindAll<ZindlesWebView>(true).empty());
}

TEST_F(ZindlesWebViewTest, OtherPagesStayInTheView) {
    CatchDeepLinks();
    onPage = [](const std::string&) { return std::string("https://wallet.example/next"); };
    ZindlesWebView::OpenURL("https://wallet.example/first");
    Frames(10);
    ASSERT_EQ(LiveViews().size(), 1u);
    EXPECT_EQ(LiveViews().front()->CurrentUrl(), "https://wallet.example/next");
    EXPECT_TRUE(LiveViews().front()->IsVisible());
    EXPECT_TRUE(deepLinks.empty());
}

TEST_F(ZindlesWebViewTest, TheIdentifierInCapitalsIsNoDeepLink) {
    CatchDeepLinks();
    ZindlesWebView* page = ZindlesWebView::OpenURL("https://wallet.example/first");
    // Called directly because a view reports the scheme in lower case and would hide the
    // difference. The comparison does not ignore case altogether.
    page->OnUrlOpenWebView(*page->view(), "COM.VELLORAN.BASTROW://cb?code=abc");
    EXPECT_TRUE(deepLinks.empty());
    EXPECT_TRUE(page->view()->IsVisible());
}

TEST_F(ZindlesWebViewTest, ADeepLinkWithoutAHandlerOnlyHidesTheView) {
    ZindlesWebView* page = ZindlesWebView::OpenURL("https://wallet.example/first");
    page->OnUrlOpenWebView(*page->view(), "com.velloran.bastrow://cb?code=abc");
    EXPECT_FALSE(page->view()->IsVisible());
}

TEST_F(ZindlesWebViewTest, ClosingRunsEveryCancelHandlerOnceInOrderAndEmptiesThem) {
    std::vector<std::string> calls;
    for (const char* name : {"first", "second"}) {
        // Each handler empties the list while it is being run, and "second" must still be called,
        // so the run cannot depend on the list staying filled. The name is captured by value
        // because the loop variable changes.
        ZindlesWebView::OnCancelled.SubscribeUntilCleared([&calls, name] {
            calls.push_back(name);
            ZindlesWebView::OnCancelled.Clear();
        });
    }
    ZindlesWebView* page = ZindlesWebView::OpenURL("https://wallet.example/first");
    // Cleared so that the line found below comes from this close.
    log.Clear();
    EXPECT_TRUE(page->view()->RequestClose());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(ZindlesWebView::OnCancelled.HasSubscribers());
    EXPECT_FALSE(page->view()->IsVisible());
    EXPECT_TRUE(log.Contains("Should close"));
    // A second close has nobody left to tell.
    ZindlesWebView* other = ZindlesWebView::OpenURL("https://wallet.example/second");
    other->view()->RequestClose();
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
