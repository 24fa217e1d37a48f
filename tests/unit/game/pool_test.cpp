// The fixed object pools: 1-based kinds and instances, the scan for a parked instance, the active count.
#include <gtest/gtest.h>

#include <vector>

#include "game/pool.h"

namespace {

struct Thing {
    bool Active = false;
    int tag = 0;
};

using ThingPool = Pool<Thing, 3, 4>;

// Every object tagged kind * 10 + instance through At.
ThingPool taggedPool() {
    ThingPool pool;
    for (int kind = 1; kind <= ThingPool::kKinds; ++kind)
        for (int instance = 1; instance <= ThingPool::kPerKind; ++instance)
            pool.At(kind, instance).tag = kind * 10 + instance;
    return pool;
}

} // namespace

TEST(Pool, AtCountsFromOneAndWalksKindByKind) {
    ThingPool pool = taggedPool();
    std::vector<int> order;
    for (const Thing& t : pool)
        order.push_back(t.tag);
    const std::vector<int> expected = {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34};
    EXPECT_EQ(order, expected); // each (kind, instance) names its own object, in update order

    const ThingPool& view = pool;
    EXPECT_EQ(&view.At(2, 3), &pool.At(2, 3));
    EXPECT_EQ(view.At(3, 4).tag, 34);
}

TEST(Pool, TakeFreeGivesTheFirstParkedInstanceOfTheKindOrNothing) {
    ThingPool pool = taggedPool();
    for (int instance = 1; instance <= ThingPool::kPerKind; ++instance) {
        Thing* t = pool.TakeFree(2);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->tag, 20 + instance); // in order, and never an object of another kind
        EXPECT_FALSE(t->Active);
        t->Active = true;
    }
    EXPECT_EQ(pool.TakeFree(2), nullptr); // all in play: the spawn does not happen

    // A parked one in the middle is found before the rest; the other kinds were untouched.
    pool.At(2, 3).Active = false;
    EXPECT_EQ(pool.TakeFree(2), &pool.At(2, 3));
    EXPECT_EQ(pool.TakeFree(1), &pool.At(1, 1));
    EXPECT_EQ(pool.TakeFree(3), &pool.At(3, 1));
}

TEST(Pool, ActiveCountCountsEveryKind) {
    ThingPool pool;
    EXPECT_EQ(pool.ActiveCount(), 0);
    pool.At(1, 1).Active = true;
    pool.At(2, 4).Active = true;
    pool.At(3, 2).Active = true;
    EXPECT_EQ(pool.ActiveCount(), 3);
    pool.At(2, 4).Active = false;
    EXPECT_EQ(pool.ActiveCount(), 2);
    for (Thing& t : pool)
        t.Active = true;
    EXPECT_EQ(pool.ActiveCount(), ThingPool::kKinds * ThingPool::kPerKind);
}
