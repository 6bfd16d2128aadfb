#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/Event.h"

using engine::Connection;
using engine::Event;

TEST(EventTest, RaisesInSubscriptionOrderAndNothingWithoutSubscribers) {
    Event<int> e;
    e.Raise(1);  // no subscribers: nothing happens
    std::vector<std::pair<char, int>> seen;
    auto a = e.Subscribe([&](int v) { seen.emplace_back('a', v); });
    auto b = e.Subscribe([&](int v) { seen.emplace_back('b', v); });
    EXPECT_TRUE(e.HasSubscribers());
    e.Raise(7);
    e.Unsubscribe(a);
    e.Raise(8);
    EXPECT_EQ(seen, (std::vector<std::pair<char, int>>{{'a', 7}, {'b', 7}, {'b', 8}}));
    EXPECT_FALSE(a);
    e.Unsubscribe(a);  // twice is harmless
    e.Unsubscribe(b);
    EXPECT_FALSE(e.HasSubscribers());
}

TEST(EventTest, HandlerMayUnsubscribeItselfAndRaiseAgain) {
    Event<int> e;
    std::vector<int> seen;
    Connection self;
    self = e.Subscribe([&](int v) {
        seen.push_back(v);
        e.Unsubscribe(self);
        if (v == 1) e.Raise(2);  // re-entrant raise sees the list without this handler
    });
    e.Subscribe([&](int v) { seen.push_back(100 + v); });
    e.Raise(1);
    // Inner raise runs first for the second handler, then the outer snapshot continues.
    EXPECT_EQ(seen, (std::vector<int>{1, 102, 101}));
    e.Raise(3);
    EXPECT_EQ(seen.back(), 103);
    EXPECT_EQ(e.SubscriberCount(), 1u);
}

TEST(EventTest, SubscribingDuringARaiseTakesEffectFromTheNextRaise) {
    Event<> e;
    int late = 0;
    e.Subscribe([&] { e.Subscribe([&] { ++late; }); });
    e.Raise();
    EXPECT_EQ(late, 0);
    e.Raise();
    EXPECT_EQ(late, 1);
}
