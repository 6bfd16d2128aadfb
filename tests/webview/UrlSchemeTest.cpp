/*
 * Checks which strings count as having a URL scheme, and that lower-casing touches the scheme and
 * leaves the rest of the URL alone.
 */
#include "webview/UrlScheme.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Where there is no valid scheme, scheme is nullopt and lowered repeats url unchanged: "1abc"
// begins with a digit and "my_app" holds an underscore.
struct SchemeCase {
    const char* url;
    std::optional<std::string> scheme;
    const char* lowered;
};

class SchemeOfUrl : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(SchemeOfUrl, FindsTheSchemeInLowerCase) {
    EXPECT_EQ(webview::SchemeOf(GetParam().url), GetParam().scheme);
    EXPECT_EQ(webview::WithLowerCaseScheme(GetParam().url), GetParam().lowered);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, SchemeOfUrl,
    ::testing::Values(SchemeCase{"myapp://callback?code=abc", "myapp", "myapp://callback?code=abc"},
                      SchemeCase{"MyApp://CallBack?Code=ABC", "myapp", "myapp://CallBack?Code=ABC"},
                      SchemeCase{"com.velloran.bastrow://x", "com.velloran.bastrow",
                                 "com.velloran.bastrow://x"},
                      SchemeCase{"a+b-c.d:rest", "a+b-c.d", "a+b-c.d:rest"},
                      SchemeCase{"https://127.0.0.1:8080/a:b", "https", "https://127.0.0.1:8080/a:b"},
                      SchemeCase{"/relative/path:x", std::nullopt, "/relative/path:x"},
                      SchemeCase{"1abc://x", std::nullopt, "1abc://x"},
                      SchemeCase{"my_app://x", std::nullopt, "my_app://x"},
                      SchemeCase{"no-colon-at-all", std::nullopt, "no-colon-at-all"},
                      SchemeCase{":empty", std::nullopt, ":empty"}));

TEST(UrlScheme, ValidSchemes) {
    EXPECT_TRUE(webview::IsValidScheme("myapp"));
    EXPECT_TRUE(webview::IsValidScheme("com.velloran.bastrow"));
    EXPECT_FALSE(webview::IsValidScheme(""));
    EXPECT_FALSE(webview::IsValidScheme("my app"));
    EXPECT_FALSE(webview::IsValidScheme("myapp://"));
    EXPECT_FALSE(webview::IsValidScheme("-myapp"));
}

}  // namespace
