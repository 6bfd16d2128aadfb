#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace webview {
class WebView;
}

namespace ZindlesSDK {

// One wallet page shown full screen in an in-app web view, on its own scene object. It
// watches every page the view starts and recognises the redirect back to the game (a deep
// link, see URIParser::IsDeepLink), and turns the user's closing of the view into a cancel
// notification. The handler fields are shared by all pages and outlive them.
//
// The view is pumped from this component's Update. A view that has been hidden (by a deep link
// or a close) is destroyed with its object at the end of that frame.
class ZindlesWebView : public engine::Component {
public:
    using OnDeepLinkDelegate = std::function<void(const std::string& url, bool isExternalBrowser)>;
    using OnDeepLinkWebGLDelegate =
        std::function<void(const std::map<std::string, std::string>& webViewData)>;
    using OnCancelledDelegate = std::function<void()>;

    // The latest flow's deep-link handler (one slot).
    static inline OnDeepLinkDelegate OnDeepLink;
    // For parameters delivered already parsed by a browser build; nothing here raises it.
    static inline OnDeepLinkWebGLDelegate OnDeepLinkWebGL;
    // Told when the user closes a page; every handler held when the close began runs once.
    static inline engine::Event<> OnCancelled;

    // Opens url in a new view sliding in from the bottom; returns its component.
    static ZindlesWebView* OpenURL(const std::string& url);
    // Page-started handler: a deep link goes to OnDeepLink, then the view hides.
    void OnUrlOpenWebView(webview::WebView& view, const std::string& url);
    // Close-request handler shared by all views: hides the view, raises OnCancelled; true.
    static bool ShouldClose(webview::WebView& view);

    // Makes the views of later OpenURL calls (tests use a headless view). Without one, the
    // desktop view is used where it can start ("webview.headless = true" asks for none).
    using ViewFactory = std::function<std::unique_ptr<webview::WebView>()>;
    static void SetViewFactory(ViewFactory factory);

    webview::WebView* view() const { return view_.get(); }
    // This page's number, unique in the run (never 0).
    std::uint64_t pageId() const { return pageId_; }
    // The number of the page whose redirect OnDeepLink is handling now; 0 outside that call. The
    // wallet client takes a result only from the page its flow opened.
    static std::uint64_t DeliveringPage() { return delivering_; }

    ZindlesWebView();
    ~ZindlesWebView() override;
    void Update() override;

private:
    static void SetFrameSize(webview::WebView& view);

    std::unique_ptr<webview::WebView> view_;
    std::uint64_t pageId_ = 0;
    static inline std::uint64_t lastPageId_ = 0;
    static inline std::uint64_t delivering_ = 0;
};

}  // namespace ZindlesSDK
