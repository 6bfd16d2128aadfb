// Advertising events reach the game on its main loop, in order, a frame at a time.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "AdsFixture.h"
#include "engine/Time.h"

namespace {

// Checks the contract of AdEventQueue: Post puts a task aside, and a pump that EnsurePumped hooks
// into the engine's frames runs it on the main thread. Each test posts tasks, drives frames by
// hand through the fixture and counts what ran. Nothing runs inside Post itself, which is why
// every check of a result follows a Frame.
class AdEventQueueTest : public adstest::AdsFixture {};

TEST_F(AdEventQueueTest, PostedTasksRunOnTheNextFrameInPostingOrder) {
    AdEventQueue::EnsurePumped();
    std::vector<int> ran;
    AdEventQueue::Post([&] { ran.push_back(1); });
    AdEventQueue::Post([&] { ran.push_back(2); });
    AdEventQueue::Post([&] { ran.push_back(3); });
    EXPECT_TRUE(ran.empty());
    Frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(AdEventQueue::pending(), 0u);
}

TEST_F(AdEventQueueTest, ATaskPostedWhileThePumpRunsWaitsForTheNextFrame) {
    AdEventQueue::EnsurePumped();
    int runs = 0;
    // The task captures itself by reference and posts itself again on every run, so a pump that
    // also drained new tasks would never finish its first frame. One run per frame gives 1, then 1
    // + 4 = 5.
    std::function<void()> again = [&] {
        ++runs;
        AdEventQueue::Post(again);
    };
    AdEventQueue::Post(again);
    Frame();
    EXPECT_EQ(runs, 1);
    Frames(4);
    EXPECT_EQ(runs, 5);
}

TEST_F(AdEventQueueTest, ADelayIsRealTimeAndRunsThroughAPause) {
    engine::Time::SetTimeScale(0);
    bool ran = false;
    AdEventQueue::PostAfter(0.5, [&] { ran = true; });
    // Four frames of 0.1 s reach 0.4 s, short of the 0.5 s delay; two more reach 0.6 s. Scaled
    // time stands still throughout.
    Frames(4, 0.1);
    EXPECT_FALSE(ran);
    Frames(2, 0.1);
    EXPECT_TRUE(ran);
}

TEST_F(AdEventQueueTest, TasksPostedFromAnotherThreadRunOnTheMainThreadInOrder) {
    AdEventQueue::EnsurePumped();
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> order;
    int offThread = 0;
    std::thread sdk([&] {
        for (int i = 0; i < 200; ++i)
            AdEventQueue::Post([&, i] {
                order.push_back(i);
                if (std::this_thread::get_id() != mainThread) ++offThread;
            });
    });
    // Joining first means all 200 tasks are queued before the single Frame that must run them.
    sdk.join();
    Frame();
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(offThread, 0);
}

TEST_F(AdEventQueueTest, ThePumpComesBackAfterTheFrameHooksAreClearedAndRunsOncePerFrame) {
    AdEventQueue::EnsurePumped();
    engine::Application::ClearHooks();
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        AdEventQueue::Post(again);
    };
    AdEventQueue::Post(again);
    Frame();
    EXPECT_EQ(runs, 0);
    AdEventQueue::EnsurePumped();
    // The second call must not add a second pump, which would make 6 runs in three frames instead
    // of 3.
    AdEventQueue::EnsurePumped();
    Frames(3);
    EXPECT_EQ(runs, 3);
}

}  // namespace
