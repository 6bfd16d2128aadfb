// The end-of-innings statistics sequence and the leaderboard, against the PlayFab stand-in.
#include "BridgeFixture.h"
#include "engine/Application.h"
#include "engine/Log.h"

namespace bridgetest {
namespace {

using PlayFab::ClientModels::GetLeaderboardResult;
using Velloran::VexaBridge;

// Collects every leaderboard the bridge announces in boards_, so that tests can wait for a board
// and look at its entries.
class StatisticsTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // The callback writes to boards_ through this, and connection_ is declared after boards_
        // so that it is destroyed first.
        connection_ = VexaBridge::OnLeaderboardHandlerStatusChanged.Subscribe(
            [this](const GetLeaderboardResult& result) { boards_.push_back(result); });
    }

    // The same PlayFab player as the bridge's (same device), signed in beside the game.
    ServiceClient::PlayFabLogin Device() {
        return Services().LoginWithAndroidDeviceID(TitleId(), engine::Application::deviceUniqueIdentifier());
    }

    // Ada signed in as a wallet user through the start sequence.
    VexaBridge* StartAsAda() {
        StoreUserSession(kAda);
        // ASSERT macros cannot be used in a function that returns a value, so a failed store is
        // passed on as null and the caller asserts on that.
        if (HasFatalFailure()) return nullptr;
        VexaBridge* bridge = StartGame();
        RunStartSequenceToBalance();
        Settle();
        return bridge;
    }

    // One innings ends with this score; runs until its leaderboard has arrived and every
    // request has been answered.
    void EndInnings(int score) {
        // Waiting for growth instead of a fixed size lets one test play several innings. A board
        // is expected even when the score is not posted, otherwise this wait would not end well.
        const std::size_t before = boards_.size();
        VexaBridge::SetLeaderboardStats(score);
        RunUntil([&] { return boards_.size() > before; });
        Settle();
    }

    std::vector<GetLeaderboardResult> boards_;
    engine::Connection connection_;
};

// The guest's start is run to its end first, so the missing post comes from the guest rule and not
// from a sign-in still under way.
TEST_F(StatisticsTest, AGuestPostsNothingAndFetchesNoBoard) {
    StartGame();
    RunStartSequenceToBalance();
    Settle();
    ASSERT_TRUE(VexaBridge::IsGuest());
    engine::LogCapture log;
    VexaBridge::SetLeaderboardStats(50);
    // Nothing is expected to arrive, so there is no event to wait for; settling gives a wrong
    // request time to show itself.
    Settle();
    EXPECT_TRUE(boards_.empty());
    EXPECT_FALSE(log.Contains("Saved Score"));
    EXPECT_TRUE(Services().Statistics(Device().ticket).empty());
}

// A score against what PlayFab holds. An empty storedBest means that the player has no such
// statistic at all, which is not the same as a best of 0.
struct PostCase {
    const char* name;
    std::optional<int> storedBest;  // what PlayFab holds before the innings
    int score;
    bool posted;
};
void PrintTo(const PostCase& c, std::ostream* os) {
    *os << c.name;
}

class PostTest : public StatisticsTest, public ::testing::WithParamInterface<PostCase> {};

// The name "Before" serves as a marker: it may change to the wallet's name only when the score was
// posted.
TEST_P(PostTest, PostsOnlyABetterScoreAndThenSetsTheDisplayName) {
    const PostCase& c = GetParam();
    const ServiceClient::PlayFabLogin device = Device();
    Services().UpdateDisplayName(device.ticket, "Before");
    if (c.storedBest) Services().UpdateStatistic(device.ticket, "PlayerHighScore", *c.storedBest);
    VexaBridge* bridge = StartAsAda();
    ASSERT_NE(bridge, nullptr);

    engine::LogCapture log;
    EndInnings(c.score);

    // The bridge's highscore is the score just played, even a lower one: with 40 stored and 39
    // played it is 39. savedScore is what PlayFab held before, so it stays 40 after a post of 41.
    EXPECT_EQ(bridge->highscore, c.score);
    EXPECT_EQ(bridge->savedScore, c.storedBest.value_or(0));
    const auto statistics = Services().Statistics(device.ticket);
    if (c.posted) {
        EXPECT_EQ(statistics.at("PlayerHighScore"), c.score);
        EXPECT_EQ(Services().DisplayName(device.ticket, device.playFabId), "Ada Demo");
        EXPECT_TRUE(log.Contains("User statistics updated"));
        EXPECT_TRUE(log.Contains("The player's display name is now: Ada Demo"));
    } else {
        // A missing statistic is kept apart from a zero, so FirstInningsOfZero fails if a 0 is
        // written.
        EXPECT_EQ(statistics.contains("PlayerHighScore")
                      ? std::optional<int>(statistics.at("PlayerHighScore"))
                      : std::nullopt,
                  c.storedBest);
        EXPECT_EQ(Services().DisplayName(device.ticket, device.playFabId), "Before");
        EXPECT_FALSE(log.Contains("User statistics updated"));
    }
}

// A missing best counts as 0 and only a strictly higher score is posted: 0 is not, 1 is; against
// 40, 41 is posted while 40 and 39 are not.
INSTANTIATE_TEST_SUITE_P(Scores, PostTest,
                         ::testing::Values(PostCase{"FirstInningsOfZero", std::nullopt, 0, false},
                                           PostCase{"FirstInningsAboveZero", std::nullopt, 1, true},
                                           PostCase{"EqualToTheBest", 40, 40, false},
                                           PostCase{"OneMoreThanTheBest", 40, 41, true},
                                           PostCase{"BelowTheBest", 40, 39, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three innings in one game session, 40, 40 and 41, show that each comparison uses the value
// PlayFab holds after the innings before.
TEST_F(StatisticsTest, ConsecutiveInningsCompareWithWhatPlayFabHolds) {
    const ServiceClient::PlayFabLogin device = Device();
    ASSERT_NE(StartAsAda(), nullptr);
    EndInnings(40);
    ASSERT_EQ(Services().Statistics(device.ticket).at("PlayerHighScore"), 40);

    // Renamed elsewhere: an equal score writes neither the statistic nor the name.
    Services().UpdateDisplayName(device.ticket, "Renamed");
    EndInnings(40);
    EXPECT_EQ(Services().Statistics(device.ticket).at("PlayerHighScore"), 40);
    EXPECT_EQ(Services().DisplayName(device.ticket, device.playFabId), "Renamed");

    // One more is a new best, and the name follows the wallet again.
    EndInnings(41);
    EXPECT_EQ(Services().Statistics(device.ticket).at("PlayerHighScore"), 41);
    EXPECT_EQ(Services().DisplayName(device.ticket, device.playFabId), "Ada Demo");
    // The second innings posted nothing but still brought its board.
    ASSERT_EQ(boards_.size(), 3u);
}

// The stored 999 would block a score of 10 if names were compared without regard to case.
TEST_F(StatisticsTest, AStatisticNamedDifferentlyOnlyInLetterCaseIsIgnored) {
    const ServiceClient::PlayFabLogin device = Device();
    Services().UpdateStatistic(device.ticket, "playerhighscore", 999);
    VexaBridge* bridge = StartAsAda();
    ASSERT_NE(bridge, nullptr);
    engine::LogCapture log;
    EndInnings(10);
    EXPECT_EQ(bridge->savedScore, 0);
    // The log line proves that the 999 did reach the game, so the savedScore of 0 comes from the
    // name not matching.
    EXPECT_TRUE(log.Contains("Statistic (playerhighscore): 999"));
    const auto statistics = Services().Statistics(device.ticket);
    EXPECT_EQ(statistics.at("PlayerHighScore"), 10);
    EXPECT_EQ(statistics.at("playerhighscore"), 999);
}

TEST_F(StatisticsTest, TheBoardHoldsTheTopTwentyInPlayFabsOrder) {
    // 25 other players, scores 10 to 250.
    for (int i = 1; i <= 25; ++i) {
        // A separate custom ID for each gives 25 distinct players.
        const auto other = Services().LoginWithCustomID(TitleId(), "other-" + std::to_string(i));
        Services().UpdateDisplayName(other.ticket, "Player " + std::to_string(i));
        Services().UpdateStatistic(other.ticket, "PlayerHighScore", i * 10);
    }
    ASSERT_NE(StartAsAda(), nullptr);
    VexaBridge::GetLeaderboard();
    RunUntil([&] { return !boards_.empty(); });
    ASSERT_EQ(boards_.size(), 1u);
    const auto& entries = boards_[0].Leaderboard;
    ASSERT_EQ(entries.size(), 20u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The board runs from the best down: entry 0 is player 25 with 250, and entry 19 is player
        // 6 with 60. Players 1 to 5 fall off the end, and Ada has no score.
        const int player = 25 - static_cast<int>(i);
        EXPECT_EQ(entries[i].StatValue, player * 10) << i;
        EXPECT_EQ(entries[i].DisplayName, "Player " + std::to_string(player)) << i;
    }
    EXPECT_EQ(Events({"OnLeaderboardHandlerStatusChanged"}),
              std::vector<std::string>{"OnLeaderboardHandlerStatusChanged:20"});
}

TEST_F(StatisticsTest, WithoutAPlayFabSignInNothingIsPostedOrFetched) {
    // The rule has no count and is used up by the game's own sign-in. Device() at the end takes
    // the same route and has to succeed.
    Services().AddFault({{"route", "/Client/LoginWithAndroidDeviceID"}, {"kind", "status"}, {"status", 503}});
    ASSERT_NO_FATAL_FAILURE(StoreUserSession(kAda));
    StartGame();
    // The first message announces the start, the second the failed sign-in.
    RunUntil([&] { return Events({"OnMessageUpdate"}).size() >= 2; });
    Settle();
    // The wallet user is not a guest, so the sequence runs and PlayFab refuses it at once.
    engine::LogCapture log;
    VexaBridge::SetLeaderboardStats(30);
    VexaBridge::GetLeaderboard();
    Settle();
    EXPECT_TRUE(log.Contains("Must be logged in to call this method"));
    EXPECT_TRUE(boards_.empty());
    EXPECT_TRUE(Services().Statistics(Device().ticket).empty());
}

}  // namespace
}  // namespace bridgetest
