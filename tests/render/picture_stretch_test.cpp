// The picture stretched to full screen on the CPU: a plain bilinear stretch computed in doubles is the
// reference, on small pictures of odd and even sizes (growing, shrinking, one pixel wide), and on the
// game's own sizes against SDL's scaler, which full screen used before.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/backend/gl/picture_stretch.h"

using eng::gl::PictureStretch;

namespace {

struct Picture {
    int width = 0, height = 0;
    size_t pitch = 0;
    std::vector<uint8_t> pixels;
    Picture(int w, int h, size_t extra = 0) : width(w), height(h), pitch(size_t(w) * 4 + extra) {
        pixels.assign(pitch * size_t(h), 0);
    }
    uint8_t* row(int y) { return pixels.data() + size_t(y) * pitch; }
    uint8_t at(int x, int y, int c) const { return pixels[size_t(y) * pitch + size_t(x) * 4 + size_t(c)]; }
};

Picture noise(int w, int h, unsigned seed, size_t extra = 0) {
    Picture p(w, h, extra);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x)
            p.row(y)[x] = uint8_t(random());
    return p;
}

// Where a destination pixel's centre lands in the source, clamped to the outer pixels' centres.
double source(int i, int from, int to) {
    return std::clamp((i + 0.5) * from / to - 0.5, 0.0, double(from - 1));
}

double reference(const Picture& p, double sx, double sy, int c) {
    const int x0 = int(sx), y0 = int(sy);
    const int x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
    const double fx = sx - x0, fy = sy - y0;
    const double top = p.at(x0, y0, c) * (1 - fx) + p.at(x1, y0, c) * fx;
    const double bottom = p.at(x0, y1, c) * (1 - fx) + p.at(x1, y1, c) * fx;
    return top * (1 - fy) + bottom * fy;
}

// The largest difference of any channel from the reference stretch.
double worstDifference(const Picture& from, const Picture& to) {
    double worst = 0;
    for (int y = 0; y < to.height; ++y)
        for (int x = 0; x < to.width; ++x)
            for (int c = 0; c < 4; ++c) {
                const double want =
                    reference(from, source(x, from.width, to.width), source(y, from.height, to.height), c);
                worst = std::max(worst, std::abs(want - to.at(x, y, c)));
            }
    return worst;
}

TEST(PictureStretch, MatchesAPlainBilinearStretchOnAnySize) {
    // (from width, from height, to width, to height): growing as full screen does, odd widths (the
    // vector path's tail), shrinking, a single row or column, and the same size.
    const int sizes[][4] = {{8, 6, 15, 11}, {5, 3, 9, 7}, {7, 5, 13, 9}, {16, 12, 9, 7}, {1, 4, 7, 9},
                            {6, 1, 11, 3},  {1, 1, 5, 3}, {3, 2, 3, 2},  {2, 2, 17, 5},  {40, 30, 72, 54}};
    PictureStretch stretch;
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << " to " << s[2] << "x" << s[3]);
        const Picture from = noise(s[0], s[1], unsigned(s[0] * 31 + s[1]), 12);
        Picture to(s[2], s[3], 20);
        stretch.stretch(from.pixels.data(), from.width, from.height, from.pitch, to.pixels.data(), to.width,
                        to.height, to.pitch);
        // Two passes rounded to 8 bits and weights in 256ths: within 2 of the exact blend.
        EXPECT_LE(worstDifference(from, to), 2.0);
        // The row's padding is not written.
        for (int y = 0; y < to.height; ++y)
            for (size_t b = size_t(to.width) * 4; b < to.pitch; ++b)
                ASSERT_EQ(to.pixels[size_t(y) * to.pitch + b], 0);
    }
}

TEST(PictureStretch, SameSizeIsACopyAndEdgesTakeTheOuterPixels) {
    PictureStretch stretch;
    const Picture from = noise(9, 5, 7);
    Picture same(9, 5);
    stretch.stretch(from.pixels.data(), 9, 5, from.pitch, same.pixels.data(), 9, 5, same.pitch);
    EXPECT_EQ(same.pixels, from.pixels);
    // Doubled: the corner pixels are the source's corners exactly.
    Picture doubled(18, 10);
    stretch.stretch(from.pixels.data(), 9, 5, from.pitch, doubled.pixels.data(), 18, 10, doubled.pitch);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(doubled.at(0, 0, c), from.at(0, 0, c));
        EXPECT_EQ(doubled.at(17, 9, c), from.at(8, 4, c));
        EXPECT_EQ(doubled.at(17, 0, c), from.at(8, 0, c));
    }
}

TEST(PictureStretch, OnlyTheRowsThatReadChangedRowsAreWrittenAgain) {
    PictureStretch stretch;
    Picture from = noise(40, 30, 3);
    Picture partial(72, 54), whole(72, 54);
    stretch.stretch(from.pixels.data(), 40, 30, from.pitch, partial.pixels.data(), 72, 54, partial.pitch);
    for (int y = 11; y < 14; ++y)
        for (int x = 0; x < 160; ++x)
            from.row(y)[x] = uint8_t(from.row(y)[x] ^ 0x5a);
    stretch.stretch(from.pixels.data(), 40, 30, from.pitch, partial.pixels.data(), 72, 54, partial.pitch, 11,
                    14);
    stretch.stretch(from.pixels.data(), 40, 30, from.pitch, whole.pixels.data(), 72, 54, whole.pitch);
    EXPECT_EQ(partial.pixels, whole.pixels);
    // And rows outside the range are left alone.
    Picture untouched(72, 54);
    stretch.stretch(from.pixels.data(), 40, 30, from.pitch, untouched.pixels.data(), 72, 54, untouched.pitch,
                    11, 14);
    EXPECT_EQ(untouched.at(0, 0, 0) | untouched.at(71, 53, 3), 0);
    EXPECT_NE(untouched.pixels, std::vector<uint8_t>(untouched.pixels.size(), 0));
}

TEST(PictureStretch, LooksAsSdlsScalerDidAtTheGamesSizes) {
    // A smooth picture with hard edges, as the game's are: gradients and a checkerboard of blocks.
    Picture from(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            uint8_t* p = from.row(y) + 4 * x;
            const bool block = ((x / 37) + (y / 23)) % 2 != 0;
            p[0] = uint8_t(x * 255 / 799);
            p[1] = uint8_t(y * 255 / 599);
            p[2] = block ? 230 : 20;
            p[3] = 255;
        }
    Picture ours(1440, 1080), sdl(1440, 1080);
    PictureStretch stretch;
    stretch.stretch(from.pixels.data(), 800, 600, from.pitch, ours.pixels.data(), 1440, 1080, ours.pitch);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(from.pixels.data(), 800, 600, 32,
                                                             int(from.pitch), SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(sdl.pixels.data(), 1440, 1080, 32,
                                                             int(sdl.pitch), SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(source && target);
    ASSERT_EQ(SDL_SoftStretchLinear(source, nullptr, target, nullptr), 0);
    SDL_FreeSurface(source);
    SDL_FreeSurface(target);
    double sum = 0;
    int worst = 0;
    for (size_t i = 0; i < ours.pixels.size(); ++i) {
        const int d = std::abs(int(ours.pixels[i]) - int(sdl.pixels[i]));
        sum += d;
        worst = std::max(worst, d);
    }
    // SDL weighs in 128ths and places its pixel centres a little differently: a few steps apart where
    // an edge of 210 steps falls between pixels, alike elsewhere.
    EXPECT_LT(sum / double(ours.pixels.size()), 0.5);
    EXPECT_LE(worst, 12);
}

} // namespace
