// Helpers shared by the picture tests: a temporary folder, screenshots read back as pixels, matrices
// and hand-made frames.
#pragma once

#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/devices/device.h"

namespace render_test {

// Pictures go from a render device into a PNG file and come back as an Image, whose pixels are
// read as Rgb and compared with a tolerance. The other helpers build the input for such pictures:
// matrices, a quad, a texture and overlay quads. A picture that can't be saved or decoded comes
// back as an empty Image, so width has to be checked before a pixel is read.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// True when every channel is within tolerance of the expected value.
inline bool near(const Rgb& a, const Rgb& b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// EXPECT_PRED2 passes exactly two arguments, so this wrapper fixes the tolerance at the default of
// near, 6 per channel.
inline bool sameColour(const Rgb& actual, const Rgb& expected) {
    return near(actual, expected);
}

#define EXPECT_RGB(actual, expected) EXPECT_PRED2(render_test::sameColour, actual, expected)

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // top row first
    // No bounds check: x and y must lie inside the picture. In a picture 4 wide, (1, 2) starts at
    // byte (2 * 4 + 1) * 3 = 27.
    Rgb at(int x, int y) const {
        const size_t i = (size_t(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline Image readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Image out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // Stride 0 means tightly packed rows, which Image::at relies on. On failure a fresh Image is
    // returned, because out already holds a resized buffer.
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return {};
    out.width = int(image.width);
    out.height = int(image.height);
    return out;
}

// A folder of its own for each test, removed afterwards.
class TempDir {
public:
    TempDir() {
        // Null outside a running test, so a TempDir can't be a global. The process id keeps
        // parallel runs apart, but two objects within one test share a folder, and the first
        // destroyed removes it.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        path_ =
            std::filesystem::temp_directory_path() / ("nv_render_" + std::string(info->test_suite_name()) +
                                                      "_" + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code, a failed removal doesn't throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline Image shoot(eng::RenderDevice& device, const TempDir& dir, const std::string& name = "shot.png") {
    const std::string path = dir.file(name);
    // Stopping here keeps an older file of the same name from being read as the new picture.
    if (!device.screenshot(path)) return {};
    return readPng(path);
}

// Column-major helpers for hand-made frames.
inline eng::Mat4 translation(float x, float y, float z) {
    eng::Mat4 m;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

inline eng::Mat4 scaling(float x, float y, float z) {
    eng::Mat4 m;
    m.m[0] = x;
    m.m[5] = y;
    m.m[10] = z;
    return m;
}

// A unit quad from -0.5 to 0.5 in x and y at z 0, facing -z, texture (0, 0) at its top-left corner.
inline eng::GeometryData unitQuad() {
    eng::GeometryData g;
    g.vertices = {-0.5f, 0.5f,  0, 0, 0, -1, 0, 0, 0.5f,  0.5f,  0, 0, 0, -1, 1, 0,
                  0.5f,  -0.5f, 0, 0, 0, -1, 1, 1, -0.5f, -0.5f, 0, 0, 0, -1, 0, 1};
    g.indices = {0, 1, 2, 0, 2, 3};
    return g;
}

// An RGBA8 texture of four solid quadrants: top-left, top-right, bottom-left, bottom-right.
inline eng::TextureData quadrantTexture(const Rgb (&colours)[4], int side = 8) {
    eng::TextureData t;
    t.width = t.height = side;
    t.mipLevels = 1;
    t.mips.emplace_back(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The lower half adds 2 and the right half adds 1: with side 8, texel (5, 2) takes
            // colours[1], the top-right one.
            const Rgb& c = colours[(y < side / 2 ? 0 : 2) + (x < side / 2 ? 0 : 1)];
            uint8_t* p = t.mips[0].data() + (size_t(y) * side + x) * 4;
            p[0] = uint8_t(c.r);
            p[1] = uint8_t(c.g);
            p[2] = uint8_t(c.b);
            p[3] = 255;
        }
    }
    return t;
}

inline eng::DrawQuad printQuad(float x0, float y0, float x1, float y1, Rgb c, float alpha = 1,
                               uint32_t texture = 0) {
    eng::DrawQuad q;
    q.texture = texture;
    q.x0 = x0;
    q.y0 = y0;
    q.x1 = x1;
    q.y1 = y1;
    // Channels go from 0..255 to 0..1, so 51 becomes 0.2; alpha is already in that range.
    q.color[0] = c.r / 255.0f;
    q.color[1] = c.g / 255.0f;
    q.color[2] = c.b / 255.0f;
    q.color[3] = alpha;
    return q;
}

} // namespace render_test
