#include "webview/GtkWebView.h"
#include "webview/WebViewFactory.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace webview {

namespace {

// The one GTK start and WebKit session of the process. It lives until the
// process ends: WebKit's helper processes hang off it.
struct Session {
    GtkWebView::SessionOptions options;
    bool started = false;
    std::string error;  // why it could not start; "" when it did
    WebKitWebContext* context = nullptr;
};

Session& TheSession() {
    static Session* session = new Session();
    return *session;
}

std::string DisplayProblem() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0'))
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return std::string("cannot open the display '") + (x11 != nullptr && *x11 != '\0' ? x11 : wayland) + "'";
}

bool StartSession(std::string& error) {
    Session& session = TheSession();
    if (session.started) {
        error = session.error;
        return session.context != nullptr;
    }
    session.started = true;

    // Before WebKit starts its web process, which inherits it; the game has done it at start.
    WebViewFactory::PrepareProcess();
    // The window is moved to lie over the game, which only X11 allows; Wayland
    // still works, without the placement. Only before GTK has started: GDK drops the
    // copy an earlier call kept (a test program links this file and loads the module).
    if (!gdk_display_get_default()) gdk_set_allowed_backends("x11,*");
    if (!gtk_init_check(nullptr, nullptr)) {
        session.error = "GTK could not start: " + DisplayProblem();
        error = session.error;
        return false;
    }

    const std::string& dir = session.options.dataDirectory;
    WebKitWebsiteDataManager* data =
        dir.empty()
            ? webkit_website_data_manager_new_ephemeral()
            : webkit_website_data_manager_new("base-data-directory", dir.c_str(), "base-cache-directory",
                                              (dir + "/cache").c_str(), nullptr);
    if (!dir.empty()) {
        // Site data follows the base directory by itself; cookies only when told.
        webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data),
                                                     (dir + "/cookies.sqlite").c_str(),
                                                     WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }
    if (!session.options.systemProxy)
        webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY,
                                                               nullptr);
    session.context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    if (session.context == nullptr) {
        session.error = "WebKit could not create its browser session";
        error = session.error;
        return false;
    }
    // One page at a time, rarely revisited: keep little in memory.
    webkit_web_context_set_cache_model(session.context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    return true;
}

// GLib's main context hands out one event per iteration. All that is pending
// runs each frame, so that typing and page loads keep up, but within a budget,
// so that a busy page cannot stall the game.
void PumpMainContext() {
    constexpr auto kBudget = std::chrono::microseconds(1500);
    const auto start = std::chrono::steady_clock::now();
    while (g_main_context_iteration(nullptr, FALSE)) {
        if (std::chrono::steady_clock::now() - start >= kBudget) break;
    }
}

// Unmaps and destroys sit in the connection's buffer until something flushes
// it: without this a closed page stays on the screen.
void FlushDisplay() {
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_flush(display);
}

// A fresh X server timestamp for focus requests: one older than the last focus
// change is ignored, and a window manager keeps focus from a stale one.
guint32 ServerTime(GdkWindow* window) {
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_WINDOW(window)) return gdk_x11_get_server_time(window);
#endif
    return GDK_CURRENT_TIME;
}

// Whether the keyboard is on the window. GTK learns it from an event it may not have read yet:
// the X server is asked too.
bool HasKeyboard(GtkWidget* window) {
    if (gtk_window_is_active(GTK_WINDOW(window))) return true;
#ifdef GDK_WINDOWING_X11
    GdkWindow* own = gtk_widget_get_window(window);
    if (own == nullptr || !GDK_IS_X11_WINDOW(own)) return false;
    ::Display* display = GDK_WINDOW_XDISPLAY(own);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == GDK_WINDOW_XID(own);
#else
    return false;
#endif
}

Rect Intersection(const Rect& a, const Rect& b) {
    const int x = std::max(a.x, b.x);
    const int y = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= x || bottom <= y) return Rect{x, y, 0, 0};
    return Rect{x, y, right - x, bottom - y};
}

Rect MonitorArea() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (monitor == nullptr) return Rect{0, 0, 1280, 720};
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    return Rect{area.x, area.y, area.width, area.height};
}

std::string Text(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

// The URL of the page a load committed. The view's own URL turns to a newly
// requested one at once, while the previous load is still finishing.
std::string CommittedUrl(WebKitWebView* view) {
    if (WebKitWebResource* main = webkit_web_view_get_main_resource(view))
        return Text(webkit_web_resource_get_uri(main));
    return Text(webkit_web_view_get_uri(view));
}

}  // namespace

struct GtkWebView::Impl {
    GtkWebView* owner = nullptr;
    GtkWidget* window = nullptr;
    // Holds the page at its full size while the window shows only the part of
    // it that lies over the game (a page sliding in).
    GtkWidget* layout = nullptr;
    WebKitWebView* view = nullptr;
    // The game's window, which the page stacks over and gives the keyboard back to.
    GdkWindow* parent = nullptr;
    GCancellable* cancellable = nullptr;
    std::deque<std::function<void()>> events;
    std::string currentUrl;
    // A main-frame load has started and its URL is not reported yet: for
    // page-initiated loads WebKit tells it only with the main resource.
    bool awaitingStart = false;
    bool loadFailed = false;
    bool windowShown = false;
    Rect appliedSize{};
    Rect appliedPage{};

    void MapWindow();
    void UnmapWindow();
    void StackOverParent();

    void Queue(std::function<void()> event) { events.push_back(std::move(event)); }

    void Started(const std::string& url) {
        awaitingStart = false;
        Queue([this, url] { owner->EmitPageStarted(url); });
    }

    void SchemeNavigation(const std::string& url) {
        Queue([this, url] { owner->EmitSchemeNavigation(url); });
    }

    void CloseRequested() {
        Queue([this] { owner->RequestClose(); });
    }

    void Finished(const std::string& url) {
        Queue([this, url] { owner->EmitPageFinished(url); });
    }

    void Error(const std::string& url, int code, const std::string& message) {
        Queue([this, url, code, message] { owner->EmitPageError(url, code, message); });
    }

    void Connect();

    struct ScriptCall {
        Impl* impl;
        WebView::ScriptHandler done;
    };

    // WebKit and GTK signal handlers; data is the Impl.
    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data);
    static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data);
    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
    static void OnResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource,
                                      WebKitURIRequest* request, gpointer data);
    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error,
                                 gpointer data);
    static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                       gpointer data);
    static void OnUriChanged(WebKitWebView* view, GParamSpec*, gpointer data);
    static void OnClose(WebKitWebView*, gpointer data);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data);
    static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data);
    static void OnScreenChanged(GdkScreen*, gpointer data);
    static void OnScriptDone(GObject* source, GAsyncResult* result, gpointer data);
};

gboolean GtkWebView::Impl::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                          WebKitPolicyDecisionType type, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    // Navigations (links, scripts, forms and HTTP redirects, in any frame) and
    // new-window requests from links and forms all come here. A registered
    // scheme handler would miss the redirects.
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string url = Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    if (!impl->owner->Intercepts(url)) return FALSE;
    webkit_policy_decision_ignore(decision);
    impl->SchemeNavigation(url);
    return TRUE;
}

// window.open() asks for a new view without a policy decision first.
GtkWidget* GtkWebView::Impl::OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    const std::string url = Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    if (impl->owner->Intercepts(url)) {
        impl->SchemeNavigation(url);
    } else if (!url.empty() && url != "about:blank" && webkit_navigation_action_is_user_gesture(action)) {
        // There is no second window on a phone-like screen: the page opens here.
        // Only for the user's own click: otherwise any script, a third-party frame's
        // included, could take the whole view elsewhere, which a popup blocker stops.
        impl->Queue([impl, url] { webkit_web_view_load_uri(impl->view, url.c_str()); });
    }
    return nullptr;
}

void GtkWebView::Impl::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    switch (event) {
        case WEBKIT_LOAD_STARTED:
            impl->awaitingStart = true;
            impl->loadFailed = false;
            break;
        case WEBKIT_LOAD_REDIRECTED:
            // The redirect target, now the load's URL, starts loading too.
            impl->Started(Text(webkit_web_view_get_uri(view)));
            break;
        case WEBKIT_LOAD_COMMITTED: {
            const std::string url = CommittedUrl(view);
            if (impl->awaitingStart) impl->Started(url);
            impl->currentUrl = url;
            break;
        }
        case WEBKIT_LOAD_FINISHED:
            impl->awaitingStart = false;
            if (!impl->loadFailed) impl->Finished(CommittedUrl(view));
            break;
    }
}

void GtkWebView::Impl::OnResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource,
                                             WebKitURIRequest* request, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    if (impl->awaitingStart && resource == webkit_web_view_get_main_resource(view))
        impl->Started(Text(webkit_uri_request_get_uri(request)));
}

gboolean GtkWebView::Impl::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error,
                                        gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    impl->loadFailed = true;
    const std::string url = Text(failingUri);
    // Our own cancel of a caught navigation, and a load replaced by a newer one,
    // are not page failures.
    const bool caught = g_error_matches(error, WEBKIT_POLICY_ERROR,
                                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) &&
                        impl->owner->Intercepts(url);
    const bool replaced = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
    if (caught || replaced) {
        impl->awaitingStart = false;
        return TRUE;
    }
    if (impl->awaitingStart) impl->Started(url);
    impl->Error(url, error->code, Text(error->message));
    // No built-in error page: it would load as a page of its own and report
    // itself as started and finished.
    return TRUE;
}

void GtkWebView::Impl::OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                              gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    const std::string message = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                    ? "the page's process exceeded its memory limit"
                                    : "the page's process crashed";
    impl->Error(impl->currentUrl, static_cast<int>(reason), message);
}

void GtkWebView::Impl::OnUriChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    // Same-document navigations (history.pushState, #fragments) change the URL
    // without a load; during a load the URL is provisional.
    if (webkit_web_view_is_loading(view)) return;
    const std::string uri = Text(webkit_web_view_get_uri(view));
    if (!impl->owner->Intercepts(uri)) impl->currentUrl = uri;
}

// The page's window.close().
void GtkWebView::Impl::OnClose(WebKitWebView*, gpointer data) {
    static_cast<Impl*>(data)->CloseRequested();
}

// The window manager's close button: never let GTK destroy the window itself.
gboolean GtkWebView::Impl::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<Impl*>(data)->CloseRequested();
    return TRUE;
}

// Escape is the desktop's back key.
gboolean GtkWebView::Impl::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    static_cast<Impl*>(data)->CloseRequested();
    return TRUE;
}

void GtkWebView::Impl::OnScreenChanged(GdkScreen*, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    impl->Queue([impl] { impl->owner->ObserveHostArea(MonitorArea()); });
}

void GtkWebView::Impl::OnScriptDone(GObject* source, GAsyncResult* result, gpointer data) {
    auto* call = static_cast<ScriptCall*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    // Cancelled means the view is gone: touch nothing of it.
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) && call->done) {
        bool ok = error == nullptr;
        std::string text;
        if (ok) {
            char* raw = jsc_value_to_string(value);
            text = Text(raw);
            g_free(raw);
        } else {
            text = Text(error->message);
        }
        call->impl->Queue([done = std::move(call->done), ok, text] { done(ok, text); });
    }
    if (value != nullptr) g_object_unref(value);
    if (error != nullptr) g_error_free(error);
    delete call;
}

void GtkWebView::Impl::Connect() {
    g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
    g_signal_connect(view, "create", G_CALLBACK(OnCreate), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view, "resource-load-started", G_CALLBACK(OnResourceLoadStarted), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), this);
    g_signal_connect(view, "notify::uri", G_CALLBACK(OnUriChanged), this);
    g_signal_connect(view, "close", G_CALLBACK(OnClose), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnKeyPress), this);
    GdkScreen* screen = gtk_widget_get_screen(window);
    g_signal_connect(screen, "size-changed", G_CALLBACK(OnScreenChanged), this);
    g_signal_connect(screen, "monitors-changed", G_CALLBACK(OnScreenChanged), this);
}

bool GtkWebView::ConfigureSession(const SessionOptions& options) {
    Session& session = TheSession();
    if (session.started) return false;
    session.options = options;
    return true;
}

std::unique_ptr<GtkWebView> GtkWebView::Create(std::string& error) {
    if (!StartSession(error)) return nullptr;
    error.clear();

    auto impl = std::make_unique<Impl>();
    impl->cancellable = g_cancellable_new();
    impl->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(impl->window);
    gtk_window_set_title(window, "Web page");
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
    // While a page is up the game behind it waits for it: a window manager that is asked to
    // focus the game (a click on its title, a full-screen toggle) focuses the page instead.
    gtk_window_set_modal(window, TRUE);

    impl->view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(TheSession().context));
    WebKitSettings* settings = webkit_web_view_get_settings(impl->view);
    // Lets every window.open() reach OnCreate, where the app's scheme is caught
    // even from a script; no page gets a second window.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    impl->layout = gtk_layout_new(nullptr, nullptr);
    gtk_layout_put(GTK_LAYOUT(impl->layout), GTK_WIDGET(impl->view), 0, 0);
    gtk_container_add(GTK_CONTAINER(impl->window), impl->layout);
    gtk_widget_show(GTK_WIDGET(impl->view));
    gtk_widget_show(impl->layout);

    // From now on GLib's context runs every frame, views or none.
    RegisterSessionPump(&PumpMainContext);

    Impl* raw = impl.get();
    std::unique_ptr<GtkWebView> created(new GtkWebView(MonitorArea(), std::move(impl)));
    raw->owner = created.get();
    raw->Connect();
    return created;
}

GtkWebView::GtkWebView(const Rect& hostArea, std::unique_ptr<Impl> impl)
    : WebView(hostArea), impl_(std::move(impl)) {}

GtkWebView::~GtkWebView() {
    // A page destroyed while shown gives the keyboard back like one that hides.
    impl_->UnmapWindow();
    g_cancellable_cancel(impl_->cancellable);
    g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(impl_->window), impl_.get());
    g_signal_handlers_disconnect_by_data(impl_->view, impl_.get());
    g_signal_handlers_disconnect_by_data(impl_->window, impl_.get());
    gtk_widget_destroy(impl_->window);
    FlushDisplay();
    if (impl_->parent != nullptr) g_object_unref(impl_->parent);
    g_object_unref(impl_->cancellable);
}

void GtkWebView::Load(const std::string& url) {
    webkit_web_view_load_uri(impl_->view, url.c_str());
}

std::string GtkWebView::CurrentUrl() const {
    return impl_->currentUrl;
}

void GtkWebView::RunScript(const std::string& script, ScriptHandler done) {
    webkit_web_view_evaluate_javascript(impl_->view, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, impl_->cancellable, Impl::OnScriptDone,
                                        new Impl::ScriptCall{impl_.get(), std::move(done)});
}

void GtkWebView::Impl::StackOverParent() {
#ifdef GDK_WINDOWING_X11
    const std::uint64_t xid = WebView::ParentWindow();
    GdkDisplay* display = gtk_widget_get_display(window);
    if (xid == 0 || !GDK_IS_X11_DISPLAY(display)) return;
    if (parent != nullptr && gdk_x11_window_get_xid(parent) == static_cast<Window>(xid)) return;
    if (parent != nullptr) g_object_unref(parent);
    parent = gdk_x11_window_foreign_new_for_display(display, static_cast<Window>(xid));
    // Transient for the game: above it, not above every other application.
    if (parent != nullptr) gdk_window_set_transient_for(gtk_widget_get_window(window), parent);
#endif
}

void GtkWebView::Impl::MapWindow() {
    gtk_widget_realize(window);
    StackOverParent();
    GdkWindow* own = gtk_widget_get_window(window);
    const guint32 time = ServerTime(own);
    gtk_window_present_with_time(GTK_WINDOW(window), time);
    // A first present only maps; the keyboard goes to the page as it opens, so
    // that typing and Escape work without a click into it.
    gdk_window_focus(own, time);
    gtk_widget_grab_focus(GTK_WIDGET(view));
    windowShown = true;
}

void GtkWebView::Impl::UnmapWindow() {
    if (!windowShown) return;
    windowShown = false;
    const bool hadFocus = HasKeyboard(window);
    const guint32 time = hadFocus && parent != nullptr ? ServerTime(gtk_widget_get_window(window)) : 0;
    gtk_widget_hide(window);
    // The keyboard goes back to the game, unless the player had moved it elsewhere.
    if (hadFocus && parent != nullptr) gdk_window_focus(parent, time);
    FlushDisplay();
}

void GtkWebView::Apply(const Placement& placement) {
    // Only the part over the host area shows: a sliding page enters over the
    // game instead of across whatever lies below it.
    const Rect visible = Intersection(placement.frame, placement.area);
    if (!placement.mapped || visible.width <= 0 || visible.height <= 0) {
        impl_->UnmapWindow();
        return;
    }
    GtkWindow* window = GTK_WINDOW(impl_->window);
    const Rect page{placement.frame.x - visible.x, placement.frame.y - visible.y,
                    std::max(1, placement.frame.width), std::max(1, placement.frame.height)};
    if (!(impl_->appliedPage == page)) {
        gtk_widget_set_size_request(GTK_WIDGET(impl_->view), page.width, page.height);
        gtk_layout_move(GTK_LAYOUT(impl_->layout), GTK_WIDGET(impl_->view), page.x, page.y);
        impl_->appliedPage = page;
    }
    if (impl_->appliedSize.width != visible.width || impl_->appliedSize.height != visible.height) {
        gtk_window_set_default_size(window, visible.width, visible.height);
        gtk_window_resize(window, visible.width, visible.height);
        impl_->appliedSize = Rect{0, 0, visible.width, visible.height};
    }
    gtk_window_move(window, visible.x, visible.y);
    gtk_widget_set_opacity(impl_->window, placement.opacity);
    if (!impl_->windowShown) impl_->MapWindow();
}

void GtkWebView::PumpBackend() {
    PumpMainContext();
    // Handlers run here, outside WebKit's signal emissions, in arrival order.
    while (!impl_->events.empty()) {
        auto event = std::move(impl_->events.front());
        impl_->events.pop_front();
        event();
    }
}

Rect GtkWebView::WindowGeometry() const {
    Rect geometry;
    gtk_window_get_position(GTK_WINDOW(impl_->window), &geometry.x, &geometry.y);
    gtk_window_get_size(GTK_WINDOW(impl_->window), &geometry.width, &geometry.height);
    return geometry;
}

bool GtkWebView::WindowMapped() const {
    return gtk_widget_get_mapped(impl_->window) != FALSE;
}

}  // namespace webview
