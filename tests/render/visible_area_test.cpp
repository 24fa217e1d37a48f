// Which part of a flat textured quad can leave a pixel: the visible texels of a texture, the quads that
// can be cut down, and the rectangle a draw keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/backend/gl/visible_area.h"

using eng::gl::FlatQuad;
using eng::gl::TexelRect;
using eng::gl::UvRect;
using eng::gl::VisibleTexels;

namespace {

// A width x height RGBA8 texture, see-through except for the texels listed (alpha 1: barely there).
eng::TextureData seeThrough(int width, int height, std::vector<std::pair<int, int>> shown) {
    eng::TextureData t;
    t.width = width;
    t.height = height;
    t.mips.emplace_back(size_t(width) * size_t(height) * 4, 0);
    for (auto [x, y] : shown) {
        uint8_t* p = t.mips[0].data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        p[0] = 200;
        p[3] = 1;
    }
    return t;
}

TEST(VisibleArea, VisibleTexelsAreBoundedByAnyAlphaAtAll) {
    EXPECT_EQ(eng::gl::visibleTexels(seeThrough(64, 32, {{10, 5}})).rect, (TexelRect{10, 5, 11, 6}));
    EXPECT_EQ(eng::gl::visibleTexels(seeThrough(64, 32, {{10, 5}, {3, 20}, {40, 7}})).rect,
              (TexelRect{3, 5, 41, 21}));
    EXPECT_TRUE(eng::gl::visibleTexels(seeThrough(64, 32, {{0, 0}, {63, 31}})).whole());
    EXPECT_TRUE(eng::gl::visibleTexels(seeThrough(64, 32, {})).rect.empty());

    eng::TextureData compressed = seeThrough(64, 32, {});
    compressed.format = eng::TextureData::Format::DXT5;
    EXPECT_TRUE(eng::gl::visibleTexels(compressed).whole()) << "not looked into: visible all over";
    eng::TextureData truncated = seeThrough(64, 32, {});
    truncated.mips[0].resize(100);
    EXPECT_TRUE(eng::gl::visibleTexels(truncated).whole());
}

// Interleaved vertices: position, normal, texture coordinate.
struct Vertex {
    float x, y, z, u, v;
    float nz = -1;
};
std::vector<float> vertices(const std::vector<Vertex>& vs) {
    std::vector<float> out;
    for (const Vertex& v : vs)
        out.insert(out.end(), {v.x, v.y, v.z, 0, 0, v.nz, v.u, v.v});
    return out;
}

// Visible texels known only by their bounds (no grid of cells).
VisibleTexels bounded(TexelRect rect, int width, int height) {
    VisibleTexels v;
    v.rect = rect;
    v.width = width;
    v.height = height;
    return v;
}

const std::vector<Vertex> kSprite = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1}};

std::optional<FlatQuad> quadOf(const std::vector<Vertex>& vs, const std::vector<uint32_t>& indices) {
    const std::vector<float> v = vertices(vs);
    return eng::gl::flatQuad(v.data(), 8, 6, indices.data(), indices.size());
}

TEST(VisibleArea, OnlyFlatQuadsMappedOnceOntoTheirTextureCanBeCutDown) {
    const std::optional<FlatQuad> sprite = quadOf(kSprite, {0, 1, 2, 0, 2, 3});
    ASSERT_TRUE(sprite);
    EXPECT_FLOAT_EQ(sprite->origin[0], -1);
    EXPECT_FLOAT_EQ(sprite->origin[1], 1);
    EXPECT_FLOAT_EQ(sprite->perU[0], 2);
    EXPECT_FLOAT_EQ(sprite->perV[1], -2);
    EXPECT_TRUE(quadOf(kSprite, {1, 2, 3, 3, 0, 1})) << "split along the other diagonal";

    std::vector<Vertex> repeated = kSprite;
    for (Vertex& v : repeated)
        v.u *= 2;
    std::vector<Vertex> bent = kSprite;
    bent[2].z = 0.5f;
    std::vector<Vertex> shaded = kSprite;
    shaded[1].nz = 1;
    struct Case {
        const char* what;
        std::vector<Vertex> vs;
        std::vector<uint32_t> indices;
    };
    const Case refused[] = {
        {"texture repeated", repeated, {0, 1, 2, 0, 2, 3}},
        {"not flat", bent, {0, 1, 2, 0, 2, 3}},
        {"normals differ", shaded, {0, 1, 2, 0, 2, 3}},
        {"one triangle", kSprite, {0, 1, 2}},
        {"three triangles", kSprite, {0, 1, 2, 0, 2, 3, 0, 1, 3}},
        {"overlapping halves", kSprite, {0, 1, 2, 1, 2, 3}},
        {"a corner twice", kSprite, {0, 1, 1, 0, 2, 3}},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(quadOf(c.vs, c.indices)) << c.what;
}

TEST(VisibleArea, CutRectangleReachesAsFarAsFilteringAtTheDrawnLevel) {
    const FlatQuad sprite = *quadOf(kSprite, {0, 1, 2, 0, 2, 3});
    const VisibleTexels visible = bounded({400, 300, 600, 500}, 1000, 1000);
    struct Case {
        float density; // texels a pixel
        float reach;   // texels kept beyond the visible ones
    };
    for (const Case& c : {Case{0.5f, 4}, Case{1, 4}, Case{1.3f, 8}, Case{3, 16}, Case{7, 32}}) {
        const UvRect r = eng::gl::drawnRect(visible, sprite, c.density);
        EXPECT_FLOAT_EQ(r.u0, (400 - c.reach) / 1000) << c.density;
        EXPECT_FLOAT_EQ(r.u1, (600 + c.reach) / 1000) << c.density;
        EXPECT_FLOAT_EQ(r.v0, (300 - c.reach) / 1000) << c.density;
    }
    // Reaching the edge keeps that axis whole: a wrapping sampler reads the other side.
    const UvRect edge = eng::gl::drawnRect(bounded({2, 300, 600, 500}, 1000, 1000), sprite, 1);
    EXPECT_FLOAT_EQ(edge.u0, 0);
    EXPECT_FLOAT_EQ(edge.u1, 1);
    EXPECT_FLOAT_EQ(edge.v0, 0.296f);
    // Not to be trusted or nothing to show.
    const UvRect far = eng::gl::drawnRect(visible, sprite, INFINITY);
    EXPECT_FLOAT_EQ(far.u0, 0);
    EXPECT_FLOAT_EQ(far.v1, 1);
    EXPECT_TRUE(eng::gl::drawnRect(bounded({}, 1000, 1000), sprite, 1).empty());
    // A quad showing only part of the texture keeps within its own part.
    std::vector<Vertex> part = kSprite;
    for (Vertex& v : part)
        v.u = 0.45f + v.u * 0.5f;
    const UvRect inside = eng::gl::drawnRect(visible, *quadOf(part, {0, 1, 2, 0, 2, 3}), 1);
    EXPECT_FLOAT_EQ(inside.u0, 0.45f);
    EXPECT_FLOAT_EQ(inside.u1, 0.604f);
}

TEST(VisibleArea, DensityComesFromTheQuadsSizeOnThePicture) {
    const FlatQuad sprite = *quadOf(kSprite, {0, 1, 2, 0, 2, 3});
    eng::Mat4 half; // the quad spans half the picture each way: 400 x 300 pixels of an 800 x 600 picture
    half.m[0] = half.m[5] = 0.5f;
    EXPECT_NEAR(eng::gl::texelsPerPixel(sprite, half, 800, 600, 800, 300), 2, 1e-5);
    EXPECT_NEAR(eng::gl::texelsPerPixel(sprite, half, 800, 600, 200, 600), 2, 1e-5);
    eng::Mat4 behind = half;
    behind.m[15] = -1;
    EXPECT_TRUE(std::isinf(eng::gl::texelsPerPixel(sprite, behind, 800, 600, 256, 256)));
    eng::Mat4 edgeOn = half;
    edgeOn.m[0] = 0;
    EXPECT_TRUE(std::isinf(eng::gl::texelsPerPixel(sprite, edgeOn, 800, 600, 256, 256)));
}

TEST(VisibleArea, CornersSpanTheRectangleInQuadOrder) {
    const FlatQuad sprite = *quadOf(kSprite, {0, 1, 2, 0, 2, 3});
    const std::array<float, 32> c = eng::gl::quadCorners(sprite, {0.25f, 0.5f, 0.75f, 1});
    const float expected[4][5] = {{-0.5f, 0, 0, 0.25f, 0.5f},
                                  {0.5f, 0, 0, 0.75f, 0.5f},
                                  {0.5f, -1, 0, 0.75f, 1},
                                  {-0.5f, -1, 0, 0.25f, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(c[i * 8 + 0], expected[i][0]) << i;
        EXPECT_FLOAT_EQ(c[i * 8 + 1], expected[i][1]) << i;
        EXPECT_FLOAT_EQ(c[i * 8 + 5], -1) << i;
        EXPECT_FLOAT_EQ(c[i * 8 + 6], expected[i][3]) << i;
        EXPECT_FLOAT_EQ(c[i * 8 + 7], expected[i][4]) << i;
    }
}

} // namespace

// A frame: a texture drawn only along its border and at one spot in its middle is drawn as the cells
// along them (with the filter's reach), never twice over one pixel, and never leaving out a cell that
// shows; a spot at the left edge brings in the right edge, which a wrapping sampler reads.
TEST(VisibleArea, SparseTexturesAreCutIntoDisjointCells) {
    const FlatQuad sprite = *quadOf(kSprite, {0, 1, 2, 0, 2, 3});
    std::vector<std::pair<int, int>> shown;
    for (int i = 0; i < 256; ++i)
        shown.insert(shown.end(), {{i, 0}, {i, 255}, {0, i}, {255, i}});
    shown.emplace_back(128, 128);
    const VisibleTexels frame = eng::gl::visibleTexels(seeThrough(256, 256, shown));
    ASSERT_EQ(frame.cell, 8);
    const std::vector<UvRect> rects = eng::gl::drawnRects(frame, sprite, 1);
    ASSERT_GT(rects.size(), 1u);
    const auto covered = [&](float u, float v) {
        int n = 0;
        for (const UvRect& r : rects)
            n += u >= r.u0 && u < r.u1 && v >= r.v0 && v < r.v1;
        return n;
    };
    float area = 0;
    for (const UvRect& r : rects)
        area += (r.u1 - r.u0) * (r.v1 - r.v0);
    EXPECT_LT(area, 0.5f) << "the middle is left out";
    for (int y = 0; y < 256; y += 3)
        for (int x = 0; x < 256; x += 3)
            EXPECT_LE(covered((float(x) + 0.5f) / 256, (float(y) + 0.5f) / 256), 1) << x << " " << y;
    for (auto [x, y] : shown)
        EXPECT_EQ(covered((float(x) + 0.5f) / 256, (float(y) + 0.5f) / 256), 1) << x << " " << y;
    EXPECT_EQ(covered(0.5f, 0.45f), 0) << "between the spot and the border";

    const VisibleTexels spot = eng::gl::visibleTexels(seeThrough(256, 256, {{1, 100}, {200, 100}}));
    const std::vector<UvRect> wrapped = eng::gl::drawnRects(spot, sprite, 1);
    const auto holds = [&](float u, float v) {
        for (const UvRect& r : wrapped)
            if (u >= r.u0 && u < r.u1 && v >= r.v0 && v < r.v1) return true;
        return false;
    };
    EXPECT_TRUE(holds(0.999f, 100.5f / 256));
    EXPECT_FALSE(holds(0.5f, 100.5f / 256));
    // Two corners alone: the cells at both, not the one rectangle between them. A texture visible all
    // over stays one rectangle; nothing visible, nothing drawn.
    EXPECT_GT(
        eng::gl::drawnRects(eng::gl::visibleTexels(seeThrough(64, 64, {{0, 0}, {63, 63}})), sprite, 1).size(),
        1u);
    std::vector<std::pair<int, int>> all;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            all.emplace_back(x, y);
    EXPECT_EQ(eng::gl::drawnRects(eng::gl::visibleTexels(seeThrough(64, 64, all)), sprite, 1).size(), 1u);
    EXPECT_TRUE(eng::gl::drawnRects(eng::gl::visibleTexels(seeThrough(64, 64, {})), sprite, 1).empty());
}

// Cells of a large texture are large (32 texels here): what is drawn of one reaches only as far past its
// visible texels as the filter does (4 texels at one texel a pixel), not to the next cell's edge, and
// every visible texel stays drawn once; across the texture's edge too. Undone (`tight` false), whole
// cells.
TEST(VisibleArea, CutCellsReachOnlyAsFarAsTheFilter) {
    const FlatQuad sprite = *quadOf(kSprite, {0, 1, 2, 0, 2, 3});
    const VisibleTexels spots =
        eng::gl::visibleTexels(seeThrough(1024, 1024, {{100, 100}, {900, 900}, {1, 500}}));
    ASSERT_EQ(spots.cell, 32);
    const auto drawn = [&](const std::vector<UvRect>& rects, int x, int y) {
        int n = 0;
        for (const UvRect& r : rects)
            n += (float(x) + 0.5f) / 1024 >= r.u0 && (float(x) + 0.5f) / 1024 < r.u1 &&
                 (float(y) + 0.5f) / 1024 >= r.v0 && (float(y) + 0.5f) / 1024 < r.v1;
        return n;
    };
    const std::vector<UvRect> tight = eng::gl::drawnRects(spots, sprite, 1);
    const std::vector<UvRect> whole = eng::gl::drawnRects(spots, sprite, 1, false);
    ASSERT_GT(tight.size(), 1u);
    for (auto [x, y] : std::vector<std::pair<int, int>>{
             {100, 100}, {96, 96}, {104, 104}, {900, 900}, {1, 500}, {1023, 500}, {1021, 497}})
        EXPECT_EQ(drawn(tight, x, y), 1) << x << " " << y << ": within the filter's reach";
    for (auto [x, y] :
         std::vector<std::pair<int, int>>{{94, 100}, {100, 106}, {70, 100}, {1019, 500}, {1, 506}})
        EXPECT_EQ(drawn(tight, x, y), 0) << x << " " << y << ": beyond it";
    for (auto [x, y] : std::vector<std::pair<int, int>>{{94, 100}, {70, 100}, {1000, 500}})
        EXPECT_EQ(drawn(whole, x, y), 1) << x << " " << y << ": in a whole neighbouring cell";
    float area = 0;
    for (const UvRect& r : tight)
        area += (r.u1 - r.u0) * (r.v1 - r.v0);
    EXPECT_LT(area * 1024 * 1024, 3 * 10 * 10 + 1) << "three spots, each 1 + 2 x 4 texels across at most";
}
