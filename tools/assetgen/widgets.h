// The menus' widgets, drawn in screen pixels: plates, buttons, tabs, frames and glass panels.
#pragma once

#include "canvas.h"
#include "layout.h"

namespace ag {

enum class Look { Plain, Lit };

struct Box {
    double x0, y0, x1, y1;
    double w() const { return x1 - x0; }
    double h() const { return y1 - y0; }
    double cx() const { return (x0 + x1) / 2; }
    double cy() const { return (y0 + y1) / 2; }
    Box inset(double d) const { return {x0 + d, y0 + d, x1 - d, y1 - d}; }
};
// A box from print-space bounds (x from a to b, y from c to d).
inline Box printBox(double xa, double xb, double ya, double yb) {
    return {printX(xa), printY(std::max(ya, yb)), printX(xb), printY(std::min(ya, yb))};
}

using Outline = std::vector<std::array<double, 2>>;
void pathOf(cairo_t* cr, const Outline& o);
Outline slanted(const Box& b, double slant); // "/" parallelogram

// A plate along any outline, plain (dark steel, teal rim) or lit (teal glow, bright rim).
void plate(Canvas& cv, const Outline& o, Look look);
// A button: plate and centred label.
void button(Canvas& cv, const Box& b, const std::string& label, Look look, double fontPx, double slant = 0);
// Glass panel with a bevelled rim and corner brackets: backgrounds and dialog frames.
void glassPanel(Canvas& cv, const Box& b, double cut, double opacity = 0.82);
// A highlight strip for list rows.
void rowStrip(Canvas& cv, const Box& b);
void heading(Canvas& cv, const std::string& text, double cx, double cy, double px);
void label(Canvas& cv, const std::string& text, double x, double cy, double px, Align a = Align::Left,
           Rgba c = pal::teal);

} // namespace ag
