// Where a landscape hides the backdrop: every pixel the skyline gives up as hidden must be one that a line
// of sight through it meets the landscape at, and the skyline must find most of what the landscape hides.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/backend/gl/skyline.h"

using eng::gl::acrossLines;
using eng::gl::lowerSkyline;

namespace {

constexpr int kWidth = 320, kHeight = 240, kBand = 32;
constexpr int kColumns = 48, kRows = 30;
constexpr float kX0 = -1200, kX1 = 1200, kNearZ = 100, kFarZ = -2000;

float hills(float x, float z) {
    return 120 * std::sin(x * 0.004f) * std::cos(z * 0.003f) + 90 * std::sin(x * 0.011f + z * 0.002f) + 150;
}

// A grid of heights, two triangles a cell, position, normal and texture coordinate a vertex.
struct Sheet {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
};

Sheet grid(bool shuffledDiagonals) {
    Sheet s;
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c) {
            const float x = kX0 + (kX1 - kX0) * float(c) / kColumns,
                        z = kNearZ + (kFarZ - kNearZ) * float(r) / kRows;
            s.vertices.insert(s.vertices.end(), {x, hills(x, z), z, 0, 1, 0, 0, 0});
        }
    const auto at = [](int r, int c) { return uint32_t(r * (kColumns + 1) + c); };
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            if (shuffledDiagonals && (r + c) % 2)
                s.indices.insert(s.indices.end(), {at(r, c), at(r + 1, c), at(r + 1, c + 1), at(r, c),
                                                   at(r + 1, c + 1), at(r, c + 1)});
            else
                s.indices.insert(s.indices.end(), {at(r, c), at(r + 1, c), at(r, c + 1), at(r, c + 1),
                                                   at(r + 1, c), at(r + 1, c + 1)});
        }
    return s;
}

// A camera at `eye` looking toward -z, down by `pitch` and rolled by `roll` radians: a 60 degree, 4:3
// perspective.
struct Camera {
    std::array<float, 3> eye;
    float pitch, roll;

    static constexpr float kFocal = 1.7320508f; // 1 / tan(30 degrees)
    static constexpr float kAspect = float(kWidth) / kHeight;

    // Its right, up and back axes in the world.
    void axes(float (&right)[3], float (&up)[3], float (&back)[3]) const {
        const float cp = std::cos(pitch), sp = std::sin(pitch), cr = std::cos(roll), sr = std::sin(roll);
        const float up0[3] = {0, cp, -sp};
        right[0] = cr, right[1] = sr * up0[1], right[2] = sr * up0[2];
        up[0] = -sr, up[1] = cr * up0[1], up[2] = cr * up0[2];
        back[0] = 0, back[1] = sp, back[2] = cp;
    }

    // Column-major world-to-clip.
    void matrix(float (&m)[16]) const {
        const float n = 1, far = 10000;
        float right[3], up[3], back[3];
        axes(right, up, back);
        const float* rows[3] = {right, up, back};
        float view[16] = {};
        for (int row = 0; row < 3; ++row) {
            float t = 0;
            for (int k = 0; k < 3; ++k) {
                view[k * 4 + row] = rows[row][k];
                t -= rows[row][k] * eye[size_t(k)];
            }
            view[12 + row] = t;
        }
        view[15] = 1;
        float proj[16] = {};
        proj[0] = kFocal / kAspect;
        proj[5] = kFocal;
        proj[10] = (far + n) / (n - far);
        proj[11] = -1;
        proj[14] = 2 * far * n / (n - far);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                float sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += proj[k * 4 + r] * view[c * 4 + k];
                m[c * 4 + r] = sum;
            }
    }

    // Whether the line of sight through pixel (x, y) (from the top) meets the sheet: marched in small steps.
    bool seesSheet(float x, float y) const {
        const float ex = (2 * x / kWidth - 1) * kAspect / kFocal, ey = (1 - 2 * y / kHeight) / kFocal;
        float right[3], up[3], back[3];
        axes(right, up, back);
        float d[3];
        for (int k = 0; k < 3; ++k)
            d[k] = ex * right[k] + ey * up[k] - back[k];
        for (float t = 0; t < 8000; t += 0.5f) {
            const float px = eye[0] + d[0] * t, py = eye[1] + d[1] * t, pz = eye[2] + d[2] * t;
            if (pz < kFarZ) return false;
            if (px >= kX0 && px <= kX1 && pz <= kNearZ && py <= hills(px, pz)) return true;
        }
        return false;
    }
};

TEST(Skyline, GivesUpOnlyPixelsTheLandscapeCovers) {
    for (const bool shuffled : {false, true})
        for (const Camera camera : {Camera{{0, 500, 150}, 0.25f, 0}, Camera{{300, 700, 200}, 0.45f, 0.05f},
                                    Camera{{-900, 420, 120}, 0.15f, -0.04f}}) {
            const Sheet sheet = grid(shuffled);
            const auto lines =
                acrossLines(sheet.vertices.data(), 8, sheet.indices.data(), sheet.indices.size());
            ASSERT_EQ(lines.size(), size_t(kRows + 1)) << "shuffled " << shuffled;
            float m[16];
            camera.matrix(m);
            std::vector<float> top((kWidth + kBand - 1) / kBand, float(kHeight));
            lowerSkyline(lines, m, kWidth, kHeight, kBand, top);
            // Leaving out the lines that cannot lower it changes nothing.
            std::vector<float> everyLine((kWidth + kBand - 1) / kBand, float(kHeight));
            lowerSkyline(lines, m, kWidth, kHeight, kBand, everyLine, false);
            EXPECT_EQ(top, everyLine);
            float hiddenFound = 0, hiddenTrue = 0;
            for (size_t b = 0; b < top.size(); ++b)
                for (int y = 0; y < kHeight; y += 2)
                    for (int x = int(b) * kBand; x < std::min(kWidth, int(b + 1) * kBand); x += 4) {
                        const bool sees = camera.seesSheet(float(x) + 0.5f, float(y) + 0.5f);
                        if (float(y) >= top[b] + 1) {
                            EXPECT_TRUE(sees) << "pixel " << x << "," << y << " given up but sky shows there";
                            hiddenFound += 1;
                        }
                        hiddenTrue += sees ? 1 : 0;
                    }
            EXPECT_GT(hiddenFound, 0.8f * hiddenTrue) << "the skyline finds too little of the landscape";
        }
}

TEST(Skyline, NothingHiddenWithoutAGridOrWithTheSheetEndingOnThePicture) {
    Sheet sheet = grid(false);
    // Strips with gaps between them (every other column of cells left out) are no grid: what lies below a
    // line across them need not be sheet.
    Sheet strips = sheet;
    strips.indices.clear();
    for (size_t cell = 0; cell < sheet.indices.size() / 6; ++cell)
        if (cell % kColumns % 2 == 0)
            strips.indices.insert(strips.indices.end(), sheet.indices.begin() + std::ptrdiff_t(cell * 6),
                                  sheet.indices.begin() + std::ptrdiff_t(cell * 6 + 6));
    EXPECT_TRUE(acrossLines(strips.vertices.data(), 8, strips.indices.data(), strips.indices.size()).empty());
    // Looked at from far behind its near edge, the sheet ends on the picture: what lies below it is not
    // sheet.
    const auto lines = acrossLines(sheet.vertices.data(), 8, sheet.indices.data(), sheet.indices.size());
    float m[16];
    Camera{{0, 400, 1500}, 0.3f, 0}.matrix(m);
    std::vector<float> top((kWidth + kBand - 1) / kBand, float(kHeight));
    lowerSkyline(lines, m, kWidth, kHeight, kBand, top);
    for (float t : top)
        EXPECT_EQ(t, float(kHeight));
}

// Copies of a far band 5200 x 2000 units (bowed 47 units toward the camera at its ends) at z = -2200,
// placed by a translation along x (and a turn about y for one case): where the line halfway between two
// lands on a 320-pixel picture, if they may be split there at all.
TEST(Skyline, CopiesSideBySideSplitHalfwayBetweenThem) {
    const eng::gl::Bounds3 band{{-2600, -1000, 0}, {2600, 1000, 47}};
    const auto placed = [](float x, float z, float turn) {
        std::array<float, 16> m = {std::cos(turn), 0, -std::sin(turn), 0, 0, 1, 0, 0,
                                   std::sin(turn), 0, std::cos(turn),  0, x, 0, z, 1};
        return m;
    };
    struct Case {
        const char* what;
        std::array<float, 16> left, right;
        Camera camera;
        float column; // NAN: not split
    };
    const Camera ahead{{0, 0, 0}, 0, 0};
    const Case cases[] = {
        {"4010 apart, about the middle", placed(-2005, -2200, 0), placed(2005, -2200, 0), ahead, 160},
        // halfway lies at x = 1000 and, bowed, 2176.5 units away: 1000 / (2176.5 tan 37.6 degrees)
        // of the way from the middle to the right edge
        {"moved to the right", placed(-1005, -2200, 0), placed(3005, -2200, 0), ahead, 255.5f},
        {"both turned half round, as the game's sky", placed(-2005, -2200, 3.14159265f),
         placed(2005, -2200, 3.14159265f), ahead, 160},
        {"too far apart to overlap well", placed(-2500, -2200, 0), placed(2500, -2200, 0), ahead, NAN},
        {"one behind the other", placed(0, -2200, 0), placed(0, -4200, 0), ahead, NAN},
        {"turned differently", placed(-2005, -2200, 0), placed(2005, -2200, 0.2f), ahead, NAN},
        {"seen rolled", placed(-2005, -2200, 0), placed(2005, -2200, 0), Camera{{0, 0, 0}, 0, 0.5f}, NAN},
        {"seen looking down a little", placed(-2005, -2200, 0), placed(2005, -2200, 0),
         Camera{{0, 100, 0}, 0.17f, 0}, 160},
    };
    for (const Case& c : cases) {
        float vp[16];
        c.camera.matrix(vp);
        float left[16], right[16];
        std::copy(c.left.begin(), c.left.end(), left);
        std::copy(c.right.begin(), c.right.end(), right);
        const float column = eng::gl::copySplit(band, left, right, vp, kWidth, kHeight);
        if (std::isnan(c.column))
            EXPECT_TRUE(std::isnan(column)) << c.what << ": " << column;
        else
            EXPECT_NEAR(column, c.column, 1.5f) << c.what;
    }
}

} // namespace
