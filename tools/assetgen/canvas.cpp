/*
 * Draws shapes, text and glows with cairo and pango onto an in-memory surface that a Canvas owns
 * together with its context. The two path builders leave a path for the caller to fill or stroke,
 * while the text and plate functions paint at once and restore the source and transformation they
 * found. Measuring and drawing text share one layout builder, so widths agree with what appears. A
 * glow needs a whole Canvas rather than a bare context, because it draws into a second layer of
 * the same size, blurs its alpha and paints it back.
 */
#include "canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>

namespace ag {

Canvas::Canvas(int w, int h) : w_(w), h_(h) {
    surf_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(surf_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    // The context holds its own reference on the surface, so both must be released before the
    // pixels are freed.
    cairo_destroy(cr_);
    cairo_surface_destroy(surf_);
}

Image Canvas::image() const {
    return fromCairo(surf_);
}

void setColour(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limited to half the shorter side so that opposite corners cannot overlap: 100 by 20 with r =
    // 15 gets r = 10 and round ends.
    r = std::min({r, w / 2, h / 2});
    // Drops the current point; otherwise the first arc would be joined by a line to wherever the
    // last path ended.
    cairo_new_sub_path(cr);
    // Cairo links each arc to the previous one with a straight line, so the sides need no calls of
    // their own.
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void bevelRect(cairo_t* cr, double x, double y, double w, double h, double cut) {
    cut = std::min({cut, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + cut, y);
    cairo_line_to(cr, x + w - cut, y);
    cairo_line_to(cr, x + w, y + cut);
    cairo_line_to(cr, x + w, y + h - cut);
    cairo_line_to(cr, x + w - cut, y + h);
    cairo_line_to(cr, x + cut, y + h);
    cairo_line_to(cr, x, y + h - cut);
    cairo_line_to(cr, x, y + cut);
    cairo_close_path(cr);
}

// The caller owns the returned layout and must release it with g_object_unref.
static PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const Font& f) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    // Hinting off and fixed options keep the pixels identical from run to run and machine to machine.
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), fo);
    cairo_font_options_destroy(fo);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, f.family.c_str());
    pango_font_description_set_weight(d, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in pixels, not points, so the screen resolution setting has no
    // influence.
    pango_font_description_set_absolute_size(d, f.px * PANGO_SCALE);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    if (f.letterSpacing != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        // The attribute covers the whole text by default, and the list takes ownership of it.
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(int(f.letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

double textWidth(cairo_t* cr, const std::string& text, const Font& f) {
    PangoLayout* l = makeLayout(cr, text, f);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(l, &ink, &logical);
    g_object_unref(l);
    // Uses the logical extents, which count advances and spaces and are rounded to whole pixels
    // before narrowing.
    return logical.width * f.narrow;
}

void drawText(cairo_t* cr, const std::string& text, const Font& f, double x, double y, Align align,
              const Rgba& c) {
    PangoLayout* l = makeLayout(cr, text, f);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(l, &ink, &logical);
    double baseline = pango_layout_get_baseline(l) / double(PANGO_SCALE);
    // Capitals are taken as 0.73 of the pixel size. At 20 px that is 14.6, so the baseline lands
    // 7.3 below y and the capitals reach 7.3 above it.
    double capHeight = f.px * 0.73;
    const double width = logical.width * f.narrow;
    double left = align == Align::Left ? x : align == Align::Centre ? x - width / 2.0 : x - width;
    cairo_save(cr);
    setColour(cr, c);
    // The layout was set under the unscaled transformation; narrowed only when drawn, its advances shrink
    // with its glyphs.
    cairo_translate(cr, left, y - baseline + capHeight / 2);
    cairo_scale(cr, f.narrow, 1);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, l);
    cairo_restore(cr);
    g_object_unref(l);
}

double drawParagraph(cairo_t* cr, const std::string& text, const Font& f, double x, double y, double width,
                     const Rgba& c, double lineSpacing) {
    PangoLayout* l = makeLayout(cr, text, f);
    pango_layout_set_width(l, int(width * PANGO_SCALE));
    pango_layout_set_wrap(l, PANGO_WRAP_WORD);
    pango_layout_set_line_spacing(l, float(lineSpacing));
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(l, &ink, &logical);
    cairo_save(cr);
    setColour(cr, c);
    // Here y is the top of the first line, not the middle of the capitals as in drawText.
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, l);
    cairo_restore(cr);
    g_object_unref(l);
    return logical.height;
}

// Three rounds of box blur in both directions come close to a Gaussian. Colour bytes stay as they
// are, and doubles avoid rounding between passes.
void blurAlpha(Image& img, int radius) {
    if (radius <= 0) return;
    std::vector<double> a(size_t(img.w) * size_t(img.h)), tmp(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = img.px[i * 4 + 3];
    auto pass = [&](std::vector<double>& src, std::vector<double>& dst, bool horiz) {
        int n = horiz ? img.w : img.h, m = horiz ? img.h : img.w;
        for (int j = 0; j < m; ++j) {
            double sum = 0;
            auto idx = [&](int i) {
                return horiz ? size_t(j) * img.w + size_t(i) : size_t(i) * img.w + size_t(j);
            };
            // Fills the window for pixel 0. Pixels outside the picture count as zero while the
            // divisor stays 2 * radius + 1, so alpha fades towards the borders.
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < n) ? src[idx(i)] : 0;
            for (int i = 0; i < n; ++i) {
                dst[idx(i)] = sum / (2 * radius + 1);
                // Slides the window by one pixel, which keeps the cost independent of the radius.
                // With radius 1, a row 0 0 90 0 0 becomes 0 30 30 30 0.
                int out = i - radius, in = i + radius + 1;
                if (out >= 0) sum -= src[idx(out)];
                if (in < n) sum += src[idx(in)];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(a, tmp, true);
        pass(tmp, a, false);
    }
    // The running sums can drift slightly below zero, and converting a negative double to uint8_t
    // is undefined, hence the clamp.
    for (size_t i = 0; i < a.size(); ++i)
        img.px[i * 4 + 3] = uint8_t(std::clamp(a[i], 0.0, 255.0));
}

void glow(Canvas& cv, double radius, const Rgba& c, const std::function<void(cairo_t*)>& shape) {
    Canvas layer(cv.w(), cv.h());
    cairo_matrix_t m;
    cairo_get_matrix(cv.cr(), &m);
    // With the same transformation, the shape lands on the same pixels as it would on cv.
    cairo_set_matrix(layer.cr(), &m);
    cairo_set_source_rgba(layer.cr(), 1, 1, 1, 1);
    shape(layer.cr());
    Image img = layer.image();
    // blur only around what was drawn: most glows cover a small part of a large picture
    int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.at(x, y)[3]) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // Nothing was drawn, so the box is still inside out and there is nothing to blur.
    if (x1 < 0) return;
    // Each of the three box passes spreads alpha by r, so 3 * r holds the whole blur. Radius 10
    // gives r = 6 and a margin of 20; below 0.85 r is 0 and the shape stays sharp.
    int r = int(radius / 1.7 + 0.5), margin = 3 * r + 2;
    x0 = std::max(0, x0 - margin);
    y0 = std::max(0, y0 - margin);
    x1 = std::min(img.w - 1, x1 + margin);
    y1 = std::min(img.h - 1, y1 + margin);
    Image part(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = 0; y < part.h; ++y)
        std::memcpy(part.at(0, y), img.at(x0, y0 + y), size_t(part.w) * 4);
    blurAlpha(part, r);
    for (int y = 0; y < part.h; ++y)
        std::memcpy(img.at(x0, y0 + y), part.at(0, y), size_t(part.w) * 4);
    // Colour is set on all pixels, since the blurred alpha alone gives the glow its form. c.a is
    // left for the final paint.
    for (size_t i = 0; i < img.px.size(); i += 4) {
        img.px[i] = uint8_t(c.r * 255);
        img.px[i + 1] = uint8_t(c.g * 255);
        img.px[i + 2] = uint8_t(c.b * 255);
    }
    cairo_surface_t* s = toCairo(img);
    cairo_save(cv.cr());
    // The layer is already in device pixels; keeping cv's transformation would apply it a second
    // time.
    cairo_identity_matrix(cv.cr());
    cairo_set_source_surface(cv.cr(), s, 0, 0);
    cairo_paint_with_alpha(cv.cr(), c.a);
    cairo_restore(cv.cr());
    cairo_surface_destroy(s);
}

void metalPlate(cairo_t* cr, double x, double y, double w, double h, double cut, double lit,
                const Rgba& edge) {
    cairo_save(cr);
    bevelRect(cr, x, y, w, h, cut);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    Rgba top = pal::steelLight.mix(pal::white, 0.15 * lit), mid = pal::steel.mix(edge, 0.12 + 0.2 * lit),
         bot = pal::steelDark;
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, 0.95);
    // The highlight fades within the top 8% of the height, which reads as a lit upper edge.
    cairo_pattern_add_color_stop_rgba(g, 0.08, mid.r, mid.g, mid.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, bot.r, bot.g, bot.b, 0.95);
    cairo_set_source(cr, g);
    // Keeps the path so that the outline below can stroke it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, std::max(1.5, h * 0.04));
    setColour(cr, edge.withAlpha(0.55 + 0.45 * lit));
    cairo_stroke(cr);
    double in = std::max(3.0, h * 0.09);
    // Moving a 45 degree corner inwards by in shortens its cut by about 0.59 * in, so 0.6 keeps
    // the gap nearly even. For h = 60 and cut = 12, in is 5.4 and the inner cut 8.76.
    bevelRect(cr, x + in, y + in, w - 2 * in, h - 2 * in, std::max(1.0, cut - in * 0.6));
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08 + 0.1 * lit);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void glowText(Canvas& cv, const std::string& text, const Font& f, double x, double y, Align a, const Rgba& c,
              double glowRadius, double glowStrength) {
    if (glowStrength > 0)
        glow(cv, glowRadius, c.withAlpha(glowStrength),
             [&](cairo_t* cr) { drawText(cr, text, f, x, y, a, pal::white); });
    // dark outline keeps the letters readable over busy backgrounds
    cairo_t* cr = cv.cr();
    // The eight copies sit one pixel low, at vertical offsets 0 to 2, so the outline also works as
    // a small drop shadow.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy) drawText(cr, text, f, x + dx, y + dy + 1, a, Rgba{0, 0.02, 0.05, 0.55});
    drawText(cr, text, f, x, y, a, c);
}

} // namespace ag
