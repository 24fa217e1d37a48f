// The program's icon for the desktop menus: a cut-corner steel plate over deep space, the rim of the blue
// planet of the main menu at its foot, and a teal delta fighter climbing to the upper right on an amber
// engine flame. The same vector drawing gives the PNGs of every hicolor size and the scalable SVG; the
// small sizes leave out the stars and draw thicker edges so the ship stays readable at 16 px.
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "assets.h"
#include "canvas.h"

namespace ag {

namespace {

constexpr const char* kIconName = "org.novavanguard.NovaVanguard";
constexpr int kPngSizes[] = {16, 24, 32, 48, 64, 128, 256};

void plateShape(cairo_t* cr) {
    bevelRect(cr, 0.03, 0.03, 0.94, 0.94, 0.2);
}

void radial(cairo_t* cr, double x, double y, double r, const Rgba& inner, const Rgba& outer) {
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(g, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(g, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

void drawSpace(cairo_t* cr, double px) {
    plateShape(cr);
    radial(cr, 0.62, 0.3, 0.8, Rgba{0.09, 0.16, 0.3, 1}, pal::steelDark);
    cairo_fill(cr);
    if (px < 40) return;
    // A fixed scatter of stars: the same sky on every run.
    uint32_t seed = 0x5eed1c0u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    for (int i = 0; i < 40; ++i) {
        double x = 0.08 + 0.84 * next(), y = 0.08 + 0.6 * next(), r = (0.6 + 0.9 * next()) / 256;
        cairo_arc(cr, x, y, r * std::max(1.0, 256 / px), 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.8, 0.9, 1, 0.45 + 0.5 * next());
        cairo_fill(cr);
    }
}

void drawPlanet(cairo_t* cr) {
    cairo_save(cr);
    plateShape(cr);
    cairo_clip(cr);
    cairo_arc(cr, 0.98, 1.2, 0.52, 0, 2 * kPi);
    cairo_pattern_t* g = cairo_pattern_create_radial(0.8, 0.78, 0.02, 0.98, 1.2, 0.52);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.62, 0.8, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.55, 0.2, 0.42, 0.75, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.12, 0.3, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// The fighter in its own units: nose toward +x, about 0.8 long.
void shipOutline(cairo_t* cr) {
    cairo_move_to(cr, 0.42, 0);
    cairo_line_to(cr, -0.1, 0.12);
    cairo_line_to(cr, -0.3, 0.32);
    cairo_line_to(cr, -0.22, 0.07);
    cairo_line_to(cr, -0.3, 0);
    cairo_line_to(cr, -0.22, -0.07);
    cairo_line_to(cr, -0.3, -0.32);
    cairo_line_to(cr, -0.1, -0.12);
    cairo_close_path(cr);
}

void drawShip(cairo_t* cr, double px) {
    cairo_save(cr);
    cairo_translate(cr, 0.47, 0.5);
    cairo_rotate(cr, -kPi / 4);
    cairo_scale(cr, 0.88, 0.88);
    // Engine flame behind the tail.
    cairo_save(cr);
    cairo_scale(cr, 1.6, 1);
    radial(cr, -0.2, 0, 0.16, pal::amber.mix(pal::white, 0.35), pal::amber.withAlpha(0));
    cairo_arc(cr, -0.2, 0, 0.16, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
    shipOutline(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -0.3, 0, 0.3);
    cairo_pattern_add_color_stop_rgba(g, 0, pal::tealBright.r, pal::tealBright.g, pal::tealBright.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.5, pal::teal.r, pal::teal.g, pal::teal.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.35, 0.45, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, std::max(0.012, 1.2 / px));
    cairo_set_source_rgba(cr, 0.9, 1, 1, 0.9);
    cairo_stroke(cr);
    // Canopy.
    cairo_save(cr);
    cairo_translate(cr, 0.12, 0);
    cairo_scale(cr, 0.09, 0.032);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    setColour(cr, pal::steelDark.mix(pal::teal, 0.25));
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawRim(cairo_t* cr, double px) {
    plateShape(cr);
    cairo_set_line_width(cr, std::max(0.025, 1.3 / px));
    setColour(cr, pal::teal);
    cairo_stroke(cr);
}

// Draws the icon in a unit square (cr already scaled); px is the size it will be seen at.
void drawIcon(cairo_t* cr, double px) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    drawSpace(cr, px);
    drawPlanet(cr);
    drawShip(cr, px);
    drawRim(cr, px);
}

Image iconPicture(int size) {
    Canvas cv(size, size);
    cairo_scale(cv.cr(), size, size);
    drawIcon(cv.cr(), size);
    return cv.image();
}

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string iconSvg() {
    constexpr double kSize = 256;
    std::string text;
    cairo_surface_t* s = cairo_svg_surface_create_for_stream(appendTo, &text, kSize, kSize);
    cairo_svg_surface_restrict_to_version(s, CAIRO_SVG_VERSION_1_1);
    cairo_svg_surface_set_document_unit(s, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, kSize, kSize);
    drawIcon(cr, kSize);
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    return text;
}

} // namespace

void makeIcons(Assets& a) {
    const std::string base = "icons/hicolor/";
    for (int size : kPngSizes) {
        const std::string dim = std::to_string(size);
        a.png(base + dim + "x" + dim + "/apps/" + kIconName + ".png", iconPicture(size));
    }
    a.out.write(base + "scalable/apps/" + kIconName + ".svg", iconSvg());
}

} // namespace ag
