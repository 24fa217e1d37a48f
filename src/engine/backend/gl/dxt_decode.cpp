/*
 * Unpacks DXT blocks of 4x4 texels into plain RGBA8 rows. decodeDxt checks the data's length, then
 * takes each block through one shared array of 16 texels: the colours, then for DXT3 and DXT5 the
 * alpha, and last the copy to the block's place in the image. Colours must come first, as that
 * step writes all four channels and would overwrite the alpha.
 */
#include "dxt_decode.h"

#include <algorithm>
#include <array>

namespace eng::gl {

namespace {

using Rgba = std::array<uint8_t, 4>;

// The top bits are repeated in the low ones so that the full range is reached: a red of 31 becomes
// 248 | 7 = 255, and 16 becomes 132.
Rgba expand565(uint16_t c) {
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)), uint8_t((b << 3) | (b >> 2)), 255};
}

Rgba mix(const Rgba& a, const Rgba& b, int wa, int wb, int total) {
    Rgba out{};
    for (int i = 0; i < 3; ++i)
        out[i] = uint8_t((a[i] * wa + b[i] * wb) / total);
    out[3] = 255;
    return out;
}

uint16_t read16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t read32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The colour half of a block. DXT1 blocks with c0 <= c1 have three colours and transparent black;
// the colour half of DXT3/5 blocks always uses four colours.
void decodeColours(const uint8_t* block, bool dxt1, std::array<Rgba, 16>& texels) {
    const uint16_t c0 = read16(block), c1 = read16(block + 2);
    std::array<Rgba, 4> palette{expand565(c0), expand565(c1)};
    if (c0 > c1 || !dxt1) {
        // Reds of 255 and 0 give 170 here and 85 in the next entry.
        palette[2] = mix(palette[0], palette[1], 2, 1, 3);
        palette[3] = mix(palette[0], palette[1], 1, 2, 3);
    } else {
        palette[2] = mix(palette[0], palette[1], 1, 1, 2);
        palette[3] = {0, 0, 0, 0};
    }
    // Two bits a texel, the lowest pair for the top left one, then along the rows.
    const uint32_t bits = read32(block + 4);
    for (int i = 0; i < 16; ++i)
        texels[i] = palette[(bits >> (2 * i)) & 3];
}

void decodeExplicitAlpha(const uint8_t* block, std::array<Rgba, 16>& texels) {
    for (int i = 0; i < 16; ++i) {
        const int nibble = (block[i / 2] >> ((i % 2) * 4)) & 15;
        // A factor of 17 spreads 0..15 evenly over 0..255.
        texels[i][3] = uint8_t(nibble * 17);
    }
}

void decodeInterpolatedAlpha(const uint8_t* block, std::array<Rgba, 16>& texels) {
    const int a0 = block[0], a1 = block[1];
    std::array<int, 8> alpha{a0, a1};
    // The order of the two ends picks the table: 255 and 0 give six values between them, from 218
    // down to 36; 0 and 255 give four, from 51 to 204, and then the fixed 0 and 255.
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i)
            alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i < 5; ++i)
            alpha[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // The sixteen 3-bit indices fill 48 bits and some straddle two bytes, so they are gathered in
    // one word.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        texels[i][3] = uint8_t(alpha[(bits >> (3 * i)) & 7]);
}

} // namespace

size_t dxtLevelSize(TextureData::Format format, int width, int height) {
    // Partial blocks are stored whole: 5x5 takes 2x2 blocks, 32 bytes in DXT1.
    const size_t blocks = size_t(std::max(1, (width + 3) / 4)) * size_t(std::max(1, (height + 3) / 4));
    return blocks * (format == TextureData::Format::DXT1 ? 8 : 16);
}

std::vector<uint8_t> decodeDxt(TextureData::Format format, int width, int height,
                               const std::vector<uint8_t>& data) {
    if (format == TextureData::Format::RGBA8 || width <= 0 || height <= 0) return {};
    if (data.size() < dxtLevelSize(format, width, height)) return {};
    const bool dxt1 = format == TextureData::Format::DXT1;
    const size_t blockBytes = dxt1 ? 8 : 16;
    const int blocksWide = std::max(1, (width + 3) / 4), blocksHigh = std::max(1, (height + 3) / 4);
    std::vector<uint8_t> out(size_t(width) * height * 4);
    std::array<Rgba, 16> texels{};
    for (int by = 0; by < blocksHigh; ++by) {
        for (int bx = 0; bx < blocksWide; ++bx) {
            const uint8_t* block = data.data() + (size_t(by) * blocksWide + bx) * blockBytes;
            decodeColours(dxt1 ? block : block + 8, dxt1, texels);
            if (format == TextureData::Format::DXT3) decodeExplicitAlpha(block, texels);
            if (format == TextureData::Format::DXT5) decodeInterpolatedAlpha(block, texels);
            for (int i = 0; i < 16; ++i) {
                const int x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // In an image 5 wide, the second block of a row keeps only its first column.
                if (x >= width || y >= height) continue;
                std::copy(texels[i].begin(), texels[i].end(), out.begin() + (size_t(y) * width + x) * 4);
            }
        }
    }
    return out;
}

} // namespace eng::gl
