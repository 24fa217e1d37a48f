// The window's size in a window: the chosen resolution, enlarged by a whole factor on a large desktop.
#include <gtest/gtest.h>

#include "state/window_size.h"

TEST(WindowSize, ResolutionsAndTheirWholeFactors) {
    struct Case {
        uint8_t resolution;
        platform::Point desktop;
        int factor;
    };
    const Case cases[] = {
        {1, {1024, 768}, 1},  // the usual first window: 800 x 600
        {1, {1920, 1080}, 1}, // 1200 high would not fit 1080 with room to spare
        {1, {2560, 1440}, 2}, // 1600 x 1200
        {0, {2560, 1440}, 2}, // 1280 x 960
        {2, {2560, 1440}, 1}, // 1024 x 768: twice would be taller than the display
        {0, {3840, 2160}, 4}, // 2560 x 1920
        {1, {640, 480}, 1},   // never below the resolution itself
        {7, {2560, 1440}, 2}, // a damaged setting counts as 800 x 600
    };
    for (const Case& c : cases) {
        const platform::Point picture = ResolutionSize(c.resolution);
        EXPECT_EQ(WindowScale(picture, c.desktop), c.factor)
            << int(c.resolution) << " on " << c.desktop.x << "x" << c.desktop.y;
    }
    EXPECT_EQ(ResolutionSize(0).x, 640);
    EXPECT_EQ(ResolutionSize(2).y, 768);
    EXPECT_EQ(ResolutionSize(7).x, 800);
}
