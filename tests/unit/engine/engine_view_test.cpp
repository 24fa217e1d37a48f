// Where things land in the picture: camera conventions, model turns, sprites and backdrops.
#include <array>
#include <cmath>

#include "engine_fixture.h"

namespace enginetest {
namespace {

struct Ndc {
    float x, y, z;
};

Ndc project(const eng::RenderFrame& f, const eng::Mat4& world, float x, float y, float z) {
    float p[4] = {x, y, z, 1}, w[4] = {}, v[4] = {}, c[4] = {};
    auto apply = [](const eng::Mat4& m, const float* in, float* out) {
        for (int row = 0; row < 4; ++row) {
            out[row] = 0;
            for (int k = 0; k < 4; ++k)
                out[row] += m.m[k * 4 + row] * in[k];
        }
    };
    apply(world, p, w);
    apply(f.view, w, v);
    apply(f.projection, v, c);
    return {c[0] / c[3], c[1] / c[3], c[2] / c[3]};
}

eng::Mat4 identity() {
    return {};
}

std::array<float, 3> transformDirection(const eng::Mat4& m, std::array<float, 3> d) {
    std::array<float, 3> r{};
    for (int row = 0; row < 3; ++row)
        r[row] = m.m[row] * d[0] + m.m[4 + row] * d[1] + m.m[8 + row] * d[2];
    return r;
}

class View : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        open();
        camera_ = iCameraCreate(0, 0, 1, 1);
    }
    void placeCamera(iVector at, iVector target) {
        iCameraLocationSet(camera_, &at);
        iCameraLookAt(camera_, &target, 1);
    }
    iHandle camera_ = 0;
};

// The menu backdrop and the promotional picture are scaled to fill the view from their distance.
TEST_F(View, FullViewQuadsReachThePictureEdges) {
    struct Case {
        float z, scaleX, scaleY, tolerance;
    };
    placeCamera({0, 10, 0}, {0, 10, 10});
    for (const Case& c : {Case{20, 19.36f, 14.52f, 0.01f}, Case{6, 5.77f, 4.3275f, 0.002f}}) {
        const iHandle quad = iMeshCreate("data\\Sprite.x");
        ASSERT_NE(quad, 0);
        iMeshLocationSet(quad, 0, 10, c.z);
        iMeshScaleSet(quad, c.scaleX, c.scaleY, 0);
        iMeshShow(quad);
        const auto& f = render();
        ASSERT_EQ(f.meshes.size(), 1u);
        // The model's +x, +y corner: looking down +z, +x is on the right and +y at the top.
        const Ndc corner = project(f, f.meshes[0].world, 0.8f, 0.8f, 0);
        EXPECT_NEAR(corner.x, 1, c.tolerance) << c.z;
        EXPECT_NEAR(corner.y, 1, c.tolerance) << c.z;
        EXPECT_GT(corner.z, -1);
        EXPECT_LT(corner.z, 1);
        const Ndc opposite = project(f, f.meshes[0].world, -0.8f, -0.8f, 0);
        EXPECT_NEAR(opposite.x, -1, c.tolerance);
        EXPECT_NEAR(opposite.y, -1, c.tolerance);
        iMeshHide(quad);
    }
}

// The game camera looks down -z from above: -x is the right-hand side, the ship plane is in view.
TEST_F(View, GameCameraPutsMinusXOnTheRight) {
    placeCamera({0, 100, 0}, {0, 0, -600});
    const auto& f = render();
    const Ndc right = project(f, identity(), -100, 50, -350);
    const Ndc left = project(f, identity(), 100, 50, -350);
    EXPECT_GT(right.x, 0);
    EXPECT_LT(left.x, 0);
    const Ndc target = project(f, identity(), 0, 0, -600);
    EXPECT_NEAR(target.x, 0, 1e-4);
    EXPECT_NEAR(target.y, 0, 1e-4);
    // Far scenery at z -2200 is still inside the depth range.
    EXPECT_LT(project(f, identity(), 0, 60, -2200).z, 1);
}

TEST_F(View, LookAtFactorTurnsThatShareOfTheWay) {
    placeCamera({0, 0, 0}, {0, 0, 10});
    const iVector side{10, 0, 0};
    auto heading = [&] {
        const auto& f = render();
        // The view's third row is the mirrored forward axis.
        return std::atan2(-f.view.m[8], -f.view.m[10]) * 180 / 3.14159265f;
    };
    EXPECT_NEAR(heading(), 0, 1e-3);
    iCameraLookAt(camera_, &side, 0.5f);
    EXPECT_NEAR(heading(), 45, 0.01);
    iCameraLookAt(camera_, &side, 0.5f);
    EXPECT_NEAR(heading(), 67.5, 0.01);
    iCameraLookAt(camera_, &side, 1);
    EXPECT_NEAR(heading(), 90, 1e-3);
}

TEST_F(View, EulerTurnsApplyInTheOrderOfTheText) {
    struct Case {
        float a, b, c;
        const char* order;
        std::array<float, 3> in, out;
    };
    const Case cases[] = {
        {0, 90, 0, "xyz", {0, 0, 1}, {1, 0, 0}},   // about y: +z toward +x
        {90, 0, 0, "xyz", {0, 1, 0}, {0, 0, 1}},   // about x: +y toward +z
        {0, 0, 90, "xyz", {1, 0, 0}, {0, 1, 0}},   // about z: +x toward +y
        {90, 90, 0, "xyz", {0, 0, 1}, {0, -1, 0}}, // x first, then y
        {90, 90, 0, "yxz", {0, 0, 1}, {1, 0, 0}},  // y first, then x
        {90, 0, 90, "xzy", {0, 1, 0}, {0, 0, 1}},  // x, then z
        {90, 0, 90, "zxy", {0, 1, 0}, {-1, 0, 0}}, // z, then x
    };
    const iHandle m = iMeshCreate("data\\sprite.x");
    iMeshShow(m);
    for (const Case& c : cases) {
        iMeshEulerOrientationSet(m, c.a, c.b, c.c, c.order);
        const auto out = transformDirection(render().meshes.at(0).world, c.in);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[k], c.out[k], 1e-5) << c.order << " " << c.a << c.b << c.c;
    }
}

TEST_F(View, SpritesCoverScaledSquaresInPrintSpace) {
    writeFile("data/white.png", solidPng(2, 2, 255, 255, 255, 255));
    const iHandle texture = iTextureCreate("data\\WHITE.png");
    ASSERT_NE(texture, 0);
    const iHandle full = iSpriteCreate("data\\sprite.x", camera_);
    const iHandle small = iSpriteCreate("data\\sprite.x", camera_);
    const iVector2 fullScale{20, 15}, smallScale{1, 2}, at{2, 3};
    iSpriteScaleSet(full, &fullScale);
    iSpriteScaleSet(small, &smallScale);
    iSpriteLocationSet(small, &at);
    iSpriteTextureSet(full, texture);
    iSpriteTextureSet(small, texture);
    EXPECT_TRUE(render().overlay.empty()) << "new sprites stay hidden until shown";
    iSpriteShow(full);
    iSpriteShow(small);
    const auto& f = render();
    ASSERT_EQ(f.overlay.size(), 2u);
    const eng::DrawQuad& a = f.overlay[0];
    EXPECT_FLOAT_EQ(a.x0, -16);
    EXPECT_FLOAT_EQ(a.y0, 12);
    EXPECT_FLOAT_EQ(a.x1, 16);
    EXPECT_FLOAT_EQ(a.y1, -12);
    const eng::DrawQuad& b = f.overlay[1];
    EXPECT_FLOAT_EQ(b.x0, 1.2f);
    EXPECT_FLOAT_EQ(b.x1, 2.8f);
    EXPECT_FLOAT_EQ(b.y0, 4.6f);
    EXPECT_FLOAT_EQ(b.y1, 1.4f);
    iSpriteHide(full);
    EXPECT_EQ(render().overlay.size(), 1u);
}

// The pointer (textured by a swap) stays above sprites made after it.
TEST_F(View, SwappedSpriteDrawsAboveLaterSprites) {
    writeFile("data/a.png", solidPng(1, 1, 255, 0, 0, 255));
    const iHandle texture = iTextureCreate("data\\a.png");
    const iHandle pointer = iSpriteCreate("data\\sprite.x", camera_);
    iSpriteTextureSwap(pointer, texture);
    const iHandle cover = iSpriteCreate("data\\sprite.x", camera_);
    const iVector2 fullScale{20, 15};
    iSpriteScaleSet(cover, &fullScale);
    iSpriteTextureSet(cover, texture);
    iSpriteShow(pointer);
    iSpriteShow(cover);
    const auto& f = render();
    ASSERT_EQ(f.overlay.size(), 2u);
    EXPECT_FLOAT_EQ(f.overlay[0].x0, -16);
    EXPECT_FLOAT_EQ(f.overlay[1].x0, -0.8f);
}

TEST_F(View, MeshDrawsCarryModeAlphaAndPriority) {
    const iHandle back = iMeshCreate("data\\sprite.x");
    const iHandle front = iMeshCreate("data\\sprite.x");
    iMeshShow(front);
    iMeshShow(back);
    iMeshRenderPrioritySet(front, 5);
    iMeshRenderPrioritySet(back, 0);
    iMeshAlphaSet(front, 1.04f); // a fade that overshoots stays opaque
    iMeshRenderModeSet(back, 5, 6, 0, -1);
    iMeshAlphaSet(back, 0.25f);
    iMeshZBiasSet(back, 2);
    const auto& f = render();
    ASSERT_EQ(f.meshes.size(), 2u);
    const eng::DrawMesh& first = f.meshes[0];
    EXPECT_EQ(first.priority, 0);
    EXPECT_TRUE(first.blend);
    EXPECT_FALSE(first.depthWrite);
    EXPECT_TRUE(first.depthTest);
    EXPECT_FLOAT_EQ(first.diffuse[3], 0.25f);
    EXPECT_FLOAT_EQ(first.zBias, 2);
    const eng::DrawMesh& second = f.meshes[1];
    EXPECT_EQ(second.priority, 5);
    EXPECT_FALSE(second.blend);
    EXPECT_FLOAT_EQ(second.diffuse[3], 1);

    // Faded out completely, whatever its blending, a mesh leaves no pixel and makes no draw; the least
    // fade back in draws it again.
    iMeshAlphaSet(back, 0);
    iMeshRenderModeSet(front, 2, 2, 0, -1); // additive
    iMeshAlphaSet(front, 0);
    EXPECT_TRUE(render().meshes.empty());
    iMeshAlphaSet(front, 0.01f);
    ASSERT_EQ(render().meshes.size(), 1u);
    EXPECT_EQ(render().meshes[0].priority, 5);
}

} // namespace
} // namespace enginetest
