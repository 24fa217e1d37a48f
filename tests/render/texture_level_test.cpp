// Which single texture level a small distant model or a particle batch samples.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/backend/gl/texture_level.h"

using eng::gl::Eye;
using eng::gl::fixedLevel;
using eng::gl::kPerPixelLevel;

namespace {

// A square of side 2 * half in the xy plane, its texture repeated `repeats` times across.
std::vector<float> square(float half, float repeats) {
    return {-half, half,  0, 0, 0, 1, 0,       0,       half,  half,  0, 0, 0, 1, repeats, 0,
            half,  -half, 0, 0, 0, 1, repeats, repeats, -half, -half, 0, 0, 0, 1, 0,       repeats};
}
const std::vector<uint32_t> kSquareIndices = {0, 1, 2, 0, 2, 3, 0, 0, 0}; // a degenerate triangle too

// Looking down -z from the origin through a 60 degree frustum onto a 600 pixel high picture, so one world
// unit spans 300 * 1.732 pixels at a distance of one.
Eye perspectiveEye() {
    Eye eye;
    const float t = 1.0f / std::tan(3.14159265f / 6);
    eye.viewProjection.m[0] = t * 0.75f;
    eye.viewProjection.m[5] = t;
    eye.viewProjection.m[10] = -1.0f;
    eye.viewProjection.m[11] = -1.0f;
    eye.viewProjection.m[14] = -2.0f;
    eye.viewProjection.m[15] = 0.0f;
    eye.halfHeight = 300;
    return eye;
}

eng::Mat4 placed(float scale, float z) {
    eng::Mat4 m;
    m.m[0] = m.m[5] = m.m[10] = scale;
    m.m[14] = z;
    return m;
}

TEST(TextureLevel, MeasuresBoundsAndTextureDensity) {
    const std::vector<float> v = square(1, 8);
    const eng::gl::RangeShape shape = eng::gl::measureRange(v.data(), 8, 6, kSquareIndices.data(), 9);
    EXPECT_FLOAT_EQ(shape.centre[0], 0);
    EXPECT_FLOAT_EQ(shape.centre[1], 0);
    EXPECT_NEAR(shape.radius, std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(shape.uvPerUnit, 4.0f, 1e-5); // 8 repeats over 2 units

    const std::vector<float> flat = {0, 0, 0,    0,    0, 1, 0.5f, 0.5f, 1, 0, 0,    0,
                                     0, 1, 0.5f, 0.5f, 0, 1, 0,    0,    0, 1, 0.5f, 0.5f};
    const std::vector<uint32_t> one = {0, 1, 2};
    EXPECT_EQ(eng::gl::measureRange(flat.data(), 8, 6, one.data(), 3).uvPerUnit, 0); // one texel stretched
}

TEST(TextureLevel, SmallDistantModelsTakeTheLevelOfTheirSizeOnScreen) {
    const std::vector<float> v = square(1, 1);
    const eng::gl::RangeShape shape = eng::gl::measureRange(v.data(), 8, 6, kSquareIndices.data(), 6);
    const Eye eye = perspectiveEye();
    // 256 texels over 2 units: at distance d the square spans 2 * 519.6 / d pixels.
    struct Case {
        float scale, z;
        int level;
    };
    const Case cases[] = {
        {1, -8.2f, 1},            // 127 pixels: 2 texels each
        {1, -16.4f, 2},           // twice as far, one level down
        {0.5f, -8.2f, 2},         // half the size at the same distance
        {1, -1000, 7},            // a dot: the last level
        {1, -5, kPerPixelLevel},  // its near side 1.4 units nearer than its centre: too deep
        {1, 10, kPerPixelLevel},  // behind the camera
        {0, -10, kPerPixelLevel}, // flattened to nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixedLevel(shape, placed(c.scale, c.z), eye, 256, 256, 8), c.level)
            << c.scale << " " << c.z;
    EXPECT_EQ(fixedLevel(shape, placed(1, -1000), eye, 256, 256, 3), 2); // no more levels than it has
    // Magnified even at its far side: the first level, filtered; magnified only at its near side: per pixel.
    EXPECT_EQ(fixedLevel(shape, placed(1, -8.2f), eye, 16, 16, 5), eng::gl::kMagnifiedLevel);
    EXPECT_EQ(fixedLevel(shape, placed(1, -2.5f), eye, 256, 256, 8), eng::gl::kMagnifiedLevel);
    EXPECT_EQ(fixedLevel(shape, placed(1, -4.5f), eye, 256, 256, 8), kPerPixelLevel);
    EXPECT_EQ(fixedLevel(shape, placed(1, -1.2f), eye, 16, 16, 5), kPerPixelLevel); // reaches behind the eye
    EXPECT_EQ(fixedLevel({}, placed(1, -16.4f), eye, 256, 256, 8), kPerPixelLevel); // no texture mapping
}

TEST(TextureLevel, ModelsWhollyOutsideTheViewAreFoundAndNearDepthsMeasured) {
    const std::vector<float> v = square(1, 1);
    const eng::gl::RangeShape shape = eng::gl::measureRange(v.data(), 8, 6, kSquareIndices.data(), 6);
    const eng::Mat4 clip = perspectiveEye().viewProjection;
    // At a distance of 10 the view reaches 7.7 units to either side; the square's bounds have radius 1.41.
    struct Case {
        float x, y, z, scale;
        bool outside;
    };
    const Case cases[] = {
        {0, 0, -10, 1, false},   {8.5f, 0, -10, 1, false}, // straddling the right edge
        {10, 0, -10, 1, true},   {-10, 0, -10, 1, true},   {0, 7.5f, -10, 1, true}, // beyond the top edge
        {0, 0, 10, 1, true},                                                        // behind the camera
        {0, 0, -0.5f, 1, false},                                                    // around the near plane
        {10, 0, -10, 2, false}, // made larger, it reaches in
    };
    for (const Case& c : cases) {
        eng::Mat4 world = placed(c.scale, c.z);
        world.m[12] = c.x;
        world.m[13] = c.y;
        EXPECT_EQ(eng::gl::outsideView(shape, world, clip), c.outside) << c.x << " " << c.y << " " << c.z;
    }
    EXPECT_NEAR(eng::gl::centreDepth(shape, placed(1, -10), clip), 10, 1e-4);
    // The view is 11.5 units high at a distance of 10: bounds 2.8 units across are small, 14 units large.
    const Eye eye = perspectiveEye();
    EXPECT_FALSE(eng::gl::coversMuchOfView(shape, placed(1, -10), eye));
    EXPECT_TRUE(eng::gl::coversMuchOfView(shape, placed(5, -10), eye));
    EXPECT_TRUE(eng::gl::coversMuchOfView(shape, placed(1, -1), eye)); // around the camera
    // A large backdrop far behind a small model comes after it, however near its bounds reach.
    EXPECT_LT(eng::gl::centreDepth(shape, placed(1, -10), clip),
              eng::gl::centreDepth(shape, placed(100, -50), clip));
}

TEST(TextureLevel, ParticleBatchesTakeTheLevelOfTheirLargestParticle) {
    EXPECT_EQ(eng::gl::particleLevel(300, 256, 9), 0); // larger than the copy: full size
    EXPECT_EQ(eng::gl::particleLevel(256, 256, 9), 0);
    EXPECT_EQ(eng::gl::particleLevel(100, 256, 9), 1); // 128 texels still cover 100 pixels
    EXPECT_EQ(eng::gl::particleLevel(30, 256, 9), 3);
    EXPECT_EQ(eng::gl::particleLevel(0, 256, 9), 8);
    EXPECT_EQ(eng::gl::particleLevel(0, 256, 4), 3);

    const Eye eye = perspectiveEye();
    const std::vector<eng::Particle> batch = {{{0, 0, -10}, {1, 2}, {1, 1, 1, 1}},
                                              {{5, 0, -4}, {1, 1}, {1, 1, 1, 1}},
                                              {{0, 0, 1}, {9, 9}, {1, 1, 1, 1}}}; // behind: ignored
    EXPECT_NEAR(eng::gl::largestParticlePixels(batch, eye), 519.6f / 4, 0.5f);
    EXPECT_EQ(eng::gl::largestParticlePixels({}, eye), 0);
}

} // namespace

namespace {

TEST(TextureLevel, OverlayQuadsShrinkingTheirTextureKeepMipmaps) {
    // A glyph of 16 x 16 texels of a 256 texel atlas on an 800 x 600 picture: one print unit is 25 pixels.
    struct Case {
        float width, height; // print units
        bool shrinks;
    };
    const Case cases[] = {
        {0.5f, 0.7f, false},  // 12.5 x 17.5 pixels: 1.28 texels a pixel across
        {2, 2, false},        // enlarged
        {0.4f, 0.7f, true},   // 10 pixels across: 1.6 texels a pixel
        {0.5f, 0.4f, true},   // squeezed down only
        {-0.5f, -0.7f, false} // corners the other way round
    };
    for (const Case& c : cases) {
        eng::DrawQuad q;
        q.x1 = c.width;
        q.y1 = -c.height;
        q.u1 = q.v1 = 1 / 16.0f;
        EXPECT_EQ(eng::gl::overlayShrinks(q, 256, 256, 800, 600), c.shrinks) << c.width << " x " << c.height;
    }
}

// Scenery samples the level its texture shows at its centre: the first while magnified, a smaller one as
// it goes further away, never past the last.
TEST(TextureLevel, SceneryTakesTheLevelAtItsCentre) {
    const std::vector<float> v = square(1, 1);
    const eng::gl::RangeShape shape = eng::gl::measureRange(v.data(), 8, 6, kSquareIndices.data(), 6);
    const Eye eye = perspectiveEye();
    // 512 texels over a 2-unit square scaled by 100: at a distance of 100 about 0.5 texels a pixel.
    EXPECT_EQ(eng::gl::sceneryLevel(shape, placed(100, -100), eye, 512, 512, 10), 0);
    EXPECT_EQ(eng::gl::sceneryLevel(shape, placed(100, -800), eye, 512, 512, 10), 2);
    EXPECT_EQ(eng::gl::sceneryLevel(shape, placed(100, -100000), eye, 512, 512, 10), 9);
    EXPECT_EQ(eng::gl::sceneryLevel(shape, placed(100, -800), eye, 512, 512, 1), 0); // no levels to choose
}

} // namespace
