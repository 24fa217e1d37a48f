#include "formats/image.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "formats/byte_io.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

constexpr int kMaxDimension = 16384;

// DDS header fields and flags (the file layout of the format).
constexpr uint32_t kDdsHeaderSize = 124;
constexpr uint32_t kDdsPixelFormatSize = 32;
constexpr uint32_t kFlagCaps = 0x1;
constexpr uint32_t kFlagHeight = 0x2;
constexpr uint32_t kFlagWidth = 0x4;
constexpr uint32_t kFlagPitch = 0x8;
constexpr uint32_t kFlagPixelFormat = 0x1000;
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kCapsComplex = 0x8;
constexpr uint32_t kCapsTexture = 0x1000;
constexpr uint32_t kCapsMipMap = 0x400000;
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfLuminance = 0x20000;

constexpr uint32_t fourCC(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

struct DdsPixelFormat {
    uint32_t flags = 0, fourCC = 0, bitCount = 0;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
};

struct DdsHeader {
    uint32_t flags = 0, height = 0, width = 0, mipMapCount = 0;
    DdsPixelFormat pf;
};

bool startsWith(const std::vector<uint8_t>& bytes, const char* magic, size_t n) {
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

std::optional<DdsHeader> readDdsHeader(ByteReader& in, std::string* error) {
    DdsHeader h;
    if (!in.expect("DDS ") || in.u32() != kDdsHeaderSize) {
        setError(error, "not a DDS file");
        return std::nullopt;
    }
    h.flags = in.u32();
    h.height = in.u32();
    h.width = in.u32();
    in.skip(4 + 4); // pitch or linear size, depth
    h.mipMapCount = in.u32();
    in.skip(11 * 4);
    if (in.u32() != kDdsPixelFormatSize) {
        setError(error, "damaged DDS pixel format");
        return std::nullopt;
    }
    h.pf.flags = in.u32();
    h.pf.fourCC = in.u32();
    h.pf.bitCount = in.u32();
    for (uint32_t& m : h.pf.masks)
        m = in.u32();
    in.skip(5 * 4); // caps 1..4, reserved
    if (!in.ok()) {
        setError(error, "truncated DDS header");
        return std::nullopt;
    }
    if (h.width == 0 || h.height == 0 || h.width > kMaxDimension || h.height > kMaxDimension) {
        setError(error, "DDS size out of range");
        return std::nullopt;
    }
    return h;
}

int fullChainLength(int w, int h) {
    int levels = 1;
    while (w > 1 || h > 1) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        ++levels;
    }
    return levels;
}

// One colour channel under a bit mask, scaled to 0..255.
uint8_t channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = __builtin_ctz(mask);
    const uint32_t max = mask >> shift;
    const uint32_t value = (pixel & mask) >> shift;
    return static_cast<uint8_t>((uint64_t(value) * 255 + max / 2) / max);
}

std::vector<uint8_t> convertToRgba(const uint8_t* src, int w, int h, const DdsPixelFormat& pf) {
    const int bytesPerPixel = int(pf.bitCount / 8);
    const bool luminance = (pf.flags & kPfLuminance) != 0;
    const bool hasAlpha = (pf.flags & kPfAlphaPixels) != 0 && pf.masks[3] != 0;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (size_t i = 0, n = size_t(w) * h; i < n; ++i) {
        uint32_t pixel = 0;
        for (int b = 0; b < bytesPerPixel; ++b)
            pixel |= uint32_t(src[i * bytesPerPixel + b]) << (8 * b);
        uint8_t* out = &rgba[i * 4];
        out[0] = channel(pixel, pf.masks[0]);
        out[1] = luminance ? out[0] : channel(pixel, pf.masks[1]);
        out[2] = luminance ? out[0] : channel(pixel, pf.masks[2]);
        out[3] = hasAlpha ? channel(pixel, pf.masks[3]) : 255;
    }
    return rgba;
}

std::optional<TextureData> decodeStb(const std::vector<uint8_t>& bytes, std::string* error) {
    if (bytes.size() > size_t(std::numeric_limits<int>::max())) {
        setError(error, "image file too large");
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        setError(error, std::string("cannot decode image: ") + stbi_failure_reason());
        return std::nullopt;
    }
    TextureData tex;
    tex.width = w;
    tex.height = h;
    tex.mips.emplace_back(pixels, pixels + size_t(w) * h * 4);
    stbi_image_free(pixels);
    return tex;
}

} // namespace

std::optional<TextureData> decodeDds(const std::vector<uint8_t>& bytes, std::string* error) {
    ByteReader in(bytes);
    const std::optional<DdsHeader> header = readDdsHeader(in, error);
    if (!header) return std::nullopt;
    const DdsPixelFormat& pf = header->pf;

    TextureData tex;
    tex.width = int(header->width);
    tex.height = int(header->height);
    size_t blockBytes = 0; // compressed: bytes per 4x4 block
    if (pf.flags & kPfFourCC) {
        if (pf.fourCC == fourCC("DXT1")) {
            tex.format = TextureData::Format::DXT1;
            blockBytes = 8;
        } else if (pf.fourCC == fourCC("DXT3")) {
            tex.format = TextureData::Format::DXT3;
            blockBytes = 16;
        } else if (pf.fourCC == fourCC("DXT5")) {
            tex.format = TextureData::Format::DXT5;
            blockBytes = 16;
        } else {
            setError(error, "unsupported DDS compression");
            return std::nullopt;
        }
    } else if (!(pf.flags & (kPfRgb | kPfLuminance)) || pf.bitCount == 0 || pf.bitCount % 8 != 0 ||
               pf.bitCount > 32) {
        setError(error, "unsupported DDS pixel format");
        return std::nullopt;
    }

    const uint32_t written =
        (header->flags & kFlagMipMapCount) && header->mipMapCount > 0 ? header->mipMapCount : 1;
    const int levels = int(std::min<uint32_t>(written, uint32_t(fullChainLength(tex.width, tex.height))));
    int w = tex.width, h = tex.height;
    for (int level = 0; level < levels; ++level) {
        const size_t size = blockBytes ? size_t((w + 3) / 4) * size_t((h + 3) / 4) * blockBytes
                                       : size_t(w) * size_t(h) * (pf.bitCount / 8);
        if (size > in.remaining()) {
            if (level == 0) {
                setError(error, "truncated DDS image data");
                return std::nullopt;
            }
            break; // keep the complete levels of a file cut short in its mip chain
        }
        const uint8_t* src = in.cursor();
        in.skip(size);
        if (blockBytes)
            tex.mips.emplace_back(src, src + size);
        else
            tex.mips.push_back(convertToRgba(src, w, h, pf));
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return tex;
}

std::vector<uint8_t> writeDds(const TextureData& texture) {
    if (texture.format != TextureData::Format::RGBA8 || texture.mips.empty() || texture.width <= 0 ||
        texture.height <= 0 || texture.mips.size() > size_t(fullChainLength(texture.width, texture.height)))
        return {};
    int w = texture.width, h = texture.height;
    for (const std::vector<uint8_t>& level : texture.mips) {
        if (level.size() != size_t(w) * size_t(h) * 4) return {};
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    ByteWriter out;
    out.text("DDS ");
    out.u32(kDdsHeaderSize);
    out.u32(kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat | kFlagPitch | kFlagMipMapCount);
    out.u32(uint32_t(texture.height));
    out.u32(uint32_t(texture.width));
    out.u32(uint32_t(texture.width * 4)); // pitch
    out.u32(0);                           // depth
    out.u32(uint32_t(texture.mips.size()));
    for (int i = 0; i < 11; ++i)
        out.u32(0); // reserved
    out.u32(kDdsPixelFormatSize);
    out.u32(kPfRgb | kPfAlphaPixels);
    out.u32(0); // no fourCC
    out.u32(32);
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) // red, green, blue, alpha
        out.u32(mask);
    out.u32(kCapsTexture | kCapsMipMap | kCapsComplex);
    for (int i = 0; i < 4; ++i)
        out.u32(0); // caps 2..4, reserved
    for (const std::vector<uint8_t>& level : texture.mips)
        for (size_t i = 0; i < level.size(); i += 4) {
            const uint8_t bgra[4] = {level[i + 2], level[i + 1], level[i], level[i + 3]};
            out.raw(bgra, sizeof bgra);
        }
    return out.take();
}

std::optional<TextureData> decodeImage(const std::vector<uint8_t>& bytes, std::string* error) {
    if (startsWith(bytes, "DDS ", 4)) return decodeDds(bytes, error);
    if (startsWith(bytes, "\x89PNG", 4) || startsWith(bytes, "\xFF\xD8\xFF", 3))
        return decodeStb(bytes, error);
    setError(error, "unknown image format");
    return std::nullopt;
}

} // namespace eng
