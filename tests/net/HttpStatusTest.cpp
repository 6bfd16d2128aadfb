/*
 * Checks that an HTTP status line splits into its code and reason phrase, and that a bare code
 * maps to its standard phrase. One parameterised test takes accepted and refused lines alike; the
 * phrase table is checked on its own, with an empty string expected for codes it does not know.
 */
#include "net/HttpStatus.h"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char* line;
    bool ok;
    long status;
    const char* phrase;
};

class StatusLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(StatusLineTest, Parses) {
    const LineCase& c = GetParam();
    // No accepted row expects these starting values, so a refused line can be shown to leave both
    // outputs untouched.
    long status = -1;
    std::string phrase = "unchanged";
    ASSERT_EQ(net::ParseStatusLine(c.line, status, phrase), c.ok) << c.line;
    if (c.ok) {
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(phrase, c.phrase);
    } else {
        EXPECT_EQ(status, -1);
        EXPECT_EQ(phrase, "unchanged");
    }
}

// The phrase may be missing, with or without the space before it. Outer spaces go and inner ones
// stay: "200  Spaced  Out " gives "Spaced  Out". The code needs exactly three digits, so 20 and
// 2000 are refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, StatusLineTest,
    ::testing::Values(LineCase{"HTTP/1.1 401 Unauthorized\r\n", true, 401, "Unauthorized"},
                      LineCase{"HTTP/1.0 404 Not Found\r\n", true, 404, "Not Found"},
                      LineCase{"HTTP/2 200 \r\n", true, 200, ""}, LineCase{"HTTP/2 503\r\n", true, 503, ""},
                      LineCase{"HTTP/1.1 100 Continue\r\n", true, 100, "Continue"},
                      LineCase{"HTTP/1.1 200  Spaced  Out \r\n", true, 200, "Spaced  Out"},
                      LineCase{"Content-Type: text/html\r\n", false, 0, ""}, LineCase{"\r\n", false, 0, ""},
                      LineCase{"HTTP/1.1 20 Short\r\n", false, 0, ""},
                      LineCase{"HTTP/1.1 2000 Long\r\n", false, 0, ""},
                      LineCase{"HTTP/1.1\r\n", false, 0, ""}));

TEST(StandardReasonPhraseTest, KnownAndUnknownCodes) {
    EXPECT_EQ(net::StandardReasonPhrase(401), "Unauthorized");
    EXPECT_EQ(net::StandardReasonPhrase(404), "Not Found");
    EXPECT_EQ(net::StandardReasonPhrase(429), "Too Many Requests");
    EXPECT_EQ(net::StandardReasonPhrase(500), "Internal Server Error");
    EXPECT_EQ(net::StandardReasonPhrase(499), "");
    EXPECT_EQ(net::StandardReasonPhrase(0), "");
}

}  // namespace
