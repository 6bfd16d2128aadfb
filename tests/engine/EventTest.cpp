/*
 * Checks how Event hands values to its handlers and how long a subscription lasts. Subscribe
 * returns a Connection that owns the handler and takes it off when destroyed, replaced or
 * disconnected, while SubscribeUntilCleared leaves the handler to the event. Raise works through a
 * snapshot, so changes made by a handler affect later raises, not the one in progress.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/Event.h"

using engine::Connection;
using engine::Connections;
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
    // Declared before the handler is subscribed, because the handler captures it by reference and
    // uses it to remove itself.
    Connection self;
    self = e.Subscribe([&](int v) {
        seen.push_back(v);
        // The handler goes on using its captures after this call, so the running handler has to
        // stay alive until it returns.
        e.Unsubscribe(self);
        if (v == 1) e.Raise(2);  // re-entrant raise sees the list without this handler
    });
    auto other = e.Subscribe([&](int v) { seen.push_back(100 + v); });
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
    Connection inner;
    auto outer = e.Subscribe([&] { inner = e.Subscribe([&] { ++late; }); });
    e.Raise();
    EXPECT_EQ(late, 0);
    // The outer handler replaces inner here, which takes the first late handler off in mid-raise.
    // The snapshot still calls that one, and the new one waits, so late is 1.
    e.Raise();
    EXPECT_EQ(late, 1);
}

TEST(EventTest, AConnectionTakesItsHandlerOffWhenItGoesOrIsReplaced) {
    Event<int> e;
    std::vector<int> seen;
    {
        auto scoped = e.Subscribe([&](int v) { seen.push_back(v); });
        e.Raise(1);
    }
    e.Raise(2);
    Connection c = e.Subscribe([&](int v) { seen.push_back(10 + v); });
    c = e.Subscribe([&](int v) { seen.push_back(20 + v); });  // the first one goes
    e.Raise(3);
    // Moving hands the subscription over without ending it: c turns false, and the raise of 4
    // still adds 24.
    Connection moved = std::move(c);
    EXPECT_FALSE(c);
    e.Raise(4);
    moved.Disconnect();
    e.Raise(5);
    EXPECT_EQ(seen, (std::vector<int>{1, 23, 24}));
    EXPECT_FALSE(e.HasSubscribers());
}

TEST(EventTest, ConnectionsTakeEveryHandlerOffTogether) {
    Event<> a;
    Event<int> b;
    int heard = 0;
    Connections group;
    group += a.Subscribe([&] { ++heard; });
    group += b.Subscribe([&](int) { ++heard; });
    auto kept = a.Subscribe([&] { heard += 100; });
    a.Raise();
    b.Raise(0);
    group.Disconnect();
    a.Raise();
    b.Raise(0);
    // Each event adds 1 for its grouped handler and the kept one adds 100 per raise of a: 101,
    // then 102, and after the disconnect only another 100.
    EXPECT_EQ(heard, 202);
    EXPECT_EQ(a.SubscriberCount(), 1u);
    EXPECT_FALSE(b.HasSubscribers());
}

TEST(EventTest, AConnectionMayOutliveItsEventAndUnsubscribeIgnoresOtherEvents) {
    Connection c;
    {
        Event<> e;
        c = e.Subscribe([] {});
    }
    c.Disconnect();  // the event is gone: nothing to do
    EXPECT_FALSE(c);

    Event<> a, b;
    int heard = 0;
    auto onA = a.Subscribe([&] { ++heard; });
    b.Unsubscribe(onA);  // not b's subscription
    a.Raise();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(onA);
}

TEST(EventTest, HandlersNobodyOwnsStayUntilTheEventIsCleared) {
    Event<> e;
    int heard = 0;
    e.SubscribeUntilCleared([&] { ++heard; });
    auto owned = e.Subscribe([&] { heard += 10; });
    e.Raise();
    e.Clear();
    e.Raise();
    // The first raise adds 1 and 10; the raise after Clear adds nothing.
    EXPECT_EQ(heard, 11);
    owned.Disconnect();  // already cleared: harmless
    EXPECT_FALSE(e.HasSubscribers());
}

TEST(EventTest, ACopyRaisesTheSameHandlersAndKeepsThemWhenTheOriginalIsCleared) {
    Event<> e;
    std::vector<char> seen;
    e.SubscribeUntilCleared([&] { seen.push_back('a'); });
    auto b = e.Subscribe([&] { seen.push_back('b'); });
    // The copy gets its own list of handlers, so clearing the original, or disconnecting b from
    // it, leaves both handlers in the copy.
    Event<> copy = e;
    e.Clear();
    e.Raise();
    copy.Raise();
    b.Disconnect();  // belongs to the original, not the copy
    copy.Raise();
    EXPECT_EQ(seen, (std::vector<char>{'a', 'b', 'a', 'b'}));
}
