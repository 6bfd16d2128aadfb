/*
 * Pins down the numeric helpers and the mapping from a marker angle to a swing animation index.
 * Random results are checked by their properties, such as range and distinctness, and the shuffle
 * by counting outcomes from a fixed seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "match/PlayerController.h"
#include "match/Util.h"

using Velloran::Bastrow::PlayerController;
using Velloran::Bastrow::Util;

TEST(UtilTest, InterpolateDoesNotClamp) {
    EXPECT_FLOAT_EQ(Util::Interpolate(5, 0, 10, 0, 100), 50);
    // Without an output range the result is the plain fraction, 15 / 10 = 1.5.
    EXPECT_FLOAT_EQ(Util::Interpolate(15, 0, 10), 1.5f);
    // -5 lies half a range before the start, so the result is 100 - 0.5 * 100 = 50.
    EXPECT_FLOAT_EQ(Util::Interpolate(-5, 0, 10, 100, 200), 50);
}

TEST(UtilTest, RandomRangeGivesDistinctValuesOrNoList) {
    EXPECT_FALSE(Util::RandomRange(3, 3, 5).has_value());
    EXPECT_FALSE(Util::RandomRange(4, 3, 5).has_value());
    // Asking for 10 values out of 5 gives the 5 there are, not a failure.
    auto all = Util::RandomRange(0, 5, 10);
    ASSERT_TRUE(all);
    std::vector<int> sorted = *all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
    auto three = Util::RandomRange(0, 10, 3);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->size(), 3u);
    EXPECT_EQ(std::set<int>(three->begin(), three->end()).size(), 3u);
    for (int v : *three) EXPECT_TRUE(v >= 0 && v < 10);
    EXPECT_TRUE(Util::RandomRange(0, 10, -2)->empty());
}

TEST(UtilTest, ShuffleKeepsElementsAndReachesEveryOrder) {
    std::vector<int> one{7};
    Util::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    Util::Seed(12345);
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> v{1, 2, 3};
        Util::Shuffle(v);
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 6u);  // all 3! orders
    // 6000 shuffles over 6 orders make 1000 each on average. The standard deviation is about 29,
    // so 150 allows roughly five of them.
    for (const auto& [order, n] : seen) EXPECT_NEAR(n, 1000, 150);
}

TEST(UtilTest, SwingValueForEveryMarkerSector) {
    // The cases sit on both sides of each sector edge. Shot 4 wraps through zero and owns both its
    // edges, 330 and 30.
    struct Case {
        float angle;
        int shot;
    } cases[] = {{0, 4},   {30, 4},  {31, 5},  {90, 5},  {91, 2},  {150, 2}, {151, 3},   {180, 3},
                 {210, 3}, {211, 1}, {270, 1}, {271, 6}, {329, 6}, {330, 4}, {359.9f, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayerController::AnimationIndexForAngle(c.angle), c.shot) << c.angle;
}
