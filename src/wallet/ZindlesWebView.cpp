#include "wallet/ZindlesWebView.h"

#include "engine/Application.h"
#include "engine/Configuration.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "wallet/URIParser.h"
#include "webview/WebView.h"
#include "webview/WebViewFactory.h"

namespace ZindlesSDK {

namespace {

ZindlesWebView::ViewFactory& Factory() {
    static ZindlesWebView::ViewFactory factory;
    return factory;
}

std::unique_ptr<webview::WebView> CreateView() {
    if (auto& make = Factory()) {
        if (auto view = make()) return view;
    }
    auto made = webview::WebViewFactory::Create(engine::Configuration::GetBool("webview.headless", false));
    if (!made.fallbackReason.empty()) engine::Log::Warning(made.fallbackReason);
    return std::move(made.view);
}

}  // namespace

ZindlesWebView::ZindlesWebView() = default;
ZindlesWebView::~ZindlesWebView() = default;

void ZindlesWebView::SetViewFactory(ViewFactory factory) {
    Factory() = std::move(factory);
}

ZindlesWebView* ZindlesWebView::OpenURL(const std::string& url) {
    engine::SceneObject* object = engine::SceneObject::Create("ZindlesWebView");
    // A page may be open while the game changes scenes; it must not vanish with the scene.
    engine::KeepAcrossScenes(object);
    auto* page = object->AddComponent<ZindlesWebView>();
    page->pageId_ = ++lastPageId_;
    page->view_ = CreateView();
    webview::WebView& view = *page->view_;

    // The redirect back to the game is caught before the engine would try to load it.
    if (!view.SetInterceptScheme(engine::Application::identifier()))
        engine::Log::Warning(
            "The application identifier is not a valid URL scheme; wallet pages cannot return");

    SetFrameSize(view);
    view.Load(url);
    view.Show(webview::Transition{false, webview::Edge::Bottom, 0.4});

    view.SetOnPageStarted([page, &view](const std::string& u) { page->OnUrlOpenWebView(view, u); });
    view.SetOnSchemeNavigation([page, &view](const std::string& u) { page->OnUrlOpenWebView(view, u); });
    view.SetOnOrientationChanged([&view](webview::Orientation) { SetFrameSize(view); });
    view.SetShouldClose([&view] { return ShouldClose(view); });
    return page;
}

void ZindlesWebView::OnUrlOpenWebView(webview::WebView& view, const std::string& url) {
    if (!URIParser::IsDeepLink(url)) return;
    // The flow behind the link starts before the view is hidden.
    if (auto handler = OnDeepLink) {
        const std::uint64_t outer = delivering_;
        delivering_ = pageId_;
        handler(url, false);
        delivering_ = outer;
    }
    view.Hide(webview::Transition{false, webview::Edge::None, 0.4});
}

bool ZindlesWebView::ShouldClose(webview::WebView& view) {
    engine::Log::Info("Should close");
    view.Hide(webview::Transition{false, webview::Edge::None, 0.4});
    // Raise walks the handlers held now, though the first one empties the event.
    OnCancelled.Raise();
    return true;
}

void ZindlesWebView::SetFrameSize(webview::WebView& view) {
    const webview::Rect screen = view.HostArea();
    view.SetFrame(webview::Rect{0, 0, screen.width, screen.height});
}

void ZindlesWebView::Update() {
    if (!view_) return;
    view_->Pump(engine::Time::unscaledFrameTime());
    if (!view_->IsVisible()) engine::Destroy(&sceneObject());
}

}  // namespace ZindlesSDK
