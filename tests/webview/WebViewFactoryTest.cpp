#include "webview/WebViewFactory.h"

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

TEST(WebViewFactory, DesktopViewWhenThereIsADisplay) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run (scripts/test does)";
    auto result = webview::WebViewFactory::Create(false);
    ASSERT_NE(result.view, nullptr);
    EXPECT_EQ(result.view->Backend(), "gtk") << result.fallbackReason;
    EXPECT_EQ(result.fallbackReason, "");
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
