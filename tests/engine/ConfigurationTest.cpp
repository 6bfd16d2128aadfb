/*
 * Stores a text under one key, reads it back through GetInt with a fallback of 5, and checks both
 * the number and the warning logged. One parameterised test runs over a table of cases, and the
 * store is cleared after each so no value reaches the next.
 */
#include "engine/Configuration.h"

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

using engine::Configuration;

struct IntCase {
    const char* text;
    int expected;         // with the fallback 5
    const char* warning;  // "" when none
    // Lets a failing case be named by its text.
    friend std::ostream& operator<<(std::ostream& o, const IntCase& c) { return o << '"' << c.text << '"'; }
};

class ConfigurationIntTest : public ::testing::TestWithParam<IntCase> {
protected:
    void TearDown() override { Configuration::Clear(); }
};

TEST_P(ConfigurationIntTest, ReadsWholeNumbersInRangeElseTheFallback) {
    const IntCase& c = GetParam();
    engine::LogCapture log;
    Configuration::Set("ads.fail_loads", c.text);
    EXPECT_EQ(Configuration::GetInt("ads.fail_loads", 5), c.expected);
    // An empty warning means the log must not mention Configuration at all.
    if (*c.warning)
        EXPECT_TRUE(log.Contains(std::string("Configuration ads.fail_loads ") + c.warning)) << log.Text();
    else
        EXPECT_FALSE(log.Contains("Configuration")) << log.Text();
}

// The limits of int are tried on both sides. 4294967297 is 2^32 + 1, which would come back as 1 if
// it were cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(Values, ConfigurationIntTest,
                         ::testing::Values(IntCase{"42", 42, ""}, IntCase{"-7", -7, ""}, IntCase{"", 5, ""},
                                           IntCase{"2147483647", 2147483647, ""},
                                           IntCase{"-2147483648", -2147483647 - 1, ""},
                                           IntCase{"2147483648", 5, "is out of range"},
                                           IntCase{"4294967297", 5, "is out of range"},
                                           IntCase{"-2147483649", 5, "is out of range"},
                                           IntCase{"99999999999999999999999", 5, "is out of range"},
                                           IntCase{"12abc", 5, "is not a whole number"},
                                           IntCase{"1.5", 5, "is not a whole number"}));

}  // namespace
