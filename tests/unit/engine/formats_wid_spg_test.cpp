/*
 * Builds small fonts and hull models in memory, writes them to bytes and parses them back,
 * checking that the values survive. The exact size checks pin the byte layout, and the damage
 * tests rely on it to patch single fields at fixed offsets. Each damaged copy must come back as an
 * empty optional.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "formats/spg.h"
#include "formats/wid.h"

namespace {

eng::WidFont sampleFont() {
    eng::WidFont font;
    font.atlasWidth = 64;
    font.atlasHeight = 32;
    font.pixelsPerUnit = 24.5f;
    font.lineHeight = 30;
    font.baseline = 24;
    font.glyphs = {{'A', 0, 0, 10, 20, -1, 18, 11}, {0x416, 10, 0, 12, 20, 0, 18, 13}};
    font.atlasPng = {0x89, 'P', 'N', 'G', 1, 2, 3};
    return font;
}

TEST(WidFont, RoundTripsAndFindsGlyphs) {
    const std::vector<uint8_t> bytes = eng::writeWid(sampleFont());
    // Magic, atlas size, scale, line height, baseline and glyph count fill 20 bytes. Each glyph
    // takes 18: a 4-byte code and seven 2-byte fields. The image follows its own 4-byte length.
    ASSERT_EQ(bytes.size(), 4 + 2 + 2 + 4 + 2 + 2 + 4 + 2 * 18 + 4 + 7u);
    const auto font = eng::parseWid(bytes);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->atlasWidth, 64);
    EXPECT_FLOAT_EQ(font->pixelsPerUnit, 24.5f);
    EXPECT_EQ(font->baseline, 24);
    EXPECT_EQ(font->atlasPng, sampleFont().atlasPng);
    const eng::WidGlyph* zhe = font->find(0x416);
    ASSERT_NE(zhe, nullptr);
    EXPECT_EQ(zhe->x, 10);
    EXPECT_EQ(zhe->advance, 13);
    EXPECT_EQ(font->find('A')->xOffset, -1);
    EXPECT_EQ(font->find('B'), nullptr);
}

TEST(WidFont, RejectsDamagedFiles) {
    const std::vector<uint8_t> good = eng::writeWid(sampleFont());
    std::vector<std::vector<uint8_t>> bad;
    // The cuts fall in the magic, the scale, the first glyph and the last image byte.
    for (size_t n : {size_t(0), size_t(3), size_t(10), size_t(30), good.size() - 1})
        bad.emplace_back(good.begin(), good.begin() + long(n));
    auto patched = [&](size_t offset, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[offset] = value;
        return b;
    };
    bad.push_back(patched(19, 0x7f)); // glyph count in the billions
    bad.push_back(patched(0, 'X'));   // magic
    bad.push_back(patched(24, 60));   // glyph 'A' at x = 60, past the 64-pixel atlas with w = 10
    eng::WidFont zeroScale = sampleFont();
    zeroScale.pixelsPerUnit = 0;
    // The writer accepts a zero scale, so refusing it is up to the parser.
    bad.push_back(eng::writeWid(zeroScale));
    for (const auto& b : bad)
        EXPECT_FALSE(eng::parseWid(b).has_value()) << b.size();
}

TEST(SpgModel, RoundTripsAndRejectsDamage) {
    eng::SpgModel model;
    // The empty middle hull must keep its place, stored as a bare zero count.
    model.hulls = {{{0, 0, 0}, {1, 2, 3}, {-4.5f, 5, 6}}, {}, {{7, 8, 9}}};
    const std::vector<uint8_t> bytes = eng::writeSpg(model);
    ASSERT_EQ(bytes.size(), 4 + 4 + (4 + 36) + 4 + (4 + 12u));
    const auto back = eng::parseSpg(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->hulls, model.hulls);

    std::vector<std::vector<uint8_t>> bad = {{}, {'S', 'P', 'G', '1'}};
    bad.emplace_back(bytes.begin(), bytes.end() - 1);
    std::vector<uint8_t> b = bytes;
    b.push_back(0);
    bad.push_back(b); // trailing bytes
    b = bytes;
    b[7] = 0x40; // a billion hulls
    bad.push_back(b);
    b = bytes;
    // Bytes 24 to 27 hold 1.0f, little-endian 00 00 80 3f; the patch makes them 0x7fc00000.
    b[24 + 3] = 0x7f, b[24 + 2] = 0xc0; // x of the second point: not a number
    bad.push_back(b);
    for (const auto& d : bad)
        EXPECT_FALSE(eng::parseSpg(d).has_value()) << d.size();
}

TEST(SpgModel, FallbackModelNames) {
    EXPECT_EQ(eng::spgFallbackModel("data\\Wall1_.spg"), "data\\Wall1.x");
    EXPECT_EQ(eng::spgFallbackModel("data\\Mon#10_.spg"), "data\\Mon#10.x");
    EXPECT_EQ(eng::spgFallbackModel("data/Ship#2.spg"), "data/Ship#2.x");
    // The dot in the folder name must not be taken for an extension.
    EXPECT_EQ(eng::spgFallbackModel("my.data\\Rock_"), "my.data\\Rock.x");
}

} // namespace
