/*
 * Holds the pixel work behind the generated pictures: 8-bit RGBA with straight (not premultiplied)
 * alpha, moved to and from cairo surfaces, sampled, shrunk and encoded. Drawn pictures enter
 * through fromCairo, which undoes cairo's premultiplication, and toCairo goes the other way. The
 * encoders return the finished bytes in memory, and the PNG and JPEG ones throw when their library
 * reports failure. The DDS encoder builds its mipmaps with the same alpha-weighted shrinking that
 * scaled offers to other callers.
 */
#include "image.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "formats/image.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace ag {

// Rounds to the nearest step, so 0.5 becomes 128. The clamp must come first: 1.2 would give 306,
// which wraps to 50 in a byte.
static uint8_t toByte(double v) {
    return uint8_t(std::lround(clamp01(v) * 255.0));
}

// Pixels outside the image are silently dropped, so callers may draw across the edges.
void Image::set(int x, int y, double r, double g, double b, double a) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = at(x, y);
    p[0] = toByte(r);
    p[1] = toByte(g);
    p[2] = toByte(b);
    p[3] = toByte(a);
}

// Bilinear lookup that repeats the image in both directions; results are 0 to 1. The image must
// not be empty, since w and h are divisors. Channels are blended independently, without the alpha
// weighting scaled uses.
void Image::sample(double u, double v, double out[4]) const {
    // The half pixel puts texel centres at whole numbers. With w = 4, u = 0 gives fx = -0.5: an
    // even blend of columns 3 and 0.
    double fx = u * w - 0.5, fy = v * h - 0.5;
    double x0f = std::floor(fx), y0f = std::floor(fy);
    double tx = fx - x0f, ty = fy - y0f;
    // The remainder of a negative number is negative in C++, so w is added and the remainder taken
    // again: -1 becomes 3 for w = 4.
    int x0 = ((int(x0f) % w) + w) % w, y0 = ((int(y0f) % h) + h) % h;
    int x1 = (x0 + 1) % w, y1 = (y0 + 1) % h;
    for (int c = 0; c < 4; ++c) {
        double a = at(x0, y0)[c], b = at(x1, y0)[c], cc = at(x0, y1)[c], d = at(x1, y1)[c];
        out[c] = lerp(lerp(a, b, tx), lerp(cc, d, tx), ty) / 255.0;
    }
}

Image Image::scaled(int nw, int nh) const {
    Image out(nw, nh);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            // average the source box that maps to this pixel
            int sx0 = x * w / nw, sx1 = std::max(sx0 + 1, (x + 1) * w / nw);
            // Neighbouring boxes meet without gap or overlap: 5 rows into 2 gives 0-1 and 2-4.
            // When enlarging, a box can come out empty; the max keeps one row in it, so n is never
            // 0.
            int sy0 = y * h / nh, sy1 = std::max(sy0 + 1, (y + 1) * h / nh);
            double acc[4] = {0, 0, 0, 0};
            int n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const uint8_t* p = at(sx, sy);
                    double a = p[3];
                    // Weighting by alpha keeps the colour of invisible pixels out: opaque white
                    // beside transparent black averages to white at alpha 128, not to grey.
                    acc[0] += p[0] * a;
                    acc[1] += p[1] * a;
                    acc[2] += p[2] * a;
                    acc[3] += a;
                    ++n;
                }
            uint8_t* q = out.at(x, y);
            for (int c = 0; c < 3; ++c)
                q[c] = acc[3] > 0 ? uint8_t(std::lround(acc[c] / acc[3])) : 0;
            q[3] = uint8_t(std::lround(acc[3] / n));
        }
    return out;
}

// Expects a 32-bit ARGB image surface. Reading each pixel as a whole native word makes the shifts
// right on either byte order.
Image fromCairo(cairo_surface_t* s) {
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v;
            std::memcpy(&v, data + y * stride + x * 4, 4);
            uint32_t a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
            uint8_t* p = img.at(x, y);
            if (a == 0) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            // Undoes the premultiplication with rounding: r = 64 at a = 128 gives 128. The min
            // guards against a channel larger than its alpha.
            p[0] = uint8_t(std::min<uint32_t>(255, (r * 255 + a / 2) / a));
            p[1] = uint8_t(std::min<uint32_t>(255, (g * 255 + a / 2) / a));
            p[2] = uint8_t(std::min<uint32_t>(255, (b * 255 + a / 2) / a));
            p[3] = uint8_t(a);
        }
    return img;
}

// The caller owns the returned surface and must destroy it. Colour under alpha 0 is lost, because
// it is multiplied to 0.
cairo_surface_t* toCairo(const Image& img) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.w, img.h);
    int stride = cairo_image_surface_get_stride(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint8_t* p = img.at(x, y);
            uint32_t a = p[3];
            uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
            uint32_t v = (a << 24) | (r << 16) | (g << 8) | b;
            std::memcpy(data + y * stride + x * 4, &v, 4);
        }
    // Cairo must be told that the pixels were written behind its back, or it may use stale
    // contents.
    cairo_surface_mark_dirty(s);
    return s;
}

static void pngWrite(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}
static void pngFlush(png_structp) {}

Bytes encodePng(const Image& img) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, where they turn into an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG encoding failed");
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    // Fixed settings keep the bytes the same on every run: no time chunk, one filter, one level.
    png_set_compression_level(png, 6);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    // A picture without transparency is stored as RGB, so one pixel with alpha below 255 changes
    // the file's colour type.
    bool opaque = true;
    for (size_t i = 3; i < img.px.size(); i += 4)
        if (img.px[i] != 255) {
            opaque = false;
            break;
        }
    png_set_IHDR(png, info, uint32_t(img.w), uint32_t(img.h), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(img.w) * 4);
    for (int y = 0; y < img.h; ++y) {
        const uint8_t* src = img.at(0, y);
        if (opaque) {
            for (int x = 0; x < img.w; ++x)
                std::memcpy(&row[size_t(x) * 3], src + x * 4, 3);
        } else {
            std::memcpy(row.data(), src, size_t(img.w) * 4);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Called repeatedly with successive pieces of the file, so it appends.
static void stbSink(void* ctx, void* data, int size) {
    auto* out = static_cast<Bytes*>(ctx);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// Alpha is simply dropped, so transparent pixels show whatever colour they hold.
Bytes encodeJpeg(const Image& img, int quality) {
    std::vector<uint8_t> rgb(size_t(img.w) * size_t(img.h) * 3);
    for (size_t i = 0, n = size_t(img.w) * size_t(img.h); i < n; ++i)
        std::memcpy(&rgb[i * 3], &img.px[i * 4], 3);
    Bytes out;
    if (!stbi_write_jpg_to_func(stbSink, &out, img.w, img.h, 3, rgb.data(), quality))
        throw std::runtime_error("JPEG encoding failed");
    return out;
}

Bytes encodeDds(const Image& img) {
    // Counts halvings of the longer side down to 1: 64 gives 7 levels, 100 also 7 (100, 50, 25,
    // 12, 6, 3, 1).
    int levels = 1;
    for (int s = std::max(img.w, img.h); s > 1; s /= 2)
        ++levels;
    eng::TextureData texture;
    texture.width = img.w;
    texture.height = img.h;
    Image level = img;
    for (int l = 0; l < levels; ++l) {
        texture.mips.push_back(level.px);
        // Each level is shrunk from the one before; the max holds the shorter side at 1 while the
        // longer one goes on halving.
        level = level.scaled(std::max(1, level.w / 2), std::max(1, level.h / 2));
    }
    return eng::writeDds(texture);
}

} // namespace ag
