/*
 * Draws menu parts in layers on the canvas's cairo context: a blurred glow or shadow first, then a
 * gradient body, its rim and the finer details. Later layers cover earlier ones, so the order of
 * calls sets the look. Shapes are rebuilt whenever a stroke or clip has used up the path, and each
 * clip is enclosed in a save and restore so that it can't cut off the next widget.
 */
#include "widgets.h"

namespace ag {

// Only appends a closed shape to the current path; the caller fills, strokes or clips it. An empty
// outline adds nothing.
void pathOf(cairo_t* cr, const Outline& o) {
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < o.size(); ++i)
        i ? cairo_line_to(cr, o[i][0], o[i][1]) : cairo_move_to(cr, o[i][0], o[i][1]);
    cairo_close_path(cr);
}

// The slant is taken from inside the box: with x from 0 to 100 and s = 20, the top runs from 20 to
// 100 and the bottom from 0 to 80. It must stay below the width, or the sides cross.
Outline slanted(const Box& b, double s) {
    return {{b.x0 + s, b.y0}, {b.x1, b.y0}, {b.x1 - s, b.y1}, {b.x0, b.y1}};
}

void plate(Canvas& cv, const Outline& o, Look look) {
    cairo_t* cr = cv.cr();
    // Vertical extent of the outline, needed because the gradient and the sheen are placed in
    // canvas coordinates rather than relative to the shape.
    double top = 1e9, bottom = -1e9;
    for (auto& p : o) {
        top = std::min(top, p[1]);
        bottom = std::max(bottom, p[1]);
    }
    bool lit = look == Look::Lit;
    // The glow goes down before the body so that the plate covers its middle and mainly the halo
    // shows. The callback draws on the context it is given, so it builds its own path.
    if (lit)
        glow(cv, 9, pal::teal.withAlpha(0.9), [&](cairo_t* g) {
            pathOf(g, o);
            cairo_fill(g);
        });
    cairo_save(cr);
    pathOf(cr, o);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
    if (lit) {
        cairo_pattern_add_color_stop_rgba(g, 0, 0.45, 0.95, 1.0, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 0.45, 0.1, 0.6, 0.72, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.03, 0.3, 0.4, 0.95);
    } else {
        cairo_pattern_add_color_stop_rgba(g, 0, 0.2, 0.26, 0.33, 0.92);
        cairo_pattern_add_color_stop_rgba(g, 0.45, 0.09, 0.12, 0.17, 0.92);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.04, 0.05, 0.08, 0.92);
    }
    cairo_set_source(cr, g);
    // Preserving the path lets the rim stroke below reuse it.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so ours can be dropped before the
    // stroke.
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, lit ? 2.0 : 1.5);
    setColour(cr, lit ? pal::tealBright : pal::teal.withAlpha(0.85));
    cairo_stroke(cr);
    // a sheen across the top third
    pathOf(cr, o);
    cairo_clip(cr);
    // Far wider than the plate on purpose: the clip trims it to the outline, so only the height
    // matters, 35 px on a plate 100 px tall.
    cairo_rectangle(cr, -1e4, top, 2e4, (bottom - top) * 0.35);
    cairo_set_source_rgba(cr, 1, 1, 1, lit ? 0.18 : 0.06);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Without a positive slant the plate is a box with its corners cut by 5 px, so the box needs to be
// more than 10 px in each direction. The label is centred on the box in both cases.
void button(Canvas& cv, const Box& b, const std::string& text, Look look, double fontPx, double slant) {
    plate(cv,
          slant > 0 ? slanted(b, slant)
                    : Outline{{b.x0 + 5, b.y0},
                              {b.x1 - 5, b.y0},
                              {b.x1, b.y0 + 5},
                              {b.x1, b.y1 - 5},
                              {b.x1 - 5, b.y1},
                              {b.x0 + 5, b.y1},
                              {b.x0, b.y1 - 5},
                              {b.x0, b.y0 + 5}},
          look);
    Font f{"DejaVu Sans", true, fontPx, fontPx * 0.06};
    bool lit = look == Look::Lit;
    glowText(cv, text, f, b.cx(), b.cy(), Align::Centre, lit ? pal::white : pal::teal.mix(pal::white, 0.25),
             lit ? 6 : 0, lit ? 0.9 : 0);
}

void glassPanel(Canvas& cv, const Box& b, double cut, double opacity) {
    cairo_t* cr = cv.cr();
    // The shadow is shifted 4 px right and 6 px down, as if lit from the upper left, and lies
    // under the body drawn next.
    glow(cv, 14, Rgba{0, 0, 0, 0.7}, [&](cairo_t* g) {
        bevelRect(g, b.x0 + 4, b.y0 + 6, b.w(), b.h(), cut);
        cairo_fill(g);
    });
    cairo_save(cr);
    bevelRect(cr, b.x0, b.y0, b.w(), b.h(), cut);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, b.y0, 0, b.y1);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.07, 0.13, 0.2, opacity);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.02, 0.04, 0.07, opacity);
    // Opacity applies to the body gradient alone; shadow, rims and brackets keep their own alpha.
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 2.5);
    setColour(cr, pal::steelLight);
    cairo_stroke(cr);
    // The inner rim sits 5 px in with a smaller cut, kept at 2 or more so a panel with a small cut
    // still has bevelled inner corners.
    bevelRect(cr, b.x0 + 5, b.y0 + 5, b.w() - 10, b.h() - 10, std::max(2.0, cut - 3));
    cairo_set_line_width(cr, 1);
    setColour(cr, pal::teal.withAlpha(0.6));
    cairo_stroke(cr);
    // scan lines
    bevelRect(cr, b.x0, b.y0, b.w(), b.h(), cut);
    cairo_clip(cr);
    // One-pixel lines every 4 px: a panel 100 px tall gets 25, from 3 to 99. The clip keeps them
    // out of the cut corners.
    for (double y = b.y0 + 3; y < b.y1; y += 4) {
        cairo_rectangle(cr, b.x0, y, b.w(), 1);
        cairo_set_source_rgba(cr, 0.3, 0.8, 1, 0.025);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // corner brackets in teal
    cairo_save(cr);
    cairo_set_line_width(cr, 3);
    setColour(cr, pal::teal);
    // Arm length follows the shorter side: a panel of 400 by 200 gets arms reaching 28 px from the
    // corner.
    double L = std::min(b.w(), b.h()) * 0.14;
    // dx and dy are signs pointing into the panel, so one path serves all four corners. It comes
    // in along the horizontal arm, crosses the corner diagonally at 0.3 of the cut and leaves
    // along the vertical arm.
    auto corner = [&](double x, double y, double dx, double dy) {
        cairo_move_to(cr, x + dx * L, y);
        cairo_line_to(cr, x + dx * cut * 0.3, y);
        cairo_line_to(cr, x, y + dy * cut * 0.3);
        cairo_line_to(cr, x, y + dy * L);
        cairo_stroke(cr);
    };
    double o = 9;
    corner(b.x0 + o, b.y0 + o, 1, 1);
    corner(b.x1 - o, b.y0 + o, -1, 1);
    corner(b.x0 + o, b.y1 - o, 1, -1);
    corner(b.x1 - o, b.y1 - o, -1, -1);
    cairo_restore(cr);
}

// A radius of half the height gives round ends. The body is at most 30% opaque, so the glow
// beneath tints the whole strip.
void rowStrip(Canvas& cv, const Box& b) {
    cairo_t* cr = cv.cr();
    glow(cv, 8, pal::teal.withAlpha(0.6), [&](cairo_t* g) {
        roundedRect(g, b.x0, b.y0, b.w(), b.h(), b.h() / 2);
        cairo_fill(g);
    });
    cairo_save(cr);
    roundedRect(cr, b.x0, b.y0, b.w(), b.h(), b.h() / 2);
    // Runs sideways, unlike the other gradients here: alpha rises from 0.15 at both ends to 0.3 in
    // the middle.
    cairo_pattern_t* g = cairo_pattern_create_linear(b.x0, 0, b.x1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.7, 0.8, 0.15);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0.1, 0.7, 0.8, 0.3);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.7, 0.8, 0.15);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 1.2);
    setColour(cr, pal::tealBright.withAlpha(0.9));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void heading(Canvas& cv, const std::string& text, double cx, double cy, double px) {
    Font f{"DejaVu Sans", true, px, px * 0.12};
    glowText(cv, text, f, cx, cy, Align::Centre, pal::tealBright, 8, 0.8);
}

// Shares the text call with the heading but passes zero for both glow values, which leaves plain
// text. Here x is the anchor that the alignment refers to, not always the centre.
void label(Canvas& cv, const std::string& text, double x, double cy, double px, Align a, Rgba c) {
    Font f{"DejaVu Sans", true, px, px * 0.04};
    glowText(cv, text, f, x, cy, a, c, 0, 0);
}

} // namespace ag
