/*
 * Paints textures by evaluating a colour function at each texel, with noise for wear and simple
 * arithmetic on u and v for the patterns. The hull is the exception: its noise base is handed to
 * cairo, which draws stripes, seams and rivets over it before it is turned back into an image. The
 * same arguments give the same noise, since all variation comes from the seed.
 */
#include "textures.h"

namespace ag {

Image shade(int w, int h, const std::function<Rgba(double, double)>& f) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampling at texel centres keeps u and v strictly between 0 and 1: a width of 256
            // starts at about 0.002. Row 0 has the smallest v, so v grows downward.
            Rgba c = f((x + 0.5) / w, (y + 0.5) / h);
            img.set(x, y, c.r, c.g, c.b, c.a);
        }
    return img;
}

Image hullTexture(int w, int h, const Rgba& base, const Rgba& accent, uint32_t seed) {
    Image noise = shade(w, h, [&](double u, double v) {
        // The factors on u and v are repeated as the noise periods; change both together or the
        // pattern stops meeting itself at the edges.
        double n = fbm(u * 8, v * 8, 8, 8, seed, 4);
        double streak = fbm(u * 32, v * 2, 32, 2, seed + 7, 3);
        // Grime only scales the base colour: with both noises at 0.5 the factor is 0.82 + 0.11 -
        // 0.04 = 0.89.
        double k = 0.82 + 0.22 * n - 0.08 * streak;
        return Rgba{base.r * k, base.g * k, base.b * k, 1};
    });
    cairo_surface_t* s = toCairo(noise);
    cairo_t* cr = cairo_create(s);
    // The seam gaps take the first 36 draws and the hatches follow, so an extra draw in between
    // moves every hatch for a given seed.
    Rng rng(seed);
    // accent stripe across the middle and a thin pin line
    setColour(cr, accent);
    cairo_rectangle(cr, 0, h * 0.44, w, h * 0.12);
    cairo_fill(cr);
    setColour(cr, accent.mix(pal::white, 0.4).withAlpha(0.8));
    cairo_rectangle(cr, 0, h * 0.6, w, h * 0.015);
    cairo_fill(cr);
    // panel seams: a grid with random subdivisions
    cairo_set_line_width(cr, 1.2);
    int cols = 6, rows = 5;
    // Seams are drawn at both 0 and w. Each loses half its width to the image edge, and the halves
    // join when the texture repeats sideways.
    for (int i = 0; i <= cols; ++i) {
        double x = i * double(w) / cols;
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, h);
        cairo_stroke(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        // An offset of one line width puts the light line directly beside the dark one, which
        // makes the seam look engraved.
        cairo_move_to(cr, x + 1.2, 0);
        cairo_line_to(cr, x + 1.2, h);
        cairo_stroke(cr);
    }
    for (int j = 0; j <= rows; ++j) {
        double y = j * double(h) / rows;
        for (int i = 0; i < cols; ++i) {
            // A skipped piece leaves the panels above and below joined, which breaks up the
            // regular grid.
            if (rng.below(4) == 0) continue;
            double x0 = i * double(w) / cols, x1 = (i + 1) * double(w) / cols;
            cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
            cairo_move_to(cr, x0, y);
            cairo_line_to(cr, x1, y);
            cairo_stroke(cr);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
            cairo_move_to(cr, x0, y + 1.2);
            cairo_line_to(cr, x1, y + 1.2);
            cairo_stroke(cr);
        }
    }
    // rivets along the seams and a few hatches
    for (int i = 0; i <= cols; ++i)
        for (int k = 0; k < 12; ++k) {
            double x = i * double(w) / cols + 4, y = (k + 0.5) * h / 12.0;
            cairo_arc(cr, x, y, 1.1, 0, 2 * kPi);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
            cairo_fill(cr);
        }
    for (int k = 0; k < 5; ++k) {
        // The largest start plus the largest size is 0.94 of the width and 0.9 of the height, so a
        // hatch stays inside the picture.
        double x = rng.range(0.05, 0.8) * w, y = rng.range(0.05, 0.8) * h, ww = rng.range(0.06, 0.14) * w,
               hh = rng.range(0.05, 0.1) * h;
        roundedRect(cr, x, y, ww, hh, 2);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    // The pixels must be read before the surface is destroyed; the context drawing on it has
    // already been released.
    Image out = fromCairo(s);
    cairo_surface_destroy(s);
    return out;
}

Image glassTexture(int w, int h, const Rgba& tint) {
    return shade(w, h, [&](double u, double v) {
        // A soft highlight centred at v = 0.3 that falls to about 37% one seventh of the height
        // away. The sine brightens its middle and is equal at both sides.
        double hl = std::exp(-std::pow((v - 0.3) * 7, 2)) * (0.6 + 0.4 * std::sin(u * kPi));
        double k = 0.35 + 0.5 * (1 - v);
        return Rgba{tint.r * k + hl, tint.g * k + hl, tint.b * k + hl, 1};
    });
}

Image glowTexture(int w, int h, const Rgba& inner, const Rgba& outer) {
    return shade(w, h, [&](double u, double v) {
        // Distance is 1 at the middle of each edge and about 1.41 in the corners, so the outer
        // colour is reached before the corners.
        double d = std::hypot(u - 0.5, v - 0.5) * 2;
        double t = smoothstep(0.0, 1.0, d);
        Rgba c = inner.mix(outer, t);
        return Rgba{c.r, c.g, c.b, 1};
    });
}

Image hazardTexture(int w, int h, const Rgba& base, uint32_t seed) {
    return shade(w, h, [&](double u, double v) {
        double n = fbm(u * 6, v * 6, 6, 6, seed, 4);
        double k = 0.7 + 0.35 * n;
        Rgba c = base.scaled(k);
        // plate grid
        double gu = std::fmod(u * 4, 1.0), gv = std::fmod(v * 4, 1.0);
        // Widths are fractions of a plate, a quarter of the texture: at 256 texels a plate is 64
        // wide and its groove just over one.
        if (gu < 0.02 || gv < 0.02) c = c.scaled(0.45);
        if ((gu > 0.02 && gu < 0.035) || (gv > 0.02 && gv < 0.035)) c = c.mix(pal::white, 0.15);
        // warning band at the top and bottom
        if (v < 0.1 || v > 0.9) {
            // The sum grows by 12 across the width, six whole stripe pairs, so the diagonals line
            // up where the texture repeats.
            bool stripe = std::fmod((u * 12 + v * 12), 2.0) < 1.0;
            c = stripe ? Rgba{0.95 * k, 0.72 * k, 0.1, 1} : Rgba{0.08, 0.08, 0.08, 1};
        }
        // bolts
        double bu = std::fmod(u * 8 + 0.5, 1.0) - 0.5, bv = std::fmod(v * 8 + 0.5, 1.0) - 0.5;
        // The offsets run from -0.5 to 0.5 around each eighth of the texture. The radius is about
        // 0.077 of a cell, or 2.5 texels at 256, and the warning bands stay free of bolts.
        if (bu * bu + bv * bv < 0.006 && v > 0.1 && v < 0.9) c = c.mix(pal::white, 0.35);
        c.a = 1;
        return c;
    });
}

Image rockTexture(int w, int h, const Rgba& a, const Rgba& b, uint32_t seed) {
    return shade(w, h, [&](double u, double v) {
        double n = fbm(u * 6, v * 6, 6, 6, seed, 6);
        // Distance of the noise from its middle value; the thin contour where it is nearly zero
        // becomes the cracks.
        double cr = std::abs(fbm(u * 10, v * 10, 10, 10, seed + 3, 3) - 0.5);
        double grain = periodicNoise(u * 128, v * 128, 128, 128, seed + 5);
        Rgba c = a.mix(b, smoothstep(0.3, 0.75, n)).scaled(0.85 + 0.3 * grain);
        if (cr < 0.015) c = c.scaled(0.5);
        // pits: dark rims around pale hollows
        double pit = fbm(u * 12, v * 12, 12, 12, seed + 9, 2);
        // Darkest right at the threshold, 0.7, then lighter inward: a pit value of 0.78 gives
        // 0.76. A crack crossing a pit is darkened twice.
        if (pit > 0.68) c = c.scaled(0.7 + 0.6 * (pit - 0.68));
        c.a = 1;
        return c;
    });
}

} // namespace ag
