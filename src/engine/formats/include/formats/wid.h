// .wid: our bitmap font. Little-endian:
//   "WID1" | u16 atlasWidth | u16 atlasHeight | f32 pixelsPerUnit | u16 lineHeight | u16 baseline |
//   u32 glyphCount | glyphCount x { u32 code | u16 x, y, w, h | i16 xOffset, yOffset | i16 advance } |
//   u32 pngSize | the atlas as PNG (white glyphs in the alpha channel).
// pixelsPerUnit: atlas pixels per print unit at print scale 1. A glyph's quad is w x h pixels with its
// top-left at (pen + xOffset, baselineY - yOffset) in pixels relative to the line; advance moves the pen.
// At print scale (sx, sy) pixels turn into print units by sx / pixelsPerUnit and sy / pixelsPerUnit, and
// the print's spacing (print units) is added after each glyph's advance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct WidGlyph {
    uint32_t code = 0;
    uint16_t x = 0, y = 0, w = 0, h = 0;
    int16_t xOffset = 0, yOffset = 0;
    int16_t advance = 0;
};

struct WidFont {
    uint16_t atlasWidth = 0, atlasHeight = 0;
    float pixelsPerUnit = 0;
    uint16_t lineHeight = 0, baseline = 0;
    std::vector<WidGlyph> glyphs;
    std::vector<uint8_t> atlasPng;

    const WidGlyph* find(uint32_t code) const;
};

std::optional<WidFont> parseWid(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
std::vector<uint8_t> writeWid(const WidFont& font);

} // namespace eng
