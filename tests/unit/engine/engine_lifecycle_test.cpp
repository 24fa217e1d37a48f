// The phase machine the main loop drives, and calls that must do nothing.
#include "engine_fixture.h"
#include "platform/platform.h"

namespace enginetest {
namespace {

using Lifecycle = EngineTest;

// Walks the engine core through its whole life and checks at every step what the state queries
// report. The six flags are read together into one snapshot, so a transition that disturbs a
// neighbouring flag fails as well. Further tests cover closing and reopening, the error flag and
// timer, calls with handles that name nothing, and the plane helpers. Tests that need a running
// engine call open() first; the handle test deliberately starts before it.
struct Phases {
    int ready, executing, initializing, rendering, skipRun, skipRender;
    bool operator==(const Phases&) const = default;
};
// Lets a failed comparison print the flags as six digits in member order, so the state right after
// open() reads 101100.
std::ostream& operator<<(std::ostream& o, const Phases& p) {
    return o << p.ready << p.executing << p.initializing << p.rendering << p.skipRun << p.skipRender;
}
Phases phases() {
    // The order must match the members of Phases: they are all int, so two swapped calls would
    // still compile.
    return {iCoreIsReady(),     iCoreIsExecuting(),        iCoreIsInitializing(),
            iCoreIsRendering(), iCoreIsSkippingRunPhase(), iCoreIsSkippingRenderPhase()};
}

TEST_F(Lifecycle, PassesRunInitOnceThenFrames) {
    open();
    EXPECT_EQ(phases(), (Phases{1, 0, 1, 1, 0, 0}));
    iCoreMain();
    EXPECT_EQ(phases(), (Phases{1, 1, 1, 1, 1, 1})) << "the init pass runs no frame";
    // Finishing the init pass clears the initializing flag at once; the skip flags are compared
    // again only after the next iCoreMain.
    iCoreInitBegin();
    iCoreInitEnd();
    EXPECT_EQ(iCoreIsInitializing(), 0);
    iCoreMain();
    EXPECT_EQ(phases(), (Phases{1, 1, 0, 1, 0, 0}));
    iRenderingDisable();
    EXPECT_EQ(phases(), (Phases{1, 1, 0, 1, 0, 1})) << "the picture is drawn by iRender alone";
    // After iExit and one more iCoreMain the core stops executing and rendering but still counts
    // as ready; only iCoreClose clears that.
    iExit();
    iCoreMain();
    EXPECT_EQ(phases(), (Phases{1, 0, 0, 0, 0, 1}));
    iCoreClose();
    EXPECT_EQ(phases(), (Phases{0, 0, 0, 0, 0, 0}));
}

TEST_F(Lifecycle, RenderingSetAndReopen) {
    open();
    iCoreIsRenderingSet(0);
    EXPECT_EQ(iCoreIsRendering(), 0);
    // A reopened engine starts afresh: rendering, init due, handles from 1 again.
    const iHandle first = iCameraCreate(0, 0, 1, 1);
    iCoreClose();
    ASSERT_EQ(iCoreOpen(nullptr, 0), 1);
    // Opening alone is not enough: the core turns ready only once settings are accepted.
    EXPECT_EQ(iCoreIsReady(), 0) << "not configured yet";
    const CoreSettingsBlock block = {0, 0, 786432 * 16, 2, -1, -1};
    ASSERT_EQ(iCoreSettings(block), 1);
    EXPECT_EQ(iCoreIsRendering(), 1);
    // Handle numbers repeat after a reopen, so a handle kept from before iCoreClose may now name a
    // different object.
    EXPECT_EQ(iCameraCreate(0, 0, 1, 1), first);
    EXPECT_GT(iDisplayMode(), 0) << "full screen was asked for";
    EXPECT_EQ(iCoreSettings(nullptr), 0);
}

TEST_F(Lifecycle, ErrorFlagAndTimer) {
    open();
    EXPECT_EQ(iCoreErrorFlag(), 0);
    iCoreErrorFlagSet(1);
    EXPECT_EQ(iCoreErrorFlag(), 1);
    const double before = iSystemTimer();
    platform::sleepMs(250); // virtual time headless
    EXPECT_NEAR(iSystemTimer() - before, 0.25, 1e-6);
}

// Handle 0, unknown handles and a closed engine: nothing happens and nothing is found.
TEST_F(Lifecycle, UnknownHandlesAndClosedEngineDoNothing) {
    auto poke = [](iHandle h) {
        const iVector v{1, 2, 3};
        const iVector2 v2{1, 1};
        // The sevens are a marker: a location query that finds no camera must leave the caller's
        // vector untouched.
        iVector out{7, 7, 7};
        iMeshShow(h);
        iMeshLocationSet(h, 1, 2, 3);
        iMeshTextureSet(h, h);
        iSpriteShow(h);
        iSpriteLocationSet(h, &v2);
        iSoundPlay(h, -1);
        iSoundVolumeSet(h, 1);
        iCameraLocation(h, &out);
        iCameraLookAt(h, &v, 1);
        iBodyLocationSet(h, &v, 1);
        iBodyEulerOrientationAdd(h, 1, 2, 3, "xyz", 1);
        iParticleEmitterEmit(h, 100, 1);
        iParticleGravitySet(h, &v);
        iPrint("x", &v2, &v2, 0, h);
        EXPECT_FLOAT_EQ(out.x, 7) << h;
        EXPECT_EQ(iSoundPlaying(h), 0) << h;
        EXPECT_EQ(iBodyBodyFeedback(h, -1, -1, 0, 0, 0, 0, 0, 0), 0) << h;
        // The one call here whose result depends on the engine and not on h: it fails while closed
        // and succeeds once open, even for an unknown h.
        EXPECT_EQ(iBodyMeshPartCreate("data\\sprite.x", 0, h) != 0, iCoreIsReady() != 0) << h;
        EXPECT_EQ(iParticleEmitterCreate(h), 0) << h;
        EXPECT_EQ(iBodyBodyCreate(h, h), 0) << h;
    };
    poke(0); // closed engine
    EXPECT_EQ(iMeshCreate("data\\sprite.x"), 0);
    EXPECT_EQ(iKeyDown(57), 0);
    EXPECT_EQ(iSystemTimer(), 0.0);
    EXPECT_EQ(iEngineLastFrame(), nullptr);
    open();
    poke(0);
    poke(999);
    poke(-1);
    EXPECT_EQ(iMeshCreate("data\\missing.x"), 0);
    EXPECT_EQ(iTextureCreate("data\\missing.png"), 0);
    EXPECT_EQ(iSoundCreate("sound\\missing.wav", 0), 0);
    EXPECT_EQ(iBodySGCreate("data\\missing_.spg", 100), 0);
    EXPECT_EQ(iFontCreate("data\\missing.wid", 0), 0);
    EXPECT_EQ(iKeyDown(-5) + iKeyDown(256) + iMouseButtonDown(2), 0);
    // The mesh parts that poke created on the open engine add no draw either.
    EXPECT_TRUE(render().meshes.empty());
}

TEST_F(Lifecycle, PlaneHelpers) {
    // The missile's plane: parallel to x-y at the missile's depth.
    const iVector p1{3, 4, -200}, p2{-7, 4, -200}, p3{3, -6, -200};
    iPlane plane{};
    iPlaneFromPoints(&plane, &p1, &p2, &p3);
    // The sign of the normal depends on the order of the three points, so only its size is
    // checked.
    EXPECT_NEAR(std::abs(plane.c), 1, 1e-6);
    EXPECT_NEAR(plane.a, 0, 1e-6);
    iVector hit{};
    const iVector from{10, 20, -350}, camera{0, 100, 0};
    // Depth runs from -350 to 0 and meets -200 after 150 of 350, a fraction of 3/7, so the hit is
    // near x 5.71, y 54.29.
    ASSERT_EQ(iPlaneLineIntersection(&hit, &plane, &from, &camera), 1);
    EXPECT_NEAR(hit.z, -200, 1e-3);
    // Two sevenths of the way from the ship plane to the camera.
    EXPECT_NEAR(hit.x, 10 - 10 * 150.0 / 350, 1e-3);
    EXPECT_NEAR(hit.y, 20 + 80 * 150.0 / 350, 1e-3);
    // Same depth as the start point, so the line runs parallel to the plane; the nines then show
    // that a miss leaves hit unwritten.
    const iVector across{100, 20, -350};
    hit = {9, 9, 9};
    EXPECT_EQ(iPlaneLineIntersection(&hit, &plane, &from, &across), 0) << "a parallel line never meets it";
    EXPECT_FLOAT_EQ(hit.x, 9);
}

} // namespace
} // namespace enginetest
