// Bodies: meshes riding them, contact pairs, the physics step and its pause.
#include <cmath>

#include "engine_fixture.h"

namespace enginetest {
namespace {

class Bodies : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        writeFile("data/Ship.x", squaresModel({1, 2}));
        writeFile("data/Box.x", squaresModel({5}));
        open();
    }
};

TEST_F(Bodies, MeshPartsFollowTheirBody) {
    const iHandle body = iBodySphereCreate(1, 50);
    ASSERT_NE(body, 0);
    const iHandle part0 = iBodyMeshPartCreate("data\\ship.x", 0, body);
    const iHandle part1 = iBodyMeshPartCreate("data\\ship.x", 1, body);
    EXPECT_NE(part0, 0);
    ASSERT_NE(part1, 0);
    EXPECT_EQ(iBodyMeshPartCreate("data\\ship.x", 2, body), 0) << "the model has two parts";
    EXPECT_TRUE(render().meshes.empty()) << "parts stay hidden until shown";
    iMeshShow(part1);
    iMeshScaleSet(part1, 0.5f, 0.5f, 0.5f);
    const iVector at{5, 6, 7};
    iBodyLocationSet(body, &at, -1);
    iBodyEulerOrientationSet(body, 0, 90, 0, "xyz", -1);
    iBodyEulerOrientationAdd(body, 90, 0, 0, "xyz", -1); // about the body's own x, now world -z
    const auto& f = render();
    ASSERT_EQ(f.meshes.size(), 1u);
    const float* m = f.meshes[0].world.m;
    EXPECT_FLOAT_EQ(m[12], 5);
    EXPECT_FLOAT_EQ(m[13], 6);
    EXPECT_FLOAT_EQ(m[14], 7);
    // The part's local y: up, turned about the body's x (world -z after the first turn), toward world +x.
    EXPECT_NEAR(m[4], 0.5f, 1e-5);
    EXPECT_NEAR(m[5], 0, 1e-5);
    EXPECT_NEAR(m[6], 0, 1e-5);
    EXPECT_NEAR(m[0], 0, 1e-5); // local x went to world -z (scaled by 0.5)
    EXPECT_NEAR(m[2], -0.5f, 1e-5);
}

TEST_F(Bodies, PairsReportContactsAfterEachStep) {
    const iHandle ship = iBodySGCreate("data\\Box_.spg", 100); // no .spg: the hull of data\Box.x
    const iHandle shot = iBodySphereCreate(1, 5);
    ASSERT_NE(ship, 0);
    ASSERT_NE(shot, 0);
    iBodyEnable(ship);
    iBodyEnable(shot);
    const iHandle pair = iBodyBodyCreate(ship, shot);
    ASSERT_NE(pair, 0);
    iBodyBodyCollisionResponseEnable(pair, 0);
    iBodyBodyFeedbackEnable(pair, -1, -1, -1);
    const iVector near{3, 3, 0}, far{30, 0, 0};
    auto touched = [&] { return iBodyBodyFeedback(pair, -1, -1, 0, 0, 0, 0, 0, 0); };

    iBodyLocationSet(shot, &near, -1);
    EXPECT_EQ(touched(), 0) << "nothing is known before a step";
    frame();
    EXPECT_EQ(touched(), 1);
    iBodyLocationSet(shot, &far, -1);
    frame();
    EXPECT_EQ(touched(), 0);

    iSimulationFrqSet(0); // paused: the last step's answer stands
    iBodyLocationSet(shot, &near, -1);
    frame();
    EXPECT_EQ(touched(), 0);
    iSimulationFrqSet(0.0133333f);
    frame();
    EXPECT_EQ(touched(), 1);

    iBodyDisable(shot);
    frame();
    EXPECT_EQ(touched(), 0) << "a disabled body touches nothing";
}

} // namespace
} // namespace enginetest
