// Whole innings with the scripted player: each mode and several seeds, checked against the
// innings' own tallies; then the game's command line as CI runs it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "app/GameContent.h"
#include "app/ScriptedBatsman.h"
#include "engine/Application.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/audio/AudioBackend.h"
#include "match/DataManager.h"
#include "support/EngineFixture.h"

namespace {

using app::ScriptedBatsman;

class InningsTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("bastrow-innings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(engine::Settings::Open(dir_));
        engine::AudioBackend::Install(nullptr);
        app::RegisterGameContent();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Settings::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    struct Innings {
        ScriptedBatsman::Tally tally;
        std::string json;
        std::string ballByBall;
        bool finished = false;
    };
    Innings Play(ScriptedBatsman::Mode mode, std::uint32_t seed, long maxBalls = -1) {
        EngineFixture::ResetEngine();
        Innings out;
        std::ostringstream lines;
        {
            ScriptedBatsman batsman(mode, seed, &lines);
            batsman.SetMaxBalls(maxBalls);
            EXPECT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
            batsman.Install();
            // An hour of play at most; an innings that stalls fails here rather than hanging.
            out.finished = engine::Application::RunUntil([&] { return batsman.finished(); }, 60L * 60 * 60);
            out.tally = batsman.tally();
            out.json = batsman.ReportJson();
        }
        out.ballByBall = lines.str();
        return out;
    }
    static int Runs(const ScriptedBatsman::Tally& t) {
        return t.ones + 2 * t.twos + 3 * t.threes + 4 * t.fours + 6 * t.sixes;
    }
    static int Lines(const std::string& text) {
        int n = 0;
        for (char c : text) n += c == '\n';
        return n;
    }
    std::filesystem::path dir_;
};

TEST_F(InningsTest, PerfectShotsAreNeverOutAndEveryRunIsTallied) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        Innings in = Play(ScriptedBatsman::Mode::Perfect, seed, 25);
        ASSERT_TRUE(in.finished) << seed;
        EXPECT_EQ(in.tally.balls, 25) << seed;
        EXPECT_EQ(in.tally.perfect, 25) << seed;
        EXPECT_EQ(in.tally.early, 0) << seed;
        EXPECT_EQ(in.tally.ended, nullptr) << seed;
        EXPECT_EQ(in.tally.total, Runs(in.tally)) << seed;
        EXPECT_GT(in.tally.total, 25) << seed;
        EXPECT_EQ(Lines(in.ballByBall), 25) << seed;
    }
}

TEST_F(InningsTest, EarlyShotsPlayOnUntilAFielderCatchesOne) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        Innings in = Play(ScriptedBatsman::Mode::Early, seed);
        ASSERT_TRUE(in.finished) << seed;
        ASSERT_NE(in.tally.ended, nullptr) << seed;
        EXPECT_STREQ(in.tally.ended, "caught") << seed;
        EXPECT_EQ(in.tally.perfect, 0) << seed;
        EXPECT_EQ(in.tally.early, in.tally.balls) << seed;
        EXPECT_EQ(in.tally.total, Runs(in.tally)) << seed;
        EXPECT_EQ(Lines(in.ballByBall), in.tally.balls) << seed;
    }
}

TEST_F(InningsTest, RandomTimingEndsTheInningsOneWayOrTheOther) {
    int bowled = 0, caught = 0;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        Innings in = Play(ScriptedBatsman::Mode::Random, seed);
        ASSERT_TRUE(in.finished) << seed;
        ASSERT_NE(in.tally.ended, nullptr) << seed;
        std::string ended = in.tally.ended;
        EXPECT_TRUE(ended == "bowled" || ended == "caught") << ended;
        bowled += ended == "bowled";
        caught += ended == "caught";
        EXPECT_EQ(in.tally.total, Runs(in.tally)) << seed;
        EXPECT_LE(in.tally.perfect + in.tally.early, in.tally.balls) << seed;
    }
    EXPECT_GT(bowled, 0);
    EXPECT_GT(caught, 0);
}

TEST_F(InningsTest, TheSameSeedPlaysTheSameInnings) {
    Innings a = Play(ScriptedBatsman::Mode::Random, 11);
    Innings b = Play(ScriptedBatsman::Mode::Random, 11);
    EXPECT_EQ(a.json, b.json);
    EXPECT_EQ(a.ballByBall, b.ballByBall);
}

TEST_F(InningsTest, TheReportLineHasEveryFieldInOrder) {
    Innings in = Play(ScriptedBatsman::Mode::Perfect, 5, 3);
    std::regex shape(
        R"re(\{"balls":3,"total":\d+,"ones":\d+,"twos":\d+,"threes":\d+,"fours":\d+,"sixes":\d+,"perfect":3,"early":0,"ended":null,"frames":\d+\})re");
    EXPECT_TRUE(std::regex_match(in.json, shape)) << in.json;
    Innings out = Play(ScriptedBatsman::Mode::Early, 1);
    EXPECT_NE(out.json.find("\"ended\":\"caught\""), std::string::npos) << out.json;
}

// The executable, headless, with extra flags: its stdout and exit status.
struct CommandRun {
    int status = -1;
    std::string text;
};
CommandRun RunGame(const std::string& flags) {
    auto dir = std::filesystem::temp_directory_path() / ("bastrow-innings-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string command =
        "BASTROW_DATA_DIR=" + dir.string() + " " + BASTROW_EXE + " " + flags + " 2>/dev/null";
    CommandRun run;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return run;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) run.text.append(buf.data(), n);
    run.status = ::pclose(p);
    std::filesystem::remove_all(dir);
    return run;
}

// The ball-by-ball lines counted, and the last line.
int BallLines(const std::string& text, std::string& last) {
    std::istringstream in(text);
    std::string line;
    int balls = 0;
    while (std::getline(in, line)) {
        if (line.rfind("ball ", 0) == 0) ++balls;
        if (!line.empty()) last = line;
    }
    return balls;
}

// What CI runs: the executable, headless, with the JSON line last on stdout.
TEST(InningsCommandLineTest, AHeadlessInningsReportsOneJsonLine) {
    CommandRun run = RunGame("--headless --scene Game --autoplay=random --seed 4 --report");
    EXPECT_EQ(run.status, 0) << run.text;
    ASSERT_FALSE(run.text.empty());
    std::string last;
    int balls = BallLines(run.text, last);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        last, m, std::regex(R"re(\{"balls":(\d+),.*"ended":"(bowled|caught)","frames":\d+\})re")))
        << last;
    EXPECT_EQ(std::stoi(m[1]), balls);
}

// A frame count is a limit, not a promise: the ball limit still ends the run first.
TEST(InningsCommandLineTest, TheBallLimitHoldsAlongsideAFrameCount) {
    CommandRun run =
        RunGame("--headless --scene Game --autoplay=perfect --frames 100000 --max-balls 2 --report");
    EXPECT_EQ(run.status, 0) << run.text;
    std::string last;
    EXPECT_EQ(BallLines(run.text, last), 2) << run.text;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(last, m, std::regex(R"re(\{"balls":2,.*"ended":null,"frames":(\d+)\})re")))
        << last;
    EXPECT_LT(std::stol(m[1]), 100000);
}

}  // namespace
