// Pictures in memory (straight-alpha RGBA, rows top first) and their encoders: PNG through libpng with
// fixed settings, JPEG through stb, DDS (A8R8G8B8 with a full mip chain).
#pragma once

#include <cairo.h>

#include "common.h"

namespace ag {

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px; // RGBA

    Image() = default;
    Image(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height) * 4, 0) {}
    uint8_t* at(int x, int y) { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
    const uint8_t* at(int x, int y) const { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
    void set(int x, int y, double r, double g, double b, double a = 1.0);
    // Bilinear sample with wrap-around, u and v in [0,1) across the picture; returns 0..1 RGBA.
    void sample(double u, double v, double out[4]) const;
    Image scaled(int nw, int nh) const; // box/bilinear resample
};

Image fromCairo(cairo_surface_t* s);        // un-premultiplies
cairo_surface_t* toCairo(const Image& img); // premultiplies; caller destroys

Bytes encodePng(const Image& img);
Bytes encodeJpeg(const Image& img, int quality);
Bytes encodeDds(const Image& img); // A8R8G8B8, mips down to 1x1

} // namespace ag
