#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

using Format = eng::TextureData::Format;

// A DDS file: header fields as given, then the data.
struct DdsLayout {
    uint32_t width, height, mipCount;
    uint32_t pfFlags, fourCC, bitCount;
    uint32_t masks[4];
};

std::vector<uint8_t> makeDds(const DdsLayout& s, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out(128 + data.size(), 0);
    auto put = [&](size_t offset, uint32_t v) { std::memcpy(&out[offset], &v, 4); };
    std::memcpy(out.data(), "DDS ", 4);
    put(4, 124);
    put(8, 0x1007 | (s.mipCount ? 0x20000 : 0));
    put(12, s.height);
    put(16, s.width);
    put(28, s.mipCount);
    put(76, 32);
    put(80, s.pfFlags);
    put(84, s.fourCC);
    put(88, s.bitCount);
    for (int i = 0; i < 4; ++i)
        put(92 + 4 * size_t(i), s.masks[i]);
    std::copy(data.begin(), data.end(), out.begin() + 128);
    return out;
}

constexpr uint32_t kDxt1 = 'D' | 'X' << 8 | 'T' << 16 | '1' << 24;
constexpr uint32_t kDxt5 = 'D' | 'X' << 8 | 'T' << 16 | '5' << 24;

TEST(Images, DxtKeepsBlocksAndMipLevels) {
    // 8x4 DXT1: level 0 has 2 blocks, then 4x2 and 2x1 one block each (8 bytes a block).
    std::vector<uint8_t> data(32);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i);
    const auto tex = eng::decodeImage(makeDds({8, 4, 3, 0x4, kDxt1, 0, {}}, data));
    ASSERT_TRUE(tex.has_value());
    EXPECT_EQ(tex->format, Format::DXT1);
    EXPECT_EQ(tex->width, 8);
    EXPECT_EQ(tex->height, 4);
    ASSERT_EQ(tex->mips.size(), 3u);
    EXPECT_EQ(tex->mips[0], std::vector<uint8_t>(data.begin(), data.begin() + 16));
    EXPECT_EQ(tex->mips[2], std::vector<uint8_t>(data.begin() + 24, data.end()));

    // DXT5 blocks are 16 bytes; a mip chain cut short keeps its complete levels.
    const auto cut = eng::decodeImage(makeDds({4, 4, 3, 0x4, kDxt5, 0, {}}, std::vector<uint8_t>(20)));
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->format, Format::DXT5);
    EXPECT_EQ(cut->mips.size(), 1u);

    // A mip count beyond any chain (here one that turns negative as a signed number) means the full chain.
    const auto wild =
        eng::decodeImage(makeDds({8, 4, 0xfffffffc, 0x4, kDxt1, 0, {}}, std::vector<uint8_t>(48)));
    ASSERT_TRUE(wild.has_value());
    EXPECT_EQ(wild->mips.size(), 4u);
}

TEST(Images, UncompressedDdsBecomesRgba) {
    struct Case {
        const char* name;
        DdsLayout layout;
        std::vector<uint8_t> pixels; // two pixels as stored
        std::vector<uint8_t> rgba;   // what they must become
    };
    const Case cases[] = {
        {"A8R8G8B8",
         {2, 1, 0, 0x41, 0, 32, {0xff0000, 0xff00, 0xff, 0xff000000}},
         {0x30, 0x20, 0x10, 0x80, 3, 2, 1, 0},
         {0x10, 0x20, 0x30, 0x80, 1, 2, 3, 0}},
        {"X8R8G8B8",
         {2, 1, 0, 0x40, 0, 32, {0xff0000, 0xff00, 0xff, 0}},
         {0x30, 0x20, 0x10, 0x00, 3, 2, 1, 7},
         {0x10, 0x20, 0x30, 255, 1, 2, 3, 255}},
        {"R8G8B8",
         {2, 1, 0, 0x40, 0, 24, {0xff0000, 0xff00, 0xff, 0}},
         {0x30, 0x20, 0x10, 3, 2, 1},
         {0x10, 0x20, 0x30, 255, 1, 2, 3, 255}},
        {"R5G6B5",
         {2, 1, 0, 0x40, 0, 16, {0xf800, 0x07e0, 0x001f, 0}},
         {0x00, 0xf8, 0x1f, 0x00},
         {255, 0, 0, 255, 0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        const auto tex = eng::decodeImage(makeDds(c.layout, c.pixels));
        ASSERT_TRUE(tex.has_value()) << c.name;
        EXPECT_EQ(tex->format, Format::RGBA8) << c.name;
        ASSERT_EQ(tex->mips.size(), 1u) << c.name;
        EXPECT_EQ(tex->mips[0], c.rgba) << c.name;
    }
}

TEST(Images, DamagedDdsIsRejected) {
    const DdsLayout rgba{2, 2, 0, 0x41, 0, 32, {0xff0000, 0xff00, 0xff, 0xff000000}};
    const DdsLayout unknown{4, 4, 0, 0x4, 'A' | 'T' << 8 | 'I' << 16 | '2' << 24, 0, {}};
    const DdsLayout huge{1u << 30, 1u << 30, 0, 0x4, kDxt1, 0, {}};
    const DdsLayout empty{0, 4, 0, 0x4, kDxt1, 0, {}};
    for (const auto& bytes :
         {makeDds(rgba, std::vector<uint8_t>(15)), makeDds(unknown, std::vector<uint8_t>(16)),
          makeDds(huge, std::vector<uint8_t>(64)), makeDds(empty, {}),
          std::vector<uint8_t>{'D', 'D', 'S', ' ', 124, 0}})
        EXPECT_FALSE(eng::decodeImage(bytes).has_value());
}

TEST(Images, WrittenDdsReadsBackEveryLevel) {
    eng::TextureData tex;
    tex.width = 3;
    tex.height = 2;
    std::vector<uint8_t> top(3 * 2 * 4), last(4);
    for (size_t i = 0; i < top.size(); ++i)
        top[i] = uint8_t(i * 11 + 1); // every channel of every pixel different
    last = {9, 8, 7, 6};
    tex.mips = {top, last};
    const std::vector<uint8_t> dds = eng::writeDds(tex);
    ASSERT_EQ(dds.size(), 128u + top.size() + last.size());
    EXPECT_EQ(dds[128], top[2]); // stored blue, green, red, alpha
    EXPECT_EQ(dds[131], top[3]);

    const auto back = eng::decodeImage(dds);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->format, Format::RGBA8);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    ASSERT_EQ(back->mips.size(), 2u);
    EXPECT_EQ(back->mips[0], top);
    EXPECT_EQ(back->mips[1], last);
}

TEST(Images, DdsWriterRefusesWhatItCannotWriteWhole) {
    eng::TextureData rgba;
    rgba.width = 2;
    rgba.height = 2;
    eng::TextureData compressed = rgba, shortLevel = rgba, longChain = rgba;
    compressed.format = Format::DXT1;
    compressed.mips = {std::vector<uint8_t>(8)};
    shortLevel.mips = {std::vector<uint8_t>(2 * 2 * 4 - 1)};
    longChain.mips = {std::vector<uint8_t>(16), std::vector<uint8_t>(4),
                      std::vector<uint8_t>(4)}; // 2x2, 1x1, 1x1
    for (const eng::TextureData* t : {&rgba, &compressed, &shortLevel, &longChain})
        EXPECT_TRUE(eng::writeDds(*t).empty());
}

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

TEST(Images, PngAndJpegDecodeTopRowFirst) {
    // 2x2: top row red, blue; bottom row green, white (alpha 128 in the PNG's last pixel).
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 255, 255, 255, 128};
    std::vector<uint8_t> png;
    ASSERT_TRUE(stbi_write_png_to_func(appendBytes, &png, 2, 2, 4, pixels, 8));
    const auto tex = eng::decodeImage(png);
    ASSERT_TRUE(tex.has_value());
    EXPECT_EQ(tex->format, Format::RGBA8);
    EXPECT_EQ(tex->width, 2);
    ASSERT_EQ(tex->mips.size(), 1u);
    EXPECT_EQ(tex->mips[0], std::vector<uint8_t>(pixels, pixels + 16));

    // A flat-coloured JPEG comes back close to its colour with full alpha.
    std::vector<uint8_t> flat(16 * 16 * 3);
    for (size_t i = 0; i < flat.size(); i += 3)
        flat[i] = 200, flat[i + 1] = 100, flat[i + 2] = 50;
    std::vector<uint8_t> jpg;
    ASSERT_TRUE(stbi_write_jpg_to_func(appendBytes, &jpg, 16, 16, 3, flat.data(), 95));
    const auto photo = eng::decodeImage(jpg);
    ASSERT_TRUE(photo.has_value());
    ASSERT_EQ(photo->mips[0].size(), 16u * 16u * 4u);
    EXPECT_NEAR(photo->mips[0][0], 200, 6);
    EXPECT_NEAR(photo->mips[0][1], 100, 6);
    EXPECT_NEAR(photo->mips[0][2], 50, 6);
    EXPECT_EQ(photo->mips[0][3], 255);

    png.resize(png.size() / 2);
    EXPECT_FALSE(eng::decodeImage(png).has_value());
    EXPECT_FALSE(eng::decodeImage({'G', 'I', 'F', '8', '9', 'a'}).has_value());
}

std::vector<uint8_t> flatJpeg(int w, int h) {
    std::vector<uint8_t> rgb(size_t(w) * h * 3, 90), jpg;
    EXPECT_TRUE(stbi_write_jpg_to_func(appendBytes, &jpg, w, h, 3, rgb.data(), 90));
    return jpg;
}

std::vector<uint8_t> flatPng(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 90), png;
    EXPECT_TRUE(stbi_write_png_to_func(appendBytes, &png, w, h, 4, rgba.data(), w * 4));
    return png;
}

void putBigEndian16(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    bytes[at] = uint8_t(v >> 8);
    bytes[at + 1] = uint8_t(v);
}

// A JPEG whose frame header declares another size; the picture data stays that of the small one.
std::vector<uint8_t> jpegDeclaring(uint32_t width, uint32_t height) {
    std::vector<uint8_t> jpg = flatJpeg(16, 16);
    for (size_t i = 2; i + 9 < jpg.size(); ++i) {
        if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2)) {
            putBigEndian16(jpg, i + 5, height);
            putBigEndian16(jpg, i + 7, width);
            return jpg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpg;
}

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// A PNG whose header chunk declares another size, with the chunk's checksum made right again.
std::vector<uint8_t> pngDeclaring(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = flatPng(4, 4);
    const size_t ihdr = 12; // after the signature and the chunk length: "IHDR", width, height, ...
    for (int b = 0; b < 4; ++b) {
        png[ihdr + 4 + b] = uint8_t(width >> (24 - 8 * b));
        png[ihdr + 8 + b] = uint8_t(height >> (24 - 8 * b));
    }
    const uint32_t crc = crc32(&png[ihdr], 17);
    for (int b = 0; b < 4; ++b)
        png[ihdr + 17 + b] = uint8_t(crc >> (24 - 8 * b));
    return png;
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t keep) {
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

std::vector<uint8_t> scribbled(std::vector<uint8_t> bytes) {
    // Garbage over the entropy-coded data, just after the start of scan.
    for (size_t i = 2; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) {
            for (size_t j = i + 14; j < bytes.size() - 2; ++j)
                bytes[j] = uint8_t(j * 37 | 0x80) == 0xFF ? 0xFE : uint8_t(j * 37 | 0x80);
            break;
        }
    }
    return bytes;
}

// Damaged and hostile pictures: each is refused with a message (so the texture is 0), and a size above
// the budget is refused from its header alone.
TEST(Images, DamagedPicturesAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message; // a part of the error
    };
    const Case cases[] = {
        {"JPEG declaring 10768 x 11784", jpegDeclaring(10768, 11784), "size out of range"},
        {"JPEG declaring a side of 20000", jpegDeclaring(20000, 8), "size out of range"},
        {"JPEG declaring no width", jpegDeclaring(0, 16), "JPEG"},
        {"JPEG cut short", cut(flatJpeg(64, 64), 300), "JPEG"},
        {"JPEG with scribbled picture data", scribbled(flatJpeg(64, 64)), "JPEG"},
        {"JPEG of its markers only", {0xFF, 0xD8, 0xFF, 0xD9}, "JPEG"},
        {"PNG declaring 8000 x 8000", pngDeclaring(8000, 8000), "size out of range"},
        {"PNG declaring 1 x 2^31", pngDeclaring(1, 1u << 31), "PNG"},
        {"PNG cut short", cut(flatPng(32, 32), 60), "PNG"},
        {"DDS of 8192 x 8192", makeDds({8192, 8192, 0, 0x4, kDxt1, 0, {}}, std::vector<uint8_t>(64)),
         "size out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(eng::decodeImage(c.bytes, &error).has_value());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Just inside the budget still decodes: 4096 x 4096 declared, here as a real picture.
    std::string error;
    const auto big = eng::decodeImage(flatPng(4096, 4096), &error);
    ASSERT_TRUE(big.has_value()) << error;
    EXPECT_EQ(big->width, 4096);
}

// Every picture that once crashed or exhausted a decoder (kept beside the fuzz targets, where the fuzz
// gate replays them too) is now refused with a message, or decoded to exactly the size it claims.
TEST(Images, PicturesThatOnceCrashedADecoderAreHandled) {
    const std::filesystem::path folder = std::filesystem::path(NV_SOURCE_DIR) / "fuzz/regressions/image";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        std::string error;
        const auto tex = eng::decodeImage(bytes, &error);
        if (tex) {
            ASSERT_FALSE(tex->mips.empty());
            if (tex->format == Format::RGBA8) {
                EXPECT_EQ(tex->mips[0].size(), size_t(tex->width) * tex->height * 4);
            }
        } else {
            EXPECT_FALSE(error.empty());
        }
        ++seen;
    }
    EXPECT_GE(seen, 12) << "the kept reproducers are missing from " << folder;
}

} // namespace
