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

// On a desktop smaller than the picture, the client area shrinks (4:3 kept) to leave room for the frame.
TEST(WindowSize, PicturesLargerThanTheDesktopAreScaledDownToFit) {
    const struct {
        platform::Point picture, usable, client;
    } cases[] = {
        {{800, 600}, {640, 480}, {576, 432}},
        {{800, 600}, {1024, 600}, {736, 552}},
        {{1024, 768}, {1024, 600}, {736, 552}},
        {{800, 600}, {1024, 768}, {800, 600}},   // fits: the picture itself
        {{640, 480}, {2560, 1440}, {1280, 960}}, // room: enlarged by a whole factor
        {{800, 600}, {100, 80}, {160, 120}},     // a tiny desktop still gets a window to see
    };
    for (const auto& c : cases) {
        const platform::Point got = FitClientSize(c.picture, c.usable);
        EXPECT_EQ(got.x, c.client.x) << c.picture.x << " on " << c.usable.x << "x" << c.usable.y;
        EXPECT_EQ(got.y, c.client.y) << c.picture.x << " on " << c.usable.x << "x" << c.usable.y;
    }
}
