/*
 * Checks the pixel buffer, packs it to three bytes a pixel, and hands libpng a table of row
 * pointers. The file is opened only after the size check, so rejected input leaves an existing
 * file untouched.
 */
#include "png_write.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace eng::gl {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; everything with a destructor lives outside this function.
bool writeRows(std::FILE* file, int width, int height, png_bytepp rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // An error in any libpng call below returns here with a nonzero value, so this one branch
    // frees both structs.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) return false;
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = rgba[i * 4 + c];
    // These pointers refer into rgb, which must neither be resized nor destroyed before writeRows
    // returns.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = rgb.data() + size_t(y) * width * 3;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    const bool ok = writeRows(file.get(), width, height, rows.data());
    // Releasing first prevents a second close by FileCloser. Closing comes before testing ok, so
    // it happens after a failed write too, and a failed final flush also yields false.
    return std::fclose(file.release()) == 0 && ok;
}

} // namespace eng::gl
