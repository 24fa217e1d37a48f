// Software S3TC decoding (used when the driver has no compressed formats).
#include "engine/backend/gl/dxt_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>

namespace {

using Format = eng::TextureData::Format;

std::array<int, 4> texel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const size_t i = (size_t(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Colour half: c0 red (0xF800), c1 blue (0x001F) or the other way round, every texel with one index.
std::vector<uint8_t> colourBlock(uint16_t c0, uint16_t c1, int index) {
    const uint8_t bits = uint8_t(index * 0x55);
    return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), bits, bits, bits, bits};
}

// A DXT3 or DXT5 block: the 8 alpha bytes, then the colour block. Built in place: inserting the colour
// block into the alpha vector made GCC 12 at -O3 report a copy out of bounds.
std::vector<uint8_t> alphaBlock(std::initializer_list<uint8_t> alpha, const std::vector<uint8_t>& colour) {
    std::vector<uint8_t> block(alpha);
    block.resize(alpha.size() + colour.size());
    std::copy(colour.begin(), colour.end(), block.begin() + static_cast<std::ptrdiff_t>(alpha.size()));
    return block;
}

TEST(DxtDecode, Dxt1PaletteInBothModes) {
    struct Case {
        uint16_t c0, c1;
        int index;
        std::array<int, 4> expected;
    };
    const Case cases[] = {
        {0xF800, 0x001F, 0, {255, 0, 0, 255}},   {0xF800, 0x001F, 1, {0, 0, 255, 255}},
        {0xF800, 0x001F, 2, {170, 0, 85, 255}},  {0xF800, 0x001F, 3, {85, 0, 170, 255}},
        {0x001F, 0xF800, 2, {127, 0, 127, 255}}, {0x001F, 0xF800, 3, {0, 0, 0, 0}}, // three colours + clear
    };
    for (const Case& c : cases) {
        const auto rgba = eng::gl::decodeDxt(Format::DXT1, 4, 4, colourBlock(c.c0, c.c1, c.index));
        ASSERT_EQ(rgba.size(), 64u);
        EXPECT_EQ(texel(rgba, 4, 3, 3), c.expected) << c.c0 << " " << c.index;
    }
}

TEST(DxtDecode, Dxt3AndDxt5Alpha) {
    const auto red = colourBlock(0x001F, 0xF800, 1); // four-colour mode even though c0 <= c1
    const auto dxt3 = alphaBlock({0x0F, 0, 0, 0, 0, 0, 0, 0xF0}, red);
    const auto a3 = eng::gl::decodeDxt(Format::DXT3, 4, 4, dxt3);
    EXPECT_EQ(texel(a3, 4, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(texel(a3, 4, 1, 0)[3], 0);
    EXPECT_EQ(texel(a3, 4, 3, 3)[3], 255);

    // a0 200 > a1 100: eight steps; texel 0 index 0, texel 1 index 1, texel 2 index 2 (6/7 a0 + 1/7 a1).
    const auto dxt5 = alphaBlock({200, 100, 0x08 | (2 << 6), 0, 0, 0, 0, 0}, red);
    const auto a5 = eng::gl::decodeDxt(Format::DXT5, 4, 4, dxt5);
    EXPECT_EQ(texel(a5, 4, 0, 0)[3], 200);
    EXPECT_EQ(texel(a5, 4, 1, 0)[3], 100);
    EXPECT_EQ(texel(a5, 4, 2, 0)[3], 185);
    // a0 <= a1: six steps plus 0 and 255 at indices 6 and 7.
    const auto dxt5b = alphaBlock({10, 20, 6 | (7 << 3), 0, 0, 0, 0, 0}, red);
    const auto b5 = eng::gl::decodeDxt(Format::DXT5, 4, 4, dxt5b);
    EXPECT_EQ(texel(b5, 4, 0, 0)[3], 0);
    EXPECT_EQ(texel(b5, 4, 1, 0)[3], 255);
}

TEST(DxtDecode, OddSizesAndShortData) {
    EXPECT_EQ(eng::gl::dxtLevelSize(Format::DXT1, 5, 3), 16u);
    EXPECT_EQ(eng::gl::dxtLevelSize(Format::DXT5, 1, 1), 16u);
    std::vector<uint8_t> two = colourBlock(0xF800, 0, 0);
    const auto blue = colourBlock(0x001F, 0, 0);
    two.insert(two.end(), blue.begin(), blue.end());
    const auto rgba = eng::gl::decodeDxt(Format::DXT1, 5, 3, two);
    ASSERT_EQ(rgba.size(), 5u * 3 * 4);
    EXPECT_EQ(texel(rgba, 5, 3, 2), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(texel(rgba, 5, 4, 2), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_TRUE(eng::gl::decodeDxt(Format::DXT1, 5, 3, blue).empty());
    EXPECT_TRUE(eng::gl::decodeDxt(Format::RGBA8, 4, 4, two).empty());
}

} // namespace
