/*
 * Checks that a callback wrapped by a Lifetime runs while that Lifetime lasts and does nothing
 * once it has been ended or destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Lifetime.h"

using engine::Lifetime;

TEST(LifetimeTest, GuardedCallbacksRunUntilTheOwnerEndsOrGoes) {
    std::string heard;
    std::function<void(const std::string&)> afterEnd, afterDestroy;
    {
        Lifetime ended;
        auto guarded = ended.Guard([&](const std::string& s) { heard += s; });
        guarded("a");
        afterEnd = guarded;
        ended.End();
        auto destroyed = std::make_unique<Lifetime>();
        afterDestroy = destroyed->Guard([&](const std::string& s) { heard += s; });
        afterDestroy("b");
        destroyed.reset();
    }
    // Both wrappers outlive their Lifetime here, so these calls must be dropped.
    afterEnd("x");
    afterDestroy("y");
    EXPECT_EQ(heard, "ab");
}
