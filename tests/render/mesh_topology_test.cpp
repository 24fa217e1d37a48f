// Which models count as closed, and which way their outward faces are wound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/backend/gl/mesh_topology.h"

using eng::gl::closedWinding;
using eng::gl::cullChoice;
using eng::gl::Winding;

namespace {

struct Mesh {
    std::vector<float> vertices; // position, normal, texture coordinate
    std::vector<uint32_t> indices;

    Winding winding() const {
        return closedWinding(vertices.data(), vertices.size() / 8, 8, indices.data(), indices.size());
    }
    void flipTriangle(size_t t) { std::swap(indices[t * 3 + 1], indices[t * 3 + 2]); }
    void flipAll() {
        for (size_t t = 0; t < indices.size() / 3; ++t)
            flipTriangle(t);
    }
    void add(const Mesh& other) {
        const auto base = uint32_t(vertices.size() / 8);
        vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
        for (uint32_t i : other.indices)
            indices.push_back(base + i);
    }
};

// A cube of side 2 around centre with four vertices of its own per face (as a model split at its texture
// seams has), faces wound counter-clockwise seen from outside.
Mesh cube(float cx = 0, int faces = 6) {
    constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    Mesh m;
    for (int f = 0; f < faces; ++f) {
        const auto base = uint32_t(m.vertices.size() / 8);
        for (int corner : kFaces[f]) {
            const float x = (corner & 1 ? 1.0f : -1.0f) + cx, y = corner & 2 ? 1.0f : -1.0f,
                        z = corner & 4 ? 1.0f : -1.0f;
            m.vertices.insert(m.vertices.end(), {x, y, z, 0, 0, 0, 0, 0});
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

// A sphere as models come: a seam column of positions repeated (to the last bits) and rings of degenerate
// pole triangles.
Mesh sphere(int rings, int segments) {
    Mesh m;
    for (int r = 0; r <= rings; ++r) {
        for (int s = 0; s <= segments; ++s) {
            const float phi = 3.14159265f * float(r) / rings, theta = 6.2831853f * float(s) / segments;
            m.vertices.insert(m.vertices.end(), {std::sin(phi) * std::cos(theta), std::cos(phi),
                                                 std::sin(phi) * std::sin(theta), 0, 0, 0, 0, 0});
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const auto a = uint32_t(r * (segments + 1) + s), b = a + uint32_t(segments + 1);
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return m;
}

TEST(MeshTopology, ClosedSurfacesKnowTheirOutwardWinding) {
    Mesh reversed = cube();
    reversed.flipAll();
    Mesh twoCubes = cube();
    twoCubes.add(cube(5));
    Mesh ball = sphere(12, 14), ballInsideOut = sphere(12, 14);
    ballInsideOut.flipAll();
    EXPECT_EQ(cube().winding(), Winding::OutwardCcw);
    EXPECT_EQ(reversed.winding(), Winding::OutwardCw);
    EXPECT_EQ(twoCubes.winding(), Winding::OutwardCcw);
    EXPECT_NE(ball.winding(), Winding::Open);
    EXPECT_NE(ball.winding(), ballInsideOut.winding());
    EXPECT_NE(ballInsideOut.winding(), Winding::Open);
}

TEST(MeshTopology, OpenFlatOrMixedSurfacesShowBothSides) {
    Mesh missingFace = cube(0, 5);
    Mesh oneFlipped = cube();
    oneFlipped.flipTriangle(3);
    Mesh mixed = cube();
    Mesh insideOut = cube(5);
    insideOut.flipAll();
    mixed.add(insideOut);
    Mesh doubleSided = cube(0, 1);
    Mesh back = cube(0, 1);
    back.flipAll();
    doubleSided.add(back);
    Mesh badIndex = cube();
    badIndex.indices[4] = 999;
    for (const Mesh* m : {&missingFace, &oneFlipped, &mixed, &doubleSided, &badIndex})
        EXPECT_EQ(m->winding(), Winding::Open) << (m - &missingFace);
    EXPECT_EQ(closedWinding(nullptr, 0, 8, nullptr, 0), Winding::Open);
}

TEST(MeshTopology, TheTransformDecidesWhichScreenWindingIsFront) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float mirrored[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float flattened[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // A 60 degree perspective with near 1 and far 100: right-handed eye space to clip space.
    const float perspective[16] = {1.3f, 0, 0, 0, 0, 1.73f, 0, 0, 0, 0, -1.02f, -1, 0, 0, -2.02f, 0};
    struct Case {
        Winding winding;
        const float (*matrix)[16];
        bool cull, frontCcw;
    };
    const Case cases[] = {
        {Winding::OutwardCcw, &perspective, true, true}, {Winding::OutwardCw, &perspective, true, false},
        {Winding::OutwardCcw, &identity, true, false},   {Winding::OutwardCcw, &mirrored, true, true},
        {Winding::OutwardCcw, &flattened, false, true},  {Winding::Open, &identity, false, true},
    };
    for (const Case& c : cases) {
        const auto choice = cullChoice(c.winding, *c.matrix);
        EXPECT_EQ(choice.cull, c.cull) << int(&c - cases);
        if (c.cull) {
            EXPECT_EQ(choice.frontCcw, c.frontCcw) << int(&c - cases);
        }
    }
}

// A landscape: heights over a grid, every triangle wound counter-clockwise seen from above.
Mesh hills(int n) {
    Mesh m;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float height = 3 * std::sin(float(i) * 1.7f) * std::cos(float(j) * 0.9f);
            m.vertices.insert(m.vertices.end(), {float(i), height, float(-j), 0, 1, 0, 0, 0});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const auto a = uint32_t(j * (n + 1) + i), b = a + uint32_t(n + 1);
            m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    return m;
}

// Seen from above its highest point, a sheet whose every face is turned up shows only those faces.
// One face turned down (or a camera among the hills) and both sides are drawn.
TEST(MeshTopology, ALandscapeSeenFromAboveShowsOnlyItsUpperFaces) {
    const auto sheetOf = [](const Mesh& m) {
        return eng::gl::upwardSheet(m.vertices.data(), m.vertices.size() / 8, 8, m.indices.data(),
                                    m.indices.size());
    };
    Mesh land = hills(8);
    const eng::gl::Sheet up = sheetOf(land);
    EXPECT_EQ(up.up, Winding::OutwardCcw);
    EXPECT_NEAR(up.top, 3, 0.1);
    land.flipAll();
    EXPECT_EQ(sheetOf(land).up, Winding::OutwardCw);
    land.flipTriangle(5);
    EXPECT_EQ(sheetOf(land).up, Winding::Open);
    EXPECT_EQ(sheetOf(cube()).up, Winding::Open);

    // The camera 10 above the world's origin, looking down -z (eye space is world space moved down 10);
    // the landscape turned half round and scaled 2, its origin 4 below the world's.
    const float modelToEye[16] = {-2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2, 0, 0, -14, 0, 1};
    float eye[3];
    ASSERT_TRUE(eng::gl::eyeInModel(modelToEye, eye));
    EXPECT_NEAR(eye[0], 0, 1e-5);
    EXPECT_NEAR(eye[1], 7, 1e-5); // 14 above the model's origin, in units half the size
    EXPECT_NEAR(eye[2], 0, 1e-5);
    EXPECT_TRUE(eng::gl::seenFromAbove(up, eye));
    eye[1] = 2.9f; // among the hills
    EXPECT_FALSE(eng::gl::seenFromAbove(up, eye));
    const float flattened[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_FALSE(eng::gl::eyeInModel(flattened, eye));
}

// A strip of n x 1 squares along x (two triangles each) splits into slices along x that together hold
// every triangle once, in their first order within a slice; a small range stays whole.
TEST(MeshTopology, LargeRangesSplitIntoSlicesAlongTheirLongestSide) {
    constexpr uint32_t kSquares = 10;
    std::vector<float> vertices;
    for (uint32_t i = 0; i <= kSquares; ++i)
        for (float y : {0.0f, 1.0f})
            vertices.insert(vertices.end(), {float(i), y, 0, 0, 0, 1, 0, 0});
    std::vector<uint32_t> indices;
    for (uint32_t i = kSquares; i-- > 0;) // far end first, so that slicing has to reorder
        indices.insert(indices.end(), {2 * i, 2 * i + 2, 2 * i + 3, 2 * i, 2 * i + 3, 2 * i + 1});

    std::vector<uint32_t> out = {7, 7, 7}; // slices go after what is already there
    const auto slices = eng::gl::sliceTriangles(vertices.data(), 8, indices.data(), indices.size(), 4, out);
    ASSERT_EQ(slices.size(), 5u); // 20 triangles, at most about 4 a slice
    ASSERT_EQ(out.size(), 3 + indices.size());
    uint32_t next = 0;
    float lastX = -1;
    for (const eng::gl::Slice& slice : slices) {
        EXPECT_EQ(slice.first, next);
        next += slice.count;
        float lo = 1e9f, hi = -1e9f;
        for (uint32_t k = slice.first; k < slice.first + slice.count; ++k) {
            lo = std::min(lo, vertices[size_t(out[3 + k]) * 8]);
            hi = std::max(hi, vertices[size_t(out[3 + k]) * 8]);
        }
        EXPECT_GE(lo, lastX) << "slices follow one another along x";
        EXPECT_LE(hi - lo, 2.0f);
        lastX = hi;
    }
    EXPECT_EQ(next, indices.size());
    std::vector<uint32_t> sortedIn(indices), sortedOut(out.begin() + 3, out.end());
    std::sort(sortedIn.begin(), sortedIn.end());
    std::sort(sortedOut.begin(), sortedOut.end());
    EXPECT_EQ(sortedIn, sortedOut);

    std::vector<uint32_t> whole;
    const auto one = eng::gl::sliceTriangles(vertices.data(), 8, indices.data(), indices.size(), 20, whole);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(whole, indices);
}

// A landscape twice as long as it is deep splits both along it and into the distance, into cells about
// as square as the count allows, so that its slices can be drawn nearest first.
TEST(MeshTopology, WideRangesSplitIntoAGridOfSlices) {
    const Mesh land = hills(8); // 8 x 8 squares over x 0..8, z 0..-8
    Mesh wide = land;
    for (size_t v = 0; v < wide.vertices.size(); v += 8)
        wide.vertices[v] *= 2; // x 0..16
    std::vector<uint32_t> out;
    const auto slices =
        eng::gl::sliceTriangles(wide.vertices.data(), 8, wide.indices.data(), wide.indices.size(), 16, out);
    ASSERT_EQ(slices.size(), 8u); // 128 triangles: 4 along x by 2 into the distance
    for (const eng::gl::Slice& slice : slices) {
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (uint32_t k = slice.first; k < slice.first + slice.count; ++k)
            for (int axis : {0, 2}) {
                const float at = wide.vertices[size_t(out[k]) * 8 + size_t(axis)];
                lo[axis / 2] = std::min(lo[axis / 2], at);
                hi[axis / 2] = std::max(hi[axis / 2], at);
            }
        EXPECT_LE(hi[0] - lo[0], 4.0f + 2.0f);
        EXPECT_LE(hi[1] - lo[1], 4.0f + 1.0f);
    }
}

} // namespace
