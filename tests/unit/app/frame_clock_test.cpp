// FrameScale: the last frame's length in 13 ms units, 0 for stalls and impossibly short frames.
#include <gtest/gtest.h>

#include "app/frame_clock.h"

TEST(FrameClock, ScaleOfFrameLengths) {
    const long double perMicro = 1.0L / 1000000; // a counter ticking in microseconds
    struct Case {
        int64_t micros;
        long double scale;
    } cases[] = {
        {13000, 1.0L},
        {26000, 2.0L},
        {1500000, 0},
        {900000, 900000 / 13000.0L},
        {1000000, 1000000 / 13000.0L},
        {1000001, 0},
        {0, 0},
        {-13000, -1.0L}, // a counter running backwards within range is used as it is
        {-2000000, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(static_cast<double>(FrameScaleOf(c.micros, perMicro)), static_cast<double>(c.scale), 1e-9)
            << c.micros << " us";
}

TEST(FrameClock, SubMicrosecondFramesGiveZero) {
    const long double perNano = 1.0L / 1000000000;
    EXPECT_EQ(FrameScaleOf(999, perNano), 0);
    EXPECT_GT(FrameScaleOf(1001, perNano), 0);
}
