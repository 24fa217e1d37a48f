// In-game pictures: the pause and game-over overlays, the HUD panel and its icons, and the particle.
#include "layout.h"
#include "widgets.h"

namespace ag {

namespace {

// The band spans y = 230 to 370, so it is centred on y = 300. Its stops at 0.25 and 0.75 fall at y
// = 265 and 335: full strength lies between them, and the outer 35 pixels on either side fade to
// nothing, which leaves no hard edge over the game.
Image overlay(const std::string& title, const std::string& line, const Rgba& colour) {
    return paintAt(
        printPlace(0, 0, 20, 15),
        [&](Canvas& cv, cairo_t* cr) {
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 230, 0, 370);
            cairo_pattern_add_color_stop_rgba(g, 0, 0, 0.02, 0.05, 0);
            cairo_pattern_add_color_stop_rgba(g, 0.25, 0, 0.02, 0.05, 0.7);
            cairo_pattern_add_color_stop_rgba(g, 0.75, 0, 0.02, 0.05, 0.7);
            cairo_pattern_add_color_stop_rgba(g, 1, 0, 0.02, 0.05, 0);
            cairo_rectangle(cr, 0, 230, 800, 140);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            // The two rules sit just outside the band's full-strength part, framing the title and
            // the line below it.
            for (double y : {262.0, 338.0}) {
                cairo_rectangle(cr, 150, y, 500, 2);
                setColour(cr, colour.withAlpha(0.7));
                cairo_fill(cr);
            }
            Font big{"DejaVu Sans", true, 52, 10};
            glowText(cv, title, big, 400, 296, Align::Centre, colour.mix(pal::white, 0.35), 16, 1);
            Font small{"DejaVu Sans", true, 13, 4};
            glowText(cv, line, small, 400, 326, Align::Centre, pal::white.mix(colour, 0.3), 0, 0);
        },
        1.0);
}

// A small icon painted at `res` times its on-screen size for crisp edges.
Image icon(const Place& pl, const std::function<void(Canvas&, cairo_t*, double cx, double cy, double s)>& f) {
    // Drawing uses the place's own screen coordinates, so f works around pl.cx and pl.cy, not
    // around 0. The size s is the shorter side; a shape that reaches further than s / 2 from the
    // centre relies on the place being longer in that direction.
    return paintAt(
        pl, [&](Canvas& cv, cairo_t* cr) { f(cv, cr, pl.cx, pl.cy, std::min(pl.w, pl.h)); }, 3.0);
}

// The frame stands 2 pixels outside the place on each side. The fill keeps the path so that the
// same outline can be stroked after it.
void slot(cairo_t* cr, const Place& p) {
    roundedRect(cr, p.cx - p.w / 2 - 2, p.cy - p.h / 2 - 2, p.w + 4, p.h + 4, 5);
    cairo_set_source_rgba(cr, 0, 0.03, 0.06, 0.6);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    setColour(cr, pal::amber.withAlpha(0.45));
    cairo_stroke(cr);
}

} // namespace

void makeGamePictures(Assets& a) {
    // The key names are painted into the picture, so a change of keys means editing this text and
    // generating the picture again.
    a.png("data/Pause.png", overlay("PAUSED", "PRESS P TO CONTINUE  -  ESCAPE TO LEAVE", pal::teal));
    a.png("data/Game Over.png", overlay("GAME OVER", "YOUR FLEET IS LOST", Rgba{0.95, 0.3, 0.15, 1}));

    // Each of the five bonus places serves twice, for the slot on the panel and for the icon's own
    // picture. Editing a place here moves both together; copying its numbers elsewhere would let
    // frame and icon drift apart.
    const Place shield = gamePlace(16, 84.8, -20, 0.745, 1.2665),
                manyo = gamePlace(15.7, 87.5, -20, 0.540125, 1.316167),
                up1 = gamePlace(14.2, 84.8, -20, 1.359625, 1.291333),
                up2 = gamePlace(12.3, 84.8, -20, 1.061625, 1.241667),
                up3 = gamePlace(10.5, 84.25, -20, 1.2665, 0.620833),
                base = gamePlace(14.95, 96.65, -20, 0.9685, 8.145333),
                marker = gamePlace(14.6, 101.7, -20, 0.6705, 0.9685),
                panel = gamePlace(9.8, 96.7, -20, 7.45, 14.9);

    // The panel: frames for the score, the ships left and the level where the game prints them, and slots
    // for the bonus icons at the bottom left.
    Image panelImg = paintAt(panel, [&](Canvas& cv, cairo_t* cr) {
        // The four numbers are left, top, right and bottom: {8, 12, 96, 40} is a frame 88 wide and
        // 28 high.
        auto box = [&](Box b) { glassPanel(cv, b, 6, 0.7); };
        box({8, 12, 96, 40});
        box({8, 58, 96, 88});
        box({8, 104, 96, 138});
        // The labels' capitals stand 12 pixels tall here (about 10 at 640 x 480), narrowed to fit: SCORE
        // between the score's frame and the lives', LEVEL right of the level's number.
        Font f{"DejaVu Sans", true, 16, 1, 0.7};
        // x = 52 is the middle of the frames, (8 + 96) / 2, and y = 49 the middle of the gap
        // between the first frame's foot at 40 and the second's top at 58.
        drawText(cr, "SCORE", f, 52, 49, Align::Centre, pal::amber);
        // y = 121 is the middle of the third frame, (104 + 138) / 2. The text is aligned by its
        // right end, so a wider label would grow toward the number.
        drawText(cr, "LEVEL", Font{"DejaVu Sans", true, 16, 0.5, 0.62}, 85, 121, Align::Right, pal::amber);
        // a small ship before the lives count
        cairo_move_to(cr, 40, 72);
        // The nose is at x = 40, and the point at x = 24 between the two tail corners cuts the
        // notch in the stern.
        cairo_line_to(cr, 20, 66);
        cairo_line_to(cr, 24, 72);
        cairo_line_to(cr, 20, 78);
        cairo_close_path(cr);
        setColour(cr, pal::amber);
        cairo_fill(cr);
        // A faint backing for the bonus slots, painted first so that they lie on top of it.
        cairo_rectangle(cr, 2, 492, 184, 106);
        cairo_set_source_rgba(cr, 0, 0.02, 0.05, 0.35);
        cairo_fill(cr);
        for (const Place& p : {shield, manyo, up1, up2, up3})
            slot(cr, p);
    });
    a.png("data/Game panels.png", panelImg);

    a.png("data/LPBBase.png", paintAt(
                                  base,
                                  [&](Canvas& cv, cairo_t* cr) {
                                      // These are fixed screen coordinates, not derived from base.
                                      // If base moves, x, y0 and y1 must move with it or the bar
                                      // leaves its picture.
                                      double x = 10, y0 = 160, y1 = 445;
                                      glassPanel(cv, {x - 7, y0 - 22, x + 7, y1 + 14}, 4, 0.7);
                                      for (int k = 0; k <= 10; ++k) {
                                          // Ticks climb from y1 = 445 to y0 = 160 in steps of
                                          // 28.5, so k = 5 lands at 302.5. Those at k = 0, 5 and
                                          // 10 are 12 wide, the others 6; subtracting 0.75 centres
                                          // the 1.5 thickness on the mark.
                                          double y = y1 - (y1 - y0) * k / 10;
                                          cairo_rectangle(cr, x - (k % 5 ? 3 : 6), y - 0.75, k % 5 ? 6 : 12,
                                                          1.5);
                                          setColour(cr, pal::amber.withAlpha(0.8));
                                          cairo_fill(cr);
                                      }
                                      for (int k = 0; k < 4; ++k) // chequered finish flag at the top
                                          for (int j = 0; j < 2; ++j) {
                                              // Four by two squares of 3 pixels cover x = 4 to 16
                                              // and y = 142 to 148, inside the glass panel that
                                              // starts at y = 138 and clear of the top tick.
                                              cairo_rectangle(cr, x - 6 + k * 3, y0 - 18 + j * 3, 3, 3);
                                              (k + j) % 2 ? cairo_set_source_rgb(cr, 1, 1, 1)
                                                          : cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
                                              cairo_fill(cr);
                                          }
                                  },
                                  3.0));
    a.png("data/LPBShip.png", icon(marker, [&](Canvas& cv, cairo_t* cr, double cx, double cy, double s) {
              // The shape takes its context as a parameter and sets no colour, because glow draws
              // it too, on the context it passes. The nose reaches 0.7 s above the centre, beyond
              // the 0.5 s of a square place, so the marker must stay taller than wide.
              auto ship = [&](cairo_t* c) {
                  cairo_move_to(c, cx, cy - s * 0.7);
                  cairo_line_to(c, cx + s * 0.42, cy + s * 0.5);
                  cairo_line_to(c, cx, cy + s * 0.25);
                  cairo_line_to(c, cx - s * 0.42, cy + s * 0.5);
                  cairo_close_path(c);
                  cairo_fill(c);
              };
              glow(cv, 3, pal::teal, ship);
              setColour(cr, pal::white);
              ship(cr);
          }));
    a.png("data/Shild.png", icon(shield, [&](Canvas& cv, cairo_t* cr, double cx, double cy, double s) {
              // Only builds the outline, unlike ship and bolt: the glow needs a plain fill and the
              // body a gradient, so each caller fills it itself.
              auto path = [&](cairo_t* c) {
                  double w = s * 0.45, h = s * 0.75;
                  cairo_move_to(c, cx, cy - h);
                  cairo_curve_to(c, cx + w * 0.5, cy - h * 0.8, cx + w, cy - h * 0.75, cx + w, cy - h * 0.75);
                  cairo_curve_to(c, cx + w, cy + h * 0.1, cx + w * 0.5, cy + h * 0.7, cx, cy + h);
                  cairo_curve_to(c, cx - w * 0.5, cy + h * 0.7, cx - w, cy + h * 0.1, cx - w, cy - h * 0.75);
                  cairo_curve_to(c, cx - w, cy - h * 0.75, cx - w * 0.5, cy - h * 0.8, cx, cy - h);
                  cairo_close_path(c);
              };
              glow(cv, 3, Rgba{0.3, 0.6, 1, 1}, [&](cairo_t* g) {
                  path(g);
                  cairo_fill(g);
              });
              path(cr);
              // The gradient runs from cy - s to cy + s while the shield spans only 0.75 s each
              // way, so it shows the part from 0.125 to 0.875 and never quite reaches either end
              // colour.
              cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - s, 0, cy + s);
              cairo_pattern_add_color_stop_rgb(g, 0, 0.6, 0.85, 1);
              cairo_pattern_add_color_stop_rgb(g, 1, 0.05, 0.2, 0.7);
              cairo_set_source(cr, g);
              cairo_fill(cr);
              cairo_pattern_destroy(g);
          }));
    a.png("data/Manyo.png", icon(manyo, [&](Canvas& cv, cairo_t* cr, double cx, double cy, double s) {
              // The points are fractions of k = 0.9 s. The tips at -1.1 and 1.1 make the bolt 1.98
              // s high, which needs a place about twice as tall as wide.
              auto bolt = [&](cairo_t* c) {
                  double k = s * 0.9;
                  const double pts[][2] = {{0.15, -1.1},  {-0.45, 0.1},  {-0.05, 0.1}, {-0.2, 1.1},
                                           {0.45, -0.15}, {0.05, -0.15}, {0.35, -1.1}};
                  cairo_move_to(c, cx + pts[0][0] * k, cy + pts[0][1] * k);
                  // The loop visits the first point again; that adds an edge of no length and
                  // leaves the fill unchanged.
                  for (auto& q : pts)
                      cairo_line_to(c, cx + q[0] * k, cy + q[1] * k);
                  cairo_close_path(c);
                  cairo_fill(c);
              };
              glow(cv, 3, Rgba{1, 0.8, 0.1, 1}, bolt);
              cairo_set_source_rgb(cr, 1, 0.92, 0.3);
              bolt(cr);
          }));
    // Gun upgrade icons: metal pods with their barrels toward the right, the way the ship flies.
    auto gun = [&](const Place& pl, int barrels, bool wide) {
        // With wide set, pods are measured from the place's width and height separately, so they
        // fill a place that is broader than tall; otherwise everything follows the shorter side.
        // podH is half a pod's height.
        return icon(pl, [&, barrels, wide](Canvas& cv, cairo_t* cr, double cx, double cy, double s) {
            double podW = wide ? pl.w * 0.5 : s * 0.5, podH = wide ? pl.h * 0.3 : s * 0.2;
            double gap = wide ? pl.h * 0.42 : s * 0.3;
            // With fill false the pod keeps the current source, as the glow needs; with fill true
            // it sets its own metal colours. The barrel starts at 0.3 podW, inside the body's end
            // at 0.35 podW, so no gap shows at the joint.
            auto pod = [&](cairo_t* c, double y, bool fill) {
                roundedRect(c, cx - podW * 0.75, y - podH, podW * 1.1, podH * 2, podH * 0.9);
                if (fill) {
                    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - podH, 0, y + podH);
                    cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.8, 0.55);
                    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.75, 0.5, 0.2);
                    cairo_pattern_add_color_stop_rgb(g, 1, 0.35, 0.22, 0.08);
                    cairo_set_source(c, g);
                    cairo_fill(c);
                    cairo_pattern_destroy(g);
                } else {
                    cairo_fill(c);
                }
                cairo_rectangle(c, cx + podW * 0.3, y - podH * 0.22, podW * 0.55, podH * 0.44);
                if (fill) cairo_set_source_rgb(c, 0.55, 0.58, 0.62);
                cairo_fill(c);
            };
            glow(cv, 3, pal::amber, [&](cairo_t* g) {
                for (int b = 0; b < barrels; ++b)
                    pod(g, cy + (b - (barrels - 1) / 2.0) * gap, false);
            });
            for (int b = 0; b < barrels; ++b) {
                // Centres the row on cy: one barrel gets offset 0, two get -0.5 and 0.5 gaps. Pods
                // are taller than the gap (0.4 s against 0.3 s for the narrow kind), so the lower
                // one is painted over the upper.
                double y = cy + (b - (barrels - 1) / 2.0) * gap;
                pod(cr, y, true);
                cairo_arc(cr, cx + podW * 0.88, y, podH * 0.35, 0, 2 * kPi); // muzzle light
                cairo_set_source_rgb(cr, 1, 0.95, 0.6);
                cairo_fill(cr);
            }
        });
    };
    a.png("data/Upgrade1.png", gun(up1, 1, false));
    a.png("data/Upgrade2.png", gun(up2, 2, false));
    a.png("data/Upgrade3.png", gun(up3, 2, true));

    // the particle: a soft round white dot, alpha falling off smoothly to the rim
    Image dot(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Adding 0.5 measures from the pixel's centre, so the dot is symmetric about (32, 32);
            // d is 1 at the rim.
            double d = std::hypot(x + 0.5 - 32, y + 0.5 - 32) / 32;
            // The test for d >= 1 also keeps pow from a negative base, which would give NaN in the
            // corners. Halfway out, d = 0.5 gives 0.75 to the power 2.2, about 0.53.
            double al = d >= 1 ? 0 : std::pow(1 - d * d, 2.2);
            // The colour stays white even at alpha 0, so filtering at full size finds no dark
            // texels to mix in at the rim.
            dot.set(x, y, 1, 1, 1, al);
        }
    a.out.write("data/particle_clot.dds", encodeDds(dot));
    a.picture("data/particle_clot.dds", dot);
}

} // namespace ag
