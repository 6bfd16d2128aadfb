/*
 * Checks that nested leases from one ScratchLists get separate, empty lists, and that a returned
 * list is handed out again with its storage kept.
 */
#include <gtest/gtest.h>

#include "engine/ScratchLists.h"

namespace {

TEST(ScratchListsTest, NestedLeasesGetTheirOwnListsAndKeepTheirStorage) {
    engine::ScratchLists<int> lists;
    const int* outerData = nullptr;
    {
        engine::ScratchLists<int>::Lease outer(lists);
        outer.list().assign({1, 2, 3});
        outerData = outer.list().data();
        {
            engine::ScratchLists<int>::Lease inner(lists);
            EXPECT_TRUE(inner.list().empty());
            inner.list().assign(100, 7);
            EXPECT_NE(&inner.list(), &outer.list());
        }
        EXPECT_EQ(outer.list(), (std::vector<int>{1, 2, 3}));  // untouched by the nested walk
    }
    // With both leases returned, the next one gets the outer list, not the inner one, as the data
    // pointer below shows.
    engine::ScratchLists<int>::Lease again(lists);
    EXPECT_TRUE(again.list().empty());
    EXPECT_GE(again.list().capacity(), 3u);
    again.list().push_back(9);
    EXPECT_EQ(again.list().data(), outerData);  // the same storage, no new allocation
}

}  // namespace
