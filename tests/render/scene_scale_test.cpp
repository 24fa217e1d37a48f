// When the world is drawn at half scale: only after a whole window of slow pictures, back only after a
// window of pictures with room to spare, and never to and fro without end on a machine at the edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/gl/scene_scale.h"

using eng::gl::SceneDetail;
using eng::gl::SceneScale;

namespace {

constexpr double kPeriod = 1.0 / 60;
constexpr int kWindow = SceneScale::kWindow;

// Feeds `count` pictures of `millis` each; whether the scale was half after each window.
std::vector<bool> feed(SceneScale& scale, double millis, int windows) {
    std::vector<bool> after;
    for (int w = 0; w < windows; ++w) {
        for (int i = 0; i < kWindow; ++i)
            scale.picture(millis / 1000, kPeriod);
        after.push_back(scale.half());
    }
    return after;
}

TEST(SceneScale, GoesToHalfScaleOnlyAfterAWholeWindowOfSlowPictures) {
    SceneScale scale;
    // Fast pictures and a short run of slow ones (a busy explosion, a hiccup) change nothing.
    EXPECT_EQ(feed(scale, 9.0, 2), (std::vector<bool>{false, false}));
    for (int i = 0; i < kWindow / 10; ++i)
        scale.picture(0.040, kPeriod);
    for (int i = 0; i < kWindow - kWindow / 10; ++i)
        scale.picture(0.009, kPeriod);
    EXPECT_FALSE(scale.half());
    // A window that misses the refresh on average does, and not before it is over.
    for (int i = 0; i < kWindow - 1; ++i)
        scale.picture(0.020, kPeriod);
    EXPECT_FALSE(scale.half());
    scale.picture(0.020, kPeriod);
    EXPECT_TRUE(scale.half());
    EXPECT_EQ(scale.changes(), 1);
}

TEST(SceneScale, ComesBackOnlyWithRoomToSpareAndSettlesOnAMachineAtTheEdge) {
    struct Case {
        std::string name;
        std::vector<double> windows; // the mean picture time of each window, ms
        std::vector<bool> half;      // the scale after each
    };
    const Case cases[] = {
        {"slow, then just inside the refresh at half scale: stays half", {20, 15, 15, 15}, {1, 1, 1, 1}},
        {"slow, then the load goes: back to full", {20, 7, 7}, {1, 0, 0}},
        {"a load that comes and goes settles after three changes", {20, 7, 20, 7, 20, 7}, {1, 0, 1, 1, 1, 1}},
        {"never slow: never half", {16, 12, 16.6}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneScale scale;
        std::vector<bool> after;
        for (double millis : c.windows)
            after.push_back(feed(scale, millis, 1)[0]);
        EXPECT_EQ(after, c.half);
        EXPECT_LE(scale.changes(), SceneScale::kMostChanges);
    }
}

TEST(SceneScale, TheSettingKeepsFullDetailOrHalfScaleWhateverThePictures) {
    SceneScale full(SceneDetail::Full), half(SceneDetail::Half);
    EXPECT_EQ(feed(full, 40, 3), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(feed(half, 1, 3), (std::vector<bool>{true, true, true}));
    // An unknown refresh period decides nothing.
    SceneScale unknown;
    for (int i = 0; i < 3 * kWindow; ++i)
        unknown.picture(0.040, 0);
    EXPECT_FALSE(unknown.half());
    EXPECT_EQ(eng::gl::sceneDetailFrom("full"), SceneDetail::Full);
    EXPECT_EQ(eng::gl::sceneDetailFrom("half"), SceneDetail::Half);
    EXPECT_EQ(eng::gl::sceneDetailFrom(nullptr), SceneDetail::Auto);
    EXPECT_EQ(eng::gl::sceneDetailFrom("sharp"), SceneDetail::Auto);
}

} // namespace
