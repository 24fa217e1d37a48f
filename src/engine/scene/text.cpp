/*
 * Walks a text byte by byte with a pen that moves right by each glyph's advance and drops a line
 * at each newline, adding a textured quad for each glyph that has an area.
 */
#include "scene/text.h"

#include <algorithm>

namespace eng {

namespace {

// A font without a space glyph still needs a gap between words: half an em, like the baked fonts.
float fallbackAdvance(const WidFont& font) {
    if (const WidGlyph* space = font.find(' ')) return space->advance;
    return font.lineHeight * 0.5f;
}

} // namespace

float layoutText(const WidFont& font, uint32_t texture, std::string_view text, const TextStyle& style,
                 std::vector<DrawQuad>& out) {
    // The scale divides by this value, so such a font draws nothing and has width 0.
    if (font.pixelsPerUnit <= 0) return 0;
    const float ux = style.scaleX / font.pixelsPerUnit; // print units per atlas pixel
    const float uy = style.scaleY / font.pixelsPerUnit;
    const float invW = font.atlasWidth ? 1.0f / font.atlasWidth : 0.0f;
    const float invH = font.atlasHeight ? 1.0f / font.atlasHeight : 0.0f;
    float lineTop = style.y;
    float pen = style.x;
    float widest = 0;
    // Read as unsigned so that codes above 127 stay positive.
    for (unsigned char ch : text) {
        if (ch == '\n') {
            widest = std::max(widest, pen - style.x);
            pen = style.x;
            lineTop -= font.lineHeight * uy;
            continue;
        }
        const WidGlyph* g = font.find(ch);
        if (!g) {
            pen += fallbackAdvance(font) * ux + style.spacing;
            continue;
        }
        // A glyph without an area, as a space may be, only moves the pen.
        if (g->w > 0 && g->h > 0) {
            DrawQuad q;
            q.texture = texture;
            q.x0 = pen + g->xOffset * ux;
            // With baseline 20 and yOffset 15, the glyph's top lies 5 atlas pixels below the
            // line's top.
            q.y0 = lineTop - (font.baseline - g->yOffset) * uy;
            q.x1 = q.x0 + g->w * ux;
            q.y1 = q.y0 - g->h * uy;
            q.u0 = g->x * invW;
            q.v0 = g->y * invH;
            q.u1 = (g->x + g->w) * invW;
            q.v1 = (g->y + g->h) * invH;
            std::copy(std::begin(style.color), std::end(style.color), q.color);
            out.push_back(q);
        }
        pen += g->advance * ux + style.spacing;
    }
    // The last line has no newline to measure it, so it is compared here. Widths include the
    // spacing after the final glyph.
    return std::max(widest, pen - style.x);
}

} // namespace eng
