// Particles drawn as sprites: the square of its texture a sprite spans, which particles can be sprites,
// and that the picture drawn with sprites is the one drawn with quads.
#include <cmath>
#include <cstdlib>

#include "engine/backend/gl/particle_sprites.h"
#include "engine/backend/gl/texture_level.h"
#include "render_support.h"

using namespace render_test;
using eng::gl::SpriteSquare;
using eng::gl::TexelRect;

namespace {

// A camera at the origin looking down -z: 60 degrees up and down, 4:3, near 1, far 1000 (column-major).
eng::Mat4 perspective() {
    const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f), near = 1, far = 1000;
    eng::Mat4 m;
    m.m[0] = f * 3.0f / 4.0f;
    m.m[5] = f;
    m.m[10] = (far + near) / (near - far);
    m.m[11] = -1;
    m.m[14] = 2 * far * near / (near - far);
    m.m[15] = 0;
    return m;
}

TEST(SpriteSquare, HoldsTheVisibleTexelsAndStaysInsideTheTexture) {
    struct Case {
        const char* what;
        TexelRect visible;
        int width, height;
        SpriteSquare square;
    };
    const Case cases[] = {
        {"visible all over", {0, 0, 64, 64}, 64, 64, {0, 0, 1}},
        {"a see-through margin", {4, 4, 60, 60}, 64, 64, {4 / 64.0f, 4 / 64.0f, 56 / 64.0f}},
        {"wider than tall: a square centred on it", {8, 16, 24, 24}, 32, 32, {0.25f, 0.375f, 0.5f}},
        {"at a corner: moved back inside", {0, 0, 8, 4}, 16, 16, {0, 0, 0.5f}},
        {"a strip at the right edge", {56, 0, 64, 64}, 64, 64, {0, 0, 1}},
        {"a texture taller than wide", {2, 0, 6, 8}, 8, 16, {0.25f, 0, 0.5f}},
        {"nothing visible: the whole texture", {}, 64, 64, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const SpriteSquare s = eng::gl::spriteSquare(c.visible, c.width, c.height);
        EXPECT_FLOAT_EQ(s.u0, c.square.u0) << c.what;
        EXPECT_FLOAT_EQ(s.v0, c.square.v0) << c.what;
        EXPECT_FLOAT_EQ(s.side, c.square.side) << c.what;
    }
}

// A soft dot of radius 10 texels off the centre of a 32 x 32 texture, at (13, 18): the texels with any
// alpha span 3 .. 22 across and 8 .. 27 down.
eng::TextureData softDot() {
    constexpr int side = 32;
    constexpr float radius = 10, cx = 13, cy = 18;
    eng::TextureData t;
    t.width = t.height = side;
    t.mipLevels = 1;
    t.mips.emplace_back(size_t(side) * size_t(side) * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            uint8_t* p = t.mips[0].data() + (size_t(y) * size_t(side) + size_t(x)) * 4;
            // Colour that changes across and down, so that a sprite sampling the wrong place shows.
            p[0] = uint8_t(255 * x / (side - 1));
            p[1] = uint8_t(255 * y / (side - 1));
            p[2] = 128;
            p[3] = d >= 1 ? 0 : uint8_t(std::lround(255 * std::pow(1 - d * d, 2.2f)));
        }
    return t;
}

TEST(SpriteSquare, OfASoftDotIsTheSquareAroundItsVisibleTexels) {
    const eng::TextureData dot = softDot();
    const TexelRect visible = eng::gl::texelsBrighterThan(dot.mips[0], 32, 32, 0);
    EXPECT_EQ(visible, (TexelRect{3, 8, 23, 28}));
    const SpriteSquare s = eng::gl::spriteSquare(visible, 32, 32);
    EXPECT_FLOAT_EQ(s.u0, 3 / 32.0f);
    EXPECT_FLOAT_EQ(s.v0, 8 / 32.0f);
    EXPECT_FLOAT_EQ(s.side, 20 / 32.0f);
    // Its faintest texels lie along the rim: leaving them out takes the outermost row and column away.
    EXPECT_EQ(eng::gl::texelsBrighterThan(dot.mips[0], 32, 32, eng::gl::kFaintestAlpha),
              (TexelRect{4, 9, 22, 27}));
    EXPECT_TRUE(eng::gl::texelsBrighterThan(dot.mips[0], 32, 32, 255).empty());
}

TEST(ParticleSprites, AreSquareParticlesWhoseSpriteCentreIsInTheViewAndNotTooLarge) {
    const eng::Mat4 viewProjection = perspective(); // the view is the identity
    const eng::gl::Billboard axes = eng::gl::billboardAxes(eng::Mat4{});
    const float perUnit = eng::gl::pixelsPerUnit({viewProjection, 300});
    const SpriteSquare whole{}, lowerRight{0.5f, 0.5f, 0.5f};
    // At 10 units the view reaches 5.77 units up and 7.70 to either side.
    struct Case {
        const char* what;
        eng::Particle particle;
        SpriteSquare square;
        bool sprite;
    };
    const Case cases[] = {
        {"in the middle", {{0, 0, -10}, {1, 1}, {1, 1, 1, 1}}, whole, true},
        {"not square", {{0, 0, -10}, {1, 2}, {1, 1, 1, 1}}, whole, false},
        {"centre just off the left edge", {{-7.9f, 0, -10}, {2, 2}, {1, 1, 1, 1}}, whole, false},
        {"its visible quarter's centre in the view",
         {{-7.9f, 0, -10}, {2, 2}, {1, 1, 1, 1}},
         lowerRight,
         true},
        {"its visible quarter's centre below the view",
         {{0, -5.5f, -10}, {2, 2}, {1, 1, 1, 1}},
         lowerRight,
         false},
        {"behind the camera", {{0, 0, 10}, {1, 1}, {1, 1, 1, 1}}, whole, false},
        {"larger than the largest point", {{0, 0, -10}, {10, 10}, {1, 1, 1, 1}}, whole, false},
        {"as large as the largest point", {{0, 0, -10}, {4, 4}, {1, 1, 1, 1}}, whole, true},
    };
    // A unit at 10 units spans about 52 pixels: 4 units about 208, 10 units about 520.
    for (const Case& c : cases)
        EXPECT_EQ(eng::gl::drawnAsSprite(c.particle, axes, c.square, viewProjection, perUnit, 255), c.sprite)
            << c.what;
}

// A scene of particles over a wall that hides some of them: additive ones overlapping, in front of and
// behind the wall, some reaching in from beyond the edges, one larger than any point; blended ones in a
// batch that can be all sprites and in one that cannot (one of its particles reaches in from beyond the
// left edge).
eng::RenderFrame particleScene(uint32_t quad, uint32_t dot) {
    eng::RenderFrame frame;
    frame.projection = perspective();
    frame.clearColor[2] = 0.2f;
    eng::DrawMesh wall;
    wall.geometry = quad;
    wall.indexCount = 6;
    wall.world = translation(-6, 0, -12);
    wall.world.m[0] = 6;
    wall.world.m[5] = 20;
    wall.diffuse[0] = wall.diffuse[1] = wall.diffuse[2] = 0.3f;
    wall.lit = false;
    frame.meshes.push_back(wall);

    eng::ParticleBatch light, smoke, edge;
    light.texture = smoke.texture = edge.texture = dot;
    light.additive = true;
    uint32_t seed = 7;
    const auto between = [&seed](float a, float b) {
        seed = seed * 1664525u + 1013904223u;
        return a + (b - a) * float(seed >> 8) / float(1 << 24);
    };
    for (int n = 0; n < 60; ++n) {
        const float z = between(-16, -8), size = between(0.5f, 4);
        light.particles.push_back(
            {{between(-9, 9), between(-6, 6), z}, {size, size}, {between(0, 1), between(0, 1), 1, 1}});
    }
    light.particles.push_back({{0, 0, -10}, {9, 9}, {1, 0.5f, 0.2f, 1}});
    for (int n = 0; n < 6; ++n)
        smoke.particles.push_back({{n * 0.6f - 1.5f, n * 0.3f, -9}, {3, 3}, {1, 1, 1, 0.6f}});
    edge.particles = smoke.particles;
    edge.particles.push_back({{-7.9f, -3, -10}, {3, 3}, {0.2f, 1, 0.2f, 0.8f}});
    frame.particles = {light, smoke, edge};
    return frame;
}

// The scene drawn by a device that draws every other picture the other `way` (frame_trial.h): this
// way, then the other.
std::pair<Image, Image> bothWays(const char* way) {
    TempDir dir;
    setenv("NV_FRAME_AB", way, 1);
    setenv("NV_FRAME_AB_REPORT", dir.file("ab.txt").c_str(), 1);
    std::unique_ptr<eng::RenderDevice> device = eng::makeGlRenderDevice();
    const bool opened = device->open(nullptr, {});
    unsetenv("NV_FRAME_AB");
    unsetenv("NV_FRAME_AB_REPORT");
    if (!opened) return {};
    const uint32_t quad = device->createGeometry(unitQuad());
    const uint32_t dot = device->createTexture(softDot());
    if (quad == 0 || dot == 0) return {};
    const eng::RenderFrame frame = particleScene(quad, dot);
    device->draw(frame);
    Image first = shoot(*device, dir, "this.png");
    device->draw(frame);
    return {std::move(first), shoot(*device, dir, "other.png")};
}

struct Difference {
    int pixels = 0, steps = 0; // pixels that differ, and by how much at most (of 255)
};

Difference difference(const Image& a, const Image& b) {
    Difference d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Rgb p = a.at(x, y), q = b.at(x, y);
            const int steps = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            d.pixels += steps > 0;
            d.steps = std::max(d.steps, steps);
        }
    return d;
}

// Drawn as sprites over all their visible texels, particles draw the picture their quads draw, pixel for
// pixel but for a few hundred that sample the neighbouring texel (the sprite's texture coordinates are
// worked out another way). Leaving out the faintest texels of the rim changes pixels by a step or two.
TEST(ParticleSprites, DrawThePictureTheirQuadsDraw) {
    const auto [faint, quads] = bothWays("old:particle-sprites");
    const auto [faintAgain, sprites] = bothWays("old:faint-rims");
    ASSERT_EQ(quads.width, 800);
    ASSERT_EQ(sprites.width, 800);
    int lit = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            lit += quads.at(x, y).r > 20;
    EXPECT_GT(lit, 50000);             // the particles are there
    EXPECT_GT(quads.at(2, 456).g, 30); // and the one reaching in from beyond the edge

    const Difference exact = difference(sprites, quads);
    EXPECT_LE(exact.pixels, 1000) << "of 480,000";
    EXPECT_LE(exact.steps, 8);
    const Difference rims = difference(faint, quads);
    EXPECT_LE(rims.steps, 2 * eng::gl::kFaintestAlpha); // where two rims overlap
    EXPECT_EQ(difference(faint, faintAgain).pixels, 0);
}

} // namespace
