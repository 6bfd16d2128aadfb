/*
 * Checks how a redirect's address is split into parameters, how a link to the game is recognised,
 * and how text is escaped for a path and decoded again. Splitting and escaping run from tables: a
 * case struct holds the input and its expected result, one parameterized test compares them, and
 * the struct's stream operator shows the input when a case fails. Only the deep-link test depends
 * on the application identifier, so only its fixture sets one.
 */
#include "wallet/URIParser.h"

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "wallet/UrlEncoding.h"

using ZindlesSDK::URIParser;
using Params = std::map<std::string, std::string>;

namespace {

class URIParserTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::SetIdentifier("com.Velloran.Bastrow"); }
};

struct ParseCase {
    const char* url;
    Params expected;
    friend std::ostream& operator<<(std::ostream& o, const ParseCase& c) { return o << '"' << c.url << '"'; }
};

class ParseURITest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseURITest, SplitsTheDecodedQuery) {
    // The whole map is compared, so a parameter too many fails as well as a missing one.
    EXPECT_EQ(URIParser::ParseURI(GetParam().url), GetParam().expected) << GetParam().url;
}

// The cases have no name generator and are numbered by position, so a case added in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseURITest,
    ::testing::Values(ParseCase{"com.velloran.bastrow://", {}}, ParseCase{"com.velloran.bastrow://cb", {}},
                      ParseCase{"app://cb?code=abc", {{"code", "abc"}}},
                      ParseCase{"app://cb?requestId=r1&txId=t1", {{"requestId", "r1"}, {"txId", "t1"}}},
                      // Decoding first: an encoded "&" or "=" inside a value splits too.
                      ParseCase{"app://cb?error=a%26b%3Dc", {{"error", "a"}, {"b", "c"}}},
                      ParseCase{"app://cb?error=Not%20enough%20Zindles", {{"error", "Not enough Zindles"}}},
                      // An encoded "?" ends the query after decoding.
                      ParseCase{"app://cb?code=x%3Fy=z", {{"code", "x"}}},
                      // The value runs to the next "=" only.
                      ParseCase{"app://cb?code=a=b", {{"code", "a"}}},
                      // A pair without "=" has an empty value; empty pairs are skipped.
                      ParseCase{"app://cb?cancel&&txId=t", {{"cancel", ""}, {"txId", "t"}}},
                      // The first of two equal keys counts.
                      ParseCase{"app://cb?code=first&code=second", {{"code", "first"}}},
                      // "+" stays; a stray "%" stays.
                      ParseCase{"app://cb?a=1+2&b=100%", {{"a", "1+2"}, {"b", "100%"}}}));

TEST_F(URIParserTest, DeepLinksBeginWithTheIdentifierInLowerCase) {
    EXPECT_TRUE(URIParser::IsDeepLink("com.velloran.bastrow://cb?code=1"));
    // The identifier exactly as it was set is refused: only the identifier is lowered for the
    // comparison, not the address.
    EXPECT_FALSE(URIParser::IsDeepLink("com.Velloran.Bastrow://cb?code=1"));
    EXPECT_FALSE(URIParser::IsDeepLink("COM.VELLORAN.BASTROW://cb"));
    EXPECT_FALSE(URIParser::IsDeepLink("https://wallet.example/oauth/authorize"));
    EXPECT_FALSE(URIParser::IsDeepLink(""));
}

struct SegmentCase {
    const char* value;
    const char* encoded;
    friend std::ostream& operator<<(std::ostream& o, const SegmentCase& c) {
        return o << '"' << c.value << '"';
    }
};

class EncodePathSegmentTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(EncodePathSegmentTest, KeepsTheValueInOneSegment) {
    EXPECT_EQ(ZindlesSDK::EncodePathSegment(GetParam().value), GetParam().encoded);
}

// Dots stay as they are within longer text but are escaped when "." or ".." is the whole value,
// because such a segment has a meaning of its own in a path. "%" itself becomes %25, so that
// decoding gives back the same text.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodePathSegmentTest,
    ::testing::Values(SegmentCase{"0xAbC123", "0xAbC123"}, SegmentCase{"req-1_a.b~c", "req-1_a.b~c"},
                      SegmentCase{"../../accounts/x/transfer", "..%2F..%2Faccounts%2Fx%2Ftransfer"},
                      SegmentCase{"..", "%2E%2E"}, SegmentCase{".", "%2E"}, SegmentCase{"a?b#c", "a%3Fb%23c"},
                      SegmentCase{"@evil.example:80", "%40evil.example%3A80"}, SegmentCase{"100%", "100%25"},
                      SegmentCase{"a b", "a%20b"}, SegmentCase{"", ""}));

TEST(PercentDecodeTest, DecodesEscapesAndLeavesTheRest) {
    EXPECT_EQ(ZindlesSDK::PercentDecode("a%20b%2fc%2F"), "a b/c/");
    // "zz" is not hexadecimal and "%4" lacks its second digit, so both stay untouched.
    EXPECT_EQ(ZindlesSDK::PercentDecode("%zz%4"), "%zz%4");
    EXPECT_EQ(ZindlesSDK::PercentDecode("x+y"), "x+y");
}

}  // namespace
