// The pointer on the 4:3 picture inside a window of any shape: the bars are outside 0..1.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

TEST(PictureMapping, ClientPointsLandOnThePictureNotTheBars) {
    struct Case {
        platform::Point client;
        double cx, cy;
        double px, py; // 0..1 of the picture
    };
    const Case cases[] = {
        {{800, 600}, 0, 0, 0, 0}, // exactly 4:3: no bars
        {{800, 600}, 400, 300, 0.5, 0.5},
        {{1024, 768}, 1024, 768, 1, 1},
        {{1280, 720}, 160, 0, 0, 0}, // pillars of 160 on each side
        {{1280, 720}, 640, 360, 0.5, 0.5},
        {{1280, 720}, 1120, 720, 1, 1},
        {{1280, 720}, 80, 360, -1.0 / 12, 0.5}, // on the left bar: left of the picture
        {{800, 800}, 400, 100, 0.5, 0},         // letterbox of 100 above and below
        {{800, 800}, 0, 700, 0, 1},
        {{800, 800}, 400, 50, 0.5, -1.0 / 12},
        {{2560, 1440}, 1280, 720, 0.5, 0.5}, // a high-density window reports its own units
    };
    for (const Case& c : cases) {
        const platform::PicturePoint p = platform::pictureFromClient(c.client, c.cx, c.cy);
        EXPECT_NEAR(p.x, c.px, 1e-9) << c.client.x << "x" << c.client.y << " at " << c.cx << "," << c.cy;
        EXPECT_NEAR(p.y, c.py, 1e-9) << c.client.x << "x" << c.client.y << " at " << c.cx << "," << c.cy;
        const platform::PicturePoint back = platform::clientFromPicture(c.client, p.x, p.y);
        EXPECT_NEAR(back.x, c.cx, 1e-9);
        EXPECT_NEAR(back.y, c.cy, 1e-9);
    }
}

} // namespace
