#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::ParseCommandLine;

TEST(CommandLineTest, ReadsEveryFlag) {
    auto r = ParseCommandLine({"--headless", "--frames", "120", "--screenshot", "out.png", "--scene", "Game",
                               "--autoplay=perfect", "--seed", "7", "--report", "--max-balls", "12",
                               "com.velloran.bastrow://open?x=1"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.screenshot, "out.png");
    EXPECT_EQ(r.options.scene, "Game");
    EXPECT_EQ(r.options.autoplay, "perfect");
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_TRUE(r.options.report);
    EXPECT_EQ(r.options.maxBalls, 12);
    EXPECT_EQ(r.options.url, "com.velloran.bastrow://open?x=1");
    EXPECT_EQ(ParseCommandLine({"--autoplay"}).options.autoplay, "random");
}

TEST(CommandLineTest, RejectsBadInputWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames takes a whole number, not \"ten\""},
        {{"--frames", "-3"}, "--frames takes a whole number, not \"-3\""},
        {{"--autoplay=sometimes"}, "--autoplay takes perfect, early or random, not \"sometimes\""},
        {{"--fly"}, "unknown option --fly"},
        {{"a://x", "b://y"}, "unexpected argument b://y"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCommandLine(c.args).error, c.error) << c.args[0];
}
