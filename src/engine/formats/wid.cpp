/*
 * Reads and writes the WID1 bitmap font container: a fixed header, a table of 18-byte glyph
 * records and the atlas image bytes, which fill the rest. parseWid checks the glyph count and the
 * image size against the bytes that are left before it allocates or copies, and gives no font on a
 * mismatch. writeWid emits the same fields in the same order, so a layout change has to be made in
 * both functions and in kGlyphBytes.
 */
#include "formats/wid.h"

#include <cmath>

#include "formats/byte_io.h"

namespace eng {

namespace {
constexpr size_t kGlyphBytes = 4 + 4 * 2 + 3 * 2;
} // namespace

const WidGlyph* WidFont::find(uint32_t code) const {
    // Linear scan, no sorting assumed; with duplicate codes the first record wins.
    for (const WidGlyph& g : glyphs)
        if (g.code == code) return &g;
    return nullptr;
}

std::optional<WidFont> parseWid(const std::vector<uint8_t>& bytes, std::string* error) {
    ByteReader in(bytes);
    if (!in.expect("WID1")) {
        setError(error, "not a .wid font");
        return std::nullopt;
    }
    WidFont font;
    font.atlasWidth = in.u16();
    font.atlasHeight = in.u16();
    font.pixelsPerUnit = in.f32();
    font.lineHeight = in.u16();
    font.baseline = in.u16();
    const uint32_t glyphCount = in.u32();
    // Dividing keeps the test free of overflow and caps the resize below: with 40 bytes left, at
    // most 2 glyphs pass.
    if (!in.ok() || glyphCount > in.remaining() / kGlyphBytes) {
        setError(error, "truncated .wid header or glyph table");
        return std::nullopt;
    }
    if (!std::isfinite(font.pixelsPerUnit) || font.pixelsPerUnit <= 0) {
        setError(error, ".wid pixels per unit must be positive");
        return std::nullopt;
    }
    font.glyphs.resize(glyphCount);
    for (WidGlyph& g : font.glyphs) {
        g.code = in.u32();
        g.x = in.u16();
        g.y = in.u16();
        g.w = in.u16();
        g.h = in.u16();
        g.xOffset = in.i16();
        g.yOffset = in.i16();
        g.advance = in.i16();
        if (uint32_t(g.x) + g.w > font.atlasWidth || uint32_t(g.y) + g.h > font.atlasHeight) {
            setError(error, ".wid glyph lies outside the atlas");
            return std::nullopt;
        }
    }
    const uint32_t pngSize = in.u32();
    // The image must end exactly where the file ends, so trailing bytes are rejected as well as
    // missing ones.
    if (!in.ok() || pngSize != in.remaining()) {
        setError(error, ".wid atlas size does not match the file");
        return std::nullopt;
    }
    font.atlasPng.assign(in.cursor(), in.cursor() + pngSize);
    return font;
}

std::vector<uint8_t> writeWid(const WidFont& font) {
    ByteWriter out;
    out.text("WID1");
    out.u16(font.atlasWidth);
    out.u16(font.atlasHeight);
    out.f32(font.pixelsPerUnit);
    out.u16(font.lineHeight);
    out.u16(font.baseline);
    out.u32(static_cast<uint32_t>(font.glyphs.size()));
    for (const WidGlyph& g : font.glyphs) {
        out.u32(g.code);
        out.u16(g.x);
        out.u16(g.y);
        out.u16(g.w);
        out.u16(g.h);
        out.i16(g.xOffset);
        out.i16(g.yOffset);
        out.i16(g.advance);
    }
    out.u32(static_cast<uint32_t>(font.atlasPng.size()));
    out.raw(font.atlasPng.data(), font.atlasPng.size());
    return out.take();
}

} // namespace eng
