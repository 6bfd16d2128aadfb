#include "webview/WebViewFactory.h"

#include "webview/HeadlessWebView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool HaveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

TEST(WebViewFactory, HeadlessWhenAskedFor) {
    auto result = webview::WebViewFactory::Create(true);
    ASSERT_NE(result.view, nullptr);
    EXPECT_EQ(result.view->Backend(), "headless");
    EXPECT_EQ(result.fallbackReason, "");
}

// A registered backend is used instead of the module, and its failure is the reason given.
struct RegisteredCase {
    const char* name;
    bool succeeds;
    const char* expectedBackend;
    const char* expectedReason;  // a part of the reason; "" for none at all
};

class RegisteredBackend : public ::testing::TestWithParam<RegisteredCase> {
protected:
    static inline int calls = 0;
    static inline bool succeeds = false;

    static std::unique_ptr<webview::WebView> Make(std::string& error) {
        ++calls;
        if (succeeds) return std::make_unique<webview::HeadlessWebView>();
        error = "the test backend refuses";
        return nullptr;
    }

    void TearDown() override { webview::WebViewFactory::RegisterDesktopBackend(nullptr); }
};

TEST_P(RegisteredBackend, MakesTheDesktopView) {
    calls = 0;
    succeeds = GetParam().succeeds;
    webview::WebViewFactory::RegisterDesktopBackend(&Make);

    auto result = webview::WebViewFactory::Create(false);
    ASSERT_NE(result.view, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result.view->Backend(), GetParam().expectedBackend);
    if (*GetParam().expectedReason == '\0')
        EXPECT_EQ(result.fallbackReason, "");
    else
        EXPECT_NE(result.fallbackReason.find(GetParam().expectedReason), std::string::npos)
            << result.fallbackReason;

    // Asked for headless, the backend is not consulted.
    auto headless = webview::WebViewFactory::Create(true);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(headless.fallbackReason, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, RegisteredBackend,
                         ::testing::Values(RegisteredCase{"Succeeds", true, "headless", ""},
                                           RegisteredCase{"Fails", false, "headless",
                                                          "the test backend refuses"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the web process needs is set once, early, and a value the user chose is left alone.
TEST(WebViewFactory, PrepareProcessSetsTheRendererChoiceUnlessTheUserDid) {
    constexpr const char* kName = "WEBKIT_DISABLE_DMABUF_RENDERER";
    const char* before = std::getenv(kName);
    const std::string saved = before != nullptr ? before : "";
    const bool had = before != nullptr;
    struct Case {
        const char* user;  // nullptr: not set
        const char* expected;
    };
    for (const Case& c : {Case{nullptr, "1"}, Case{"0", "0"}, Case{"1", "1"}}) {
        if (c.user != nullptr)
            setenv(kName, c.user, 1);
        else
            unsetenv(kName);
        webview::WebViewFactory::PrepareProcess();
        webview::WebViewFactory::PrepareProcess();
        const char* now = std::getenv(kName);
        ASSERT_NE(now, nullptr) << (c.user ? c.user : "unset");
        EXPECT_STREQ(now, c.expected) << (c.user ? c.user : "unset");
    }
    if (had)
        setenv(kName, saved.c_str(), 1);
    else
        unsetenv(kName);
}

// Nothing registered: the factory loads the backend module the build made. This program also
// links the backend in; the module's GTK session must be the only one of its process, as in the
// game, so the case runs in a fresh one (the "threadsafe" death-test style re-executes this
// binary for it).
TEST(WebViewFactoryDeathTest, DesktopViewWhenThereIsADisplay) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run (scripts/test does)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto result = webview::WebViewFactory::Create(false);
            std::fprintf(stderr, "backend=%s reason=%s\n",
                         result.view ? std::string(result.view->Backend()).c_str() : "none",
                         result.fallbackReason.c_str());
            std::exit(result.view && result.view->Backend() == "gtk" && result.fallbackReason.empty() ? 0
                                                                                                      : 1);
        },
        ::testing::ExitedWithCode(0), "backend=gtk reason=\n");
}

// GTK starts once per process, so the case without a display runs in a fresh
// one: the "threadsafe" death-test style re-executes this binary for it.
TEST(WebViewFactoryDeathTest, FallsBackToHeadlessWithoutADisplay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string x11 = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    const std::string wayland =
        std::getenv("WAYLAND_DISPLAY") != nullptr ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EXIT(
        {
            auto result = webview::WebViewFactory::Create(false);
            std::fprintf(stderr, "backend=%s reason=%s\n", std::string(result.view->Backend()).c_str(),
                         result.fallbackReason.c_str());
            const bool fellBack = result.view->Backend() == "headless" &&
                                  result.fallbackReason.find("no display") != std::string::npos;
            std::exit(fellBack ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "backend=headless reason=.*no display");
    if (!x11.empty()) setenv("DISPLAY", x11.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

}  // namespace
