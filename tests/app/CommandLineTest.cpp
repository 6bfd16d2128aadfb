/*
 * Passes argument lists to ParseCommandLine and checks the options or the error text in its
 * result, where an empty error means success. Autoplay takes two steps: the parser keeps the text
 * given, and AutoplayStyle turns it into a mode and, for a human player, a timing error.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::ParseCommandLine;

TEST(CommandLineTest, ReadsEveryFlag) {
    auto r = ParseCommandLine({"--headless", "--frames", "120", "--screenshot", "out.png", "--scene", "Game",
                               "--autoplay=perfect", "--seed", "7", "--report", "--max-balls", "12",
                               "com.velloran.bastrow://open?x=1"});
    // Stops here on a parse error, before the options are compared.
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
    // The flag on its own means random; a value has to follow an equals sign.
    EXPECT_EQ(ParseCommandLine({"--autoplay"}).options.autoplay, "random");
}

TEST(CommandLineTest, AHumanPlayerTakesItsTimingErrorInMilliseconds) {
    auto r = ParseCommandLine({"--autoplay=human:40"});
    ASSERT_EQ(r.error, "");
    app::ScriptedBatsman::Style style = app::AutoplayStyle(r.options);
    EXPECT_EQ(style.mode, app::ScriptedBatsman::Mode::Human);
    EXPECT_FLOAT_EQ(style.sigmaMs, 40);
    // StyleName gives back the text the style was parsed from, with a whole number printed without
    // decimals.
    EXPECT_EQ(app::ScriptedBatsman::StyleName(style), "human:40");
    style = app::AutoplayStyle(ParseCommandLine({"--autoplay=human:7.5"}).options);
    EXPECT_FLOAT_EQ(style.sigmaMs, 7.5f);
    EXPECT_EQ(app::AutoplayStyle(ParseCommandLine({"--autoplay=early"}).options).mode,
              app::ScriptedBatsman::Mode::Early);
}

// Messages are compared in full, so any rewording has to be made here too. The case human:40ms
// shows that the whole value must be a number, and the last one that only a single address is
// accepted.
TEST(CommandLineTest, RejectsBadInputWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames takes a whole number, not \"ten\""},
        {{"--frames", "-3"}, "--frames takes a whole number, not \"-3\""},
        {{"--autoplay=sometimes"},
         "--autoplay takes perfect, early, random or human:SIGMA, not \"sometimes\""},
        {{"--autoplay=human:"}, "--autoplay takes perfect, early, random or human:SIGMA, not \"human:\""},
        {{"--autoplay=human:-5"}, "--autoplay takes perfect, early, random or human:SIGMA, not \"human:-5\""},
        {{"--autoplay=human:40ms"},
         "--autoplay takes perfect, early, random or human:SIGMA, not \"human:40ms\""},
        {{"--fly"}, "unknown option --fly"},
        {{"a://x", "b://y"}, "unexpected argument b://y"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCommandLine(c.args).error, c.error) << c.args[0];
}
