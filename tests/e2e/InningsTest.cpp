// Whole innings with the scripted player: each mode and several seeds, checked against the
// innings' own tallies; then the game's command line as CI runs it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "HeadlessGameFixture.h"
#include "app/GameContent.h"
#include "app/ScriptedBatsman.h"
#include "engine/Application.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "engine/audio/AudioBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "match/TapHint.h"

namespace {

using app::ScriptedBatsman;

// Plays the match scene headless with a scripted batsman and holds the result against the
// batsman's own tally, its JSON report and its ball-by-ball lines. Tests of whole innings go
// through Play, which resets the engine, loads the scene, installs the batsman and runs frames
// until he is finished. The two layout tests go through the same steps themselves, because they
// have to look at the screen while the innings runs. The command-line tests start the built
// executable through a shell instead and parse what it prints.
class InningsTest : public testsupport::HeadlessGameFixture {
protected:
    // Results copied out of the batsman, who is gone by the time Play returns. tally.ended is a
    // null pointer when no dismissal ended the innings, as when the ball limit stops it.
    struct Innings {
        ScriptedBatsman::Tally tally;
        std::string json;
        std::string ballByBall;
        bool finished = false;
    };
    // Each call starts from a reset engine, so a test can play several innings in a row. Callers
    // that leave maxBalls at -1 expect the innings to run until a dismissal.
    Innings Play(ScriptedBatsman::Mode mode, std::uint32_t seed, long maxBalls = -1) {
        EngineFixture::ResetEngine();
        Innings out;
        // Declared outside the inner block because the batsman is given its address: the stream
        // has to outlive him, and it is read only once he is destroyed.
        std::ostringstream lines;
        {
            ScriptedBatsman batsman(mode, seed, &lines);
            batsman.SetMaxBalls(maxBalls);
            // EXPECT and not ASSERT, since GoogleTest's fatal assertions can only be used in
            // functions that return void.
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
    // Works out the total again from the stroke counts, independently of tally.total. Three ones,
    // a two and two fours give 3 + 2 + 8 = 13; scoreless balls do not enter the sum.
    static int Runs(const ScriptedBatsman::Tally& t) {
        return t.ones + 2 * t.twos + 3 * t.threes + 4 * t.fours + 6 * t.sixes;
    }
    // Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
    static int Lines(const std::string& text) {
        int n = 0;
        for (char c : text) n += c == '\n';
        return n;
    }
};

// The ball limit is what ends these innings, as a batsman who is never out would otherwise play on
// to the frame limit.
TEST_F(InningsTest, PerfectShotsAreNeverOutAndEveryRunIsTallied) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        Innings in = Play(ScriptedBatsman::Mode::Perfect, seed, 25);
        ASSERT_TRUE(in.finished) << seed;
        EXPECT_EQ(in.tally.balls, 25) << seed;
        EXPECT_EQ(in.tally.perfect, 25) << seed;
        EXPECT_EQ(in.tally.early, 0) << seed;
        // Null shows that the limit stopped play and not a dismissal.
        EXPECT_EQ(in.tally.ended, nullptr) << seed;
        EXPECT_EQ(in.tally.total, Runs(in.tally)) << seed;
        // More than 25 from 25 balls means that singles alone cannot account for the score.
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
        // With no perfect shot allowed either, this pins the mode down: a single ball counted
        // otherwise would make the two numbers differ.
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
        // Has to be fatal, because building a std::string from a null pointer on the next line
        // would be undefined behaviour.
        ASSERT_NE(in.tally.ended, nullptr) << seed;
        std::string ended = in.tally.ended;
        EXPECT_TRUE(ended == "bowled" || ended == "caught") << ended;
        bowled += ended == "bowled";
        caught += ended == "caught";
        EXPECT_EQ(in.tally.total, Runs(in.tally)) << seed;
        // An inequality, as a ball may count as neither perfect nor early.
        EXPECT_LE(in.tally.perfect + in.tally.early, in.tally.balls) << seed;
    }
    // Checked over the eight seeds together: one innings can end in only one way, but the set has
    // to show both.
    EXPECT_GT(bowled, 0);
    EXPECT_GT(caught, 0);
}

// The JSON holds the frame count too, so the two innings must agree in their length in frames as
// well as in their runs.
TEST_F(InningsTest, TheSameSeedPlaysTheSameInnings) {
    Innings a = Play(ScriptedBatsman::Mode::Random, 11);
    Innings b = Play(ScriptedBatsman::Mode::Random, 11);
    EXPECT_EQ(a.json, b.json);
    EXPECT_EQ(a.ballByBall, b.ballByBall);
}

TEST_F(InningsTest, TheReportLineHasEveryFieldInOrder) {
    Innings in = Play(ScriptedBatsman::Mode::Perfect, 5, 3);
    // regex_match has to match the whole string, so an extra field, another order or a trailing
    // newline fails. The ended value here is a bare null; the early innings below shows its other
    // form, a quoted word.
    std::regex shape(
        R"re(\{"balls":3,"total":\d+,"ones":\d+,"twos":\d+,"threes":\d+,"fours":\d+,"sixes":\d+,"perfect":3,"early":0,"ended":null,"frames":\d+\})re");
    EXPECT_TRUE(std::regex_match(in.json, shape)) << in.json;
    Innings out = Play(ScriptedBatsman::Mode::Early, 1);
    EXPECT_NE(out.json.find("\"ended\":\"caught\""), std::string::npos) << out.json;
}

// Whatever the ball did, the shot text at the bottom never sits over a runs pop-up or a
// boundary's announcement: checked frame by frame over whole innings of mixed timing.
TEST_F(InningsTest, TheShotTextNeverOverlapsTheRunsText) {
    // Goes up once for each world text compared with the shot text, so a frame with two such texts
    // adds two. It proves at the end that the check had something to look at.
    int framesBoth = 0;
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        EngineFixture::ResetEngine();
        ScriptedBatsman batsman({ScriptedBatsman::Mode::Human, 60}, seed);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
        batsman.Install();
        auto overlaps = [&] {
            auto* gm = Velloran::Bastrow::GameManager::_instance;
            engine::Camera* cam = engine::Camera::main();
            // From the start of play: before their first frame the pop-ups are not hidden yet.
            if (!gm || !gm->gratification || !cam || !Velloran::Bastrow::GameManager::StartGame()) return;
            if (!gm->gratification->sceneObject().IsActiveInScene()) return;
            const auto* rt = gm->gratification->sceneObject().Get<engine::ui::RectTransform>();
            if (!rt) return;
            // Both boxes are worked out for the same 1280 by 720 screen, which makes their pixel
            // coordinates comparable.
            const engine::Rect label = rt->ScreenRect(1280, 720);
            const engine::Projection p = cam->GetProjection(1280, 720);
            for (auto* mesh : engine::FindAll<engine::TextMesh>()) {
                auto* r = mesh->Get<engine::MeshRenderer>();
                if (!r || !r->enabled() || mesh->text().empty()) continue;
                // The text's box in the world, centred on its anchor, then on the screen.
                const engine::Transform& t = mesh->transform();
                // The box is an estimate, not a measurement. Character size 1, font size 40 and
                // scale 1 give a height of 4 units; at 0.6 of the height per character, two
                // characters are 4.8 wide.
                const float h =
                    mesh->characterSize() * static_cast<float>(mesh->fontSize()) / 10 * t.lossyScale().y;
                const float w = 0.6f * h * static_cast<float>(mesh->text().size());
                const engine::Vector3 c = t.position();
                const engine::Vector3 a = p.WorldToScreen({c.x - w / 2, c.y + h / 2, c.z});
                const engine::Vector3 b = p.WorldToScreen({c.x + w / 2, c.y - h / 2, c.z});
                // Taking the smaller corner and the absolute difference gives a positive size
                // whichever way the projection turns the axes.
                const engine::Rect text{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                                        std::fabs(b.y - a.y)};
                ++framesBoth;
                // A gap on any one side is enough. The comparison is strict, so touching counts as
                // overlapping: a text from 100 to 150 is apart from a label at 160, but not from
                // one at 150.
                const bool apart = text.x + text.width < label.x || label.x + label.width < text.x ||
                                   text.y + text.height < label.y || label.y + label.height < text.y;
                EXPECT_TRUE(apart) << "\"" << mesh->text() << "\" at " << text.x << "," << text.y
                                   << " over \"" << gm->gratification->text() << "\" at " << label.x << ","
                                   << label.y;
                if (!apart) return;
            }
        };
        // The stop condition doubles as the check made while frames run. It also stops at the
        // first failure, so one bad layout is not reported over and over. The limit is 72000
        // frames, twenty minutes at 60 a second.
        engine::Application::RunUntil(
            [&] {
                overlaps();
                return batsman.finished() || ::testing::Test::HasFailure();
            },
            60L * 60 * 20);
    }
    EXPECT_GT(framesBoth, 300) << framesBoth;  // the two were on screen together often enough to tell
}

// The first ball's hint is read while the ball comes, and the shot text as the ball is met:
// neither covers any of the players (their whole pictures, padding included) then; the hint
// in every frame it is shown, the shot text in the frame of each shot, over a few innings.
TEST_F(InningsTest, TheHintAndTheShotTextCoverNoPlayer) {
    int hints = 0, shots = 0;
    // Compares one UI text with each visible player sprite, both in pixels of a 1280 by 720
    // screen.
    auto covers = [&](engine::ui::Text& text, const char* what) {
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return;
        const engine::Rect label = text.sceneObject().Get<engine::ui::RectTransform>()->ScreenRect(1280, 720);
        const engine::Projection p = cam->GetProjection(1280, 720);
        for (auto* r : engine::FindAll<engine::SpriteRenderer>()) {
            const std::string& name = r->sceneObject().name();
            // rfind with position 0 tests for a prefix, so any name starting with Batsman or
            // Keeper counts, while the bowler and fielder must match exactly.
            const bool player = name.rfind("Batsman", 0) == 0 || name.rfind("Keeper", 0) == 0 ||
                                name == "Bowler" || name == "Fielder";
            if (!player || !r->enabled() || !r->sprite()) continue;
            const engine::Sprite& sp = *r->sprite();
            const engine::Transform& t = r->transform();
            const engine::Vector3 scale = t.lossyScale(), at = t.position();
            // The absolute scale keeps the size positive for a sprite mirrored by a negative
            // scale.
            const float w = sp.worldSize().x * std::fabs(scale.x), h = sp.worldSize().y * std::fabs(scale.y);
            // The pivot is a fraction of the picture: with pivot.x 0.5, a picture 2 units wide
            // standing at x 10 starts at 9.
            const float x0 = at.x - sp.pivot.x * w, y0 = at.y - sp.pivot.y * h;
            const engine::Vector3 a = p.WorldToScreen({x0, y0, at.z});
            const engine::Vector3 b = p.WorldToScreen({x0 + w, y0 + h, at.z});
            const engine::Rect picture{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                                       std::fabs(b.y - a.y)};
            const bool apart = picture.x + picture.width < label.x || label.x + label.width < picture.x ||
                               picture.y + picture.height < label.y || label.y + label.height < picture.y;
            EXPECT_TRUE(apart) << what << " \"" << text.text() << "\" at " << label.x << "," << label.y
                               << " covers " << name << " at " << picture.x << "," << picture.y;
        }
    };
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        EngineFixture::ResetEngine();
        // The stored key is cleared before each innings, so that a hint marked as seen under one
        // seed does not stay away under the next.
        engine::Settings::DeleteKey(Velloran::Bastrow::TapHint::SEEN_KEY);
        ScriptedBatsman batsman({ScriptedBatsman::Mode::Human, 60}, seed);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
        batsman.Install();
        bool shotShown = false;
        engine::Application::RunUntil(
            [&] {
                auto* hint = engine::FindFirst<Velloran::Bastrow::TapHint>();
                if (hint && hint->showing() && hint->text) {
                    ++hints;
                    covers(*hint->text, "the hint");
                }
                auto* gm = Velloran::Bastrow::GameManager::_instance;
                const bool shot =
                    gm && gm->gratification && gm->gratification->sceneObject().IsActiveInScene();
                // Acts only on the frame where the text appears. If it is active from frame 10 to
                // frame 40, it is checked at 10 and skipped until it has gone and come back.
                if (shot && !shotShown && Velloran::Bastrow::GameManager::StartGame()) {
                    ++shots;
                    covers(*gm->gratification, "the shot text");
                }
                shotShown = shot;
                return batsman.finished() || batsman.settledBalls() >= 12 || ::testing::Test::HasFailure();
            },
            60L * 60 * 20);
    }
    // Without these two minimums the test would pass even if neither text had ever appeared.
    EXPECT_GT(hints, 30) << "the hint was never shown";
    EXPECT_GE(shots, 10) << "too few shots to tell";
}

// The executable, headless, with extra flags: its stdout and exit status.
struct CommandRun {
    // The raw value from pclose, not the bare exit code: 0 is a normal exit with code 0. It stays
    // -1 when the command could not be started.
    int status = -1;
    std::string text;
};
CommandRun RunGame(const std::string& flags) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // data.
    auto dir = std::filesystem::temp_directory_path() / ("bastrow-innings-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The shell sets the variable for this one command and splits the flags into arguments.
    // Standard error is dropped, so the text holds standard output alone.
    std::string command =
        "BASTROW_DATA_DIR=" + dir.string() + " " + BASTROW_EXE + " " + flags + " 2>/dev/null";
    CommandRun run;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return run;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) run.text.append(buf.data(), n);
    // pclose waits for the game to exit, so the folder is removed only when nothing is using it
    // any more.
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
        // Ball lines pass through here too, so the JSON line is the result only if it is printed
        // last. When there is no non-empty line, last keeps the caller's value.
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
    // The re delimiter is needed: the pattern contains a bracket followed by a quote, which would
    // end a plain raw string early.
    ASSERT_TRUE(std::regex_match(
        last, m, std::regex(R"re(\{"balls":(\d+),.*"ended":"(bowled|caught)","frames":\d+\})re")))
        << last;
    // The match refers into last, so that string must stay unchanged while m is read.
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
    // Stopping short of the 100000 frames, with two balls played and nobody out, leaves the ball
    // limit as what ended the run.
    EXPECT_LT(std::stol(m[1]), 100000);
}

}  // namespace
