// 2D drawing on cairo surfaces: text through pango with the DejaVu faces, glows, the menu's panel and
// button styles. Colours are 0..1 RGBA.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

#include "image.h"

namespace ag {

struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
    Rgba withAlpha(double na) const { return {r, g, b, na}; }
    Rgba scaled(double k) const { return {r * k, g * k, b * k, a}; }
    Rgba mix(const Rgba& o, double t) const {
        return {lerp(r, o.r, t), lerp(g, o.g, t), lerp(b, o.b, t), lerp(a, o.a, t)};
    }
};

// The palette the menus and the HUD share.
namespace pal {
constexpr Rgba teal{24 / 255.0, 181 / 255.0, 202 / 255.0, 1};
constexpr Rgba tealBright{0.55, 0.95, 1.0, 1};
constexpr Rgba amber{217 / 255.0, 141 / 255.0, 57 / 255.0, 1};
constexpr Rgba steelDark{0.055, 0.075, 0.11, 1};
constexpr Rgba steel{0.16, 0.2, 0.27, 1};
constexpr Rgba steelLight{0.36, 0.43, 0.52, 1};
constexpr Rgba white{1, 1, 1, 1};
} // namespace pal

class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return cr_; }
    int w() const { return w_; }
    int h() const { return h_; }
    Image image() const;
    cairo_surface_t* surface() const { return surf_; }

private:
    int w_, h_;
    cairo_surface_t* surf_;
    cairo_t* cr_;
};

enum class Align { Left, Centre, Right };

void setColour(cairo_t* cr, const Rgba& c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A polygon with cut corners, the menus' shape.
void bevelRect(cairo_t* cr, double x, double y, double w, double h, double cut);

// Text with a pango font description ("DejaVu Sans Bold 20px" style: family, weight, pixel size).
// (x, y) is the anchor: horizontal by align, vertically the centre of the ink of capitals.
struct Font {
    std::string family = "DejaVu Sans";
    bool bold = true;
    double px = 20;
    double letterSpacing = 0; // pixels
    double narrow = 1;        // horizontal scale of the glyphs (and their advances), a condensed face
};
void drawText(cairo_t* cr, const std::string& text, const Font& f, double x, double y, Align align,
              const Rgba& c);
double textWidth(cairo_t* cr, const std::string& text, const Font& f);
// Draws wrapped text into a column; returns the height used.
double drawParagraph(cairo_t* cr, const std::string& text, const Font& f, double x, double y, double width,
                     const Rgba& c, double lineSpacing = 1.15);

// Soft glow: whatever `shape` draws (in white) is blurred by `radius` pixels and painted in `c`.
void glow(Canvas& cv, double radius, const Rgba& c, const std::function<void(cairo_t*)>& shape);
void blurAlpha(Image& img, int radius);

// Metal plate with bevel, inner gradient and teal edge lights; `lit` brightens it for highlights.
void metalPlate(cairo_t* cr, double x, double y, double w, double h, double cut, double lit,
                const Rgba& edge);
// Glowing text label (menu items, buttons).
void glowText(Canvas& cv, const std::string& text, const Font& f, double x, double y, Align a, const Rgba& c,
              double glowRadius, double glowStrength);

} // namespace ag
