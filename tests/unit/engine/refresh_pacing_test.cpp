// When the frame loop holds itself to the display's refresh: only with vertical sync asked for and a swap
// that returns without waiting for the display.
#include <gtest/gtest.h>

#include "engine/refresh_pacing.h"

namespace {

constexpr double kRefresh = 1.0 / 60, kBase = 1.0 / 200;

// Each case feeds one pass's work many times over and then reads the period asked for.
TEST(RefreshPacing, HoldsFramesToTheRefreshOnlyWhereTheSwapDoesNotWait) {
    struct Case {
        const char* what;
        double base, refresh, work, expected;
    };
    const Case cases[] = {
        {"vertical sync off: the period asked for", kBase, 0, 0.002, kBase},
        {"a swap that waits: nothing more", kBase, kRefresh, kRefresh, kBase},
        {"a slow frame with a waiting swap", kBase, kRefresh, 2 * kRefresh, kBase},
        {"a swap that returns at once: the refresh", kBase, kRefresh, 0.004, kRefresh},
        {"a longer period asked for stays", 0.05, kRefresh, 0.004, 0.05},
    };
    for (const Case& c : cases) {
        eng::RefreshPacing pacing;
        double period = 0;
        for (int pass = 0; pass < 50; ++pass)
            period = pacing.period(c.base, c.refresh, c.work);
        EXPECT_DOUBLE_EQ(period, c.expected) << c.what;
    }
}

// The average follows a change: a display that starts waiting (another monitor, the compositor back)
// ends the pacing, and pacing comes back when it stops waiting.
TEST(RefreshPacing, FollowsTheSwapWhenItChanges) {
    eng::RefreshPacing pacing;
    for (int pass = 0; pass < 50; ++pass)
        pacing.period(kBase, kRefresh, 0.003);
    EXPECT_DOUBLE_EQ(pacing.period(kBase, kRefresh, 0.003), kRefresh);
    double period = 0;
    for (int pass = 0; pass < 50; ++pass)
        period = pacing.period(kBase, kRefresh, kRefresh);
    EXPECT_DOUBLE_EQ(period, kBase);
    EXPECT_DOUBLE_EQ(pacing.period(kBase, 0, 0.003), kBase) << "vertical sync switched off";
    for (int pass = 0; pass < 50; ++pass)
        period = pacing.period(kBase, kRefresh, 0.003);
    EXPECT_DOUBLE_EQ(period, kRefresh);
}

} // namespace
