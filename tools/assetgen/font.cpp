// The print font "data/_fontg/RedadUVO.wid": DejaVu Sans Mono Bold, narrowed into a tall arcade face so
// that every glyph advances 0.6 print units at print scale 1 while capitals stand about 1.2 units tall.
// A fixed advance keeps the game's centring and right-alignment formulas (x = c - k * length) exact, and
// the tall capitals keep small prints (the high-score rows, the option values) readable. The digits come
// from DejaVu Sans Bold, narrowed to the same advance: the monospaced face's zero carries a dot that at
// small sizes makes it an eight ("9000" read as "9888"); the plain oval and the open shapes of the
// proportional face keep every digit distinct.
#include <pango/pangocairo.h>

#include "assets.h"
#include "canvas.h"
#include "formats/wid.h"

namespace ag {

namespace {
constexpr double kEmPx = 64;             // baked size
constexpr int kAdvancePx = 23;           // pen advance per glyph
constexpr float kPixelsPerUnit = 38.33f; // so the advance is 0.6 print units and capitals (47 px) 1.22
constexpr double kNarrow = 0.597;        // DejaVu Sans Mono advances 0.602 em; 0.602 * 64 * 0.597 = 23
constexpr int kCell = 64, kCellH = 100, kPenX = 12, kBaseline = 76;
constexpr int kLineBaseline = 50; // capitals (47 px) hang just below the line top
constexpr int kLineHeight = 70;

struct Baked {
    uint32_t code;
    Image ink;
    int xOffset, yOffset;
};

Baked bake(uint32_t code) {
    Canvas cv(kCell, kCellH);
    cairo_t* cr = cv.cr();
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), fo);
    cairo_font_options_destroy(fo);
    const bool digit = code >= '0' && code <= '9';
    PangoFontDescription* d =
        pango_font_description_from_string(digit ? "DejaVu Sans Bold" : "DejaVu Sans Mono Bold");
    pango_font_description_set_absolute_size(d, kEmPx * PANGO_SCALE);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    char text[2] = {char(code), 0};
    pango_layout_set_text(layout, text, 1);
    double baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    // A digit's own advance (the same for all ten) is narrowed onto the common one.
    double narrow = kNarrow;
    if (digit) {
        PangoRectangle logical{};
        pango_layout_get_extents(layout, nullptr, &logical);
        if (logical.width > 0) narrow = kAdvancePx / (logical.width / double(PANGO_SCALE));
    }
    cairo_scale(cr, narrow, 1);
    cairo_move_to(cr, kPenX / narrow, kBaseline - baseline);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    Image full = cv.image();
    int x0 = kCell, y0 = kCellH, x1 = -1, y1 = -1;
    for (int y = 0; y < kCellH; ++y)
        for (int x = 0; x < kCell; ++x)
            if (full.at(x, y)[3] > 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    Baked b{code, Image(), 0, 0};
    if (x1 < 0) return b; // the space
    // one pixel of clear border around each glyph keeps filtering from bleeding neighbours in
    b.ink = Image(x1 - x0 + 3, y1 - y0 + 3);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            uint8_t* q = b.ink.at(x - x0 + 1, y - y0 + 1);
            q[0] = q[1] = q[2] = 255;
            q[3] = full.at(x, y)[3];
        }
    b.xOffset = x0 - 1 - kPenX;
    b.yOffset = kBaseline - (y0 - 1);
    return b;
}
} // namespace

void makeFont(Assets& a) {
    std::vector<Baked> glyphs;
    for (uint32_t c = 32; c <= 126; ++c)
        glyphs.push_back(bake(c));
    // Small prints (scale 0.25 at 800 x 600) draw a glyph at about a sixth of its baked size, from the
    // atlas's third and fourth mipmap levels. Each glyph therefore starts on a multiple of 8 pixels with at
    // least 8 clear pixels to the next: no texel of those levels, nor its filtering neighbour, mixes two
    // glyphs, which would smudge the small prints.
    constexpr int kGrid = 8;
    const auto gridUp = [](int v) { return (v + kGrid - 1) / kGrid * kGrid; };
    const int atlasW = 512;
    int x = 0, y = 0, rowH = 0;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    for (auto& g : glyphs) {
        if (x + g.ink.w > atlasW) {
            x = 0;
            y += gridUp(rowH + kGrid);
            rowH = 0;
        }
        places.push_back({x, y});
        x += gridUp(g.ink.w + kGrid);
        rowH = std::max(rowH, g.ink.h);
    }
    int atlasH = 1;
    while (atlasH < y + rowH)
        atlasH *= 2;
    Image atlas(atlasW, atlasH);
    for (int yy = 0; yy < atlasH; ++yy)
        for (int xx = 0; xx < atlasW; ++xx) {
            uint8_t* q = atlas.at(xx, yy);
            q[0] = q[1] = q[2] = 255;
        }
    for (size_t i = 0; i < glyphs.size(); ++i)
        for (int yy = 0; yy < glyphs[i].ink.h; ++yy)
            for (int xx = 0; xx < glyphs[i].ink.w; ++xx)
                atlas.at(places[i].x + xx, places[i].y + yy)[3] = glyphs[i].ink.at(xx, yy)[3];

    eng::WidFont font;
    font.atlasWidth = uint16_t(atlasW);
    font.atlasHeight = uint16_t(atlasH);
    font.pixelsPerUnit = kPixelsPerUnit;
    font.lineHeight = kLineHeight;
    font.baseline = kLineBaseline;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Baked& g = glyphs[i];
        font.glyphs.push_back({g.code, uint16_t(places[i].x), uint16_t(places[i].y), uint16_t(g.ink.w),
                               uint16_t(g.ink.h), int16_t(g.xOffset), int16_t(g.yOffset), kAdvancePx});
    }
    font.atlasPng = encodePng(atlas);
    a.out.write("data/_fontg/RedadUVO.wid", eng::writeWid(font));
    a.picture("data/_fontg/RedadUVO.wid (atlas)", atlas);
}

} // namespace ag
