/*
 * Turns the bytes of a picture file into a TextureData, choosing the decoder by the leading bytes
 * alone. PNG and JPEG come out as a single RGBA8 level. DDS either keeps its compressed blocks as
 * they are or is converted to RGBA8, with as many complete levels as the data holds. Each decoder
 * passes the declared size through sizeAllowed before it allocates pixels, and the later
 * conversions to int and the buffer sizes rely on those limits. A failure returns nullopt with a
 * message in error, and no state is kept between calls.
 */
#include "formats/image.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "formats/byte_io.h"

namespace eng {

namespace {

constexpr int kMaxDimension = 16384;
// The most pixels a picture may declare: 4096 x 4096 (64 MB decoded), sixteen times the largest picture
// the game ships (1024 x 1024). Checked against the header before anything is allocated, so a small
// hostile file cannot ask for gigabytes.
constexpr uint64_t kMaxPixels = uint64_t(4096) * 4096;

// Both limits apply: 16384 x 1024 is exactly kMaxPixels and passes, while 16384 x 1025 has
// permitted sides but too many pixels. The sides are tested first and the product is 64-bit, so it
// cannot wrap.
bool sizeAllowed(uint64_t width, uint64_t height, std::string* error) {
    if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension ||
        width * height > kMaxPixels) {
        setError(error, "picture size out of range (" + std::to_string(width) + " x " +
                            std::to_string(height) + ")");
        return false;
    }
    return true;
}

// DDS header fields and flags (the file layout of the format).
constexpr uint32_t kDdsHeaderSize = 124;
constexpr uint32_t kDdsPixelFormatSize = 32;
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfLuminance = 0x20000;

// Packs four letters in the order a little-endian u32 read yields them, so the result compares
// directly with the header field: "DXT1" becomes 0x31545844. The array of five is the four letters
// and the terminator.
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

// The length is tested first, so a file shorter than the magic is a mismatch and not an overrun.
bool startsWith(const std::vector<uint8_t>& bytes, const char* magic, size_t n) {
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// Consumes magic and header, 128 bytes together, and leaves the reader on the first byte of level
// 0. The fields must be read in file order, height before width.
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
    // One check covers the reads above, because a failed reader stays failed and returns zeros.
    if (!in.ok()) {
        setError(error, "truncated DDS header");
        return std::nullopt;
    }
    if (!sizeAllowed(h.width, h.height, error)) return std::nullopt;
    return h;
}

// Counts the levels down to 1 x 1, halving each side and holding it at 1: 8 x 2, 4 x 1, 2 x 1, 1 x
// 1 gives 4.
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
    // An absent channel has to leave here: counting the trailing zeros of 0 is undefined, and max
    // would be a zero divisor.
    if (mask == 0) return 0;
    const int shift = __builtin_ctz(mask);
    const uint32_t max = mask >> shift;
    const uint32_t value = (pixel & mask) >> shift;
    // Adding max / 2 rounds to nearest. With mask 0xF800, max is 31, and a value of 16 gives (4080
    // + 15) / 31 = 132. The product is 64-bit because a wide mask would overflow 32 bits.
    return static_cast<uint8_t>((uint64_t(value) * 255 + max / 2) / max);
}

// Expands tightly packed pixels of 1 to 4 bytes to RGBA8. The caller must have checked that src
// holds w * h * bytesPerPixel bytes. Luminance pictures repeat the red-mask channel in green and
// blue, and alpha is opaque unless both the flag and a non-zero mask are present.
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

// Wraps one finished level. mipLevels keeps its default of 0, so the full chain is still asked for
// although only level 0 is held.
TextureData rgbaTexture(int width, int height, std::vector<uint8_t> pixels) {
    TextureData tex;
    tex.width = width;
    tex.height = height;
    tex.mips.push_back(std::move(pixels));
    return tex;
}

// PNG through libpng's simplified reader, which reports every fault as a message and never aborts.
std::optional<TextureData> decodePng(const std::vector<uint8_t>& bytes, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng requires the structure zeroed and the version set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        setError(error, std::string("damaged PNG: ") + image.message);
        return std::nullopt;
    }
    // Only the header has been read so far, so a refusal here costs no pixel memory, but the
    // reader's own state must be freed.
    if (!sizeAllowed(image.width, image.height, error)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer size from it; libpng then
    // converts palette, grey and 16-bit pictures to four bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        setError(error, std::string("damaged PNG: ") + image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    return rgbaTexture(int(image.width), int(image.height), std::move(pixels));
}

// libjpeg reports a fatal fault through error_exit, which must not return: it jumps back to the
// decoder with the message. Warnings (corrupt data the library would paper over) are counted, and a
// picture with any is refused as damaged too.
struct JpegErrors {
    // Must stay the first member: libjpeg hands back a pointer to mgr, and the callbacks cast it
    // to the whole JpegErrors.
    jpeg_error_mgr mgr;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFatal(j_common_ptr cinfo) {
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    cinfo->err->format_message(cinfo, errors->message);
    std::longjmp(errors->back, 1);
}

void jpegMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return; // trace messages
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    // Only the first warning is formatted, so the message names the earliest damage; the count is
    // what makes readJpeg refuse the picture.
    if (cinfo->err->num_warnings++ == 0) cinfo->err->format_message(cinfo, errors->message);
}

// The steps between the setjmp and the cleanup hold no C++ objects with destructors, so the jump back
// skips nothing: the pixels are a buffer the caller owns and sizes from the checked header.
bool readJpeg(jpeg_decompress_struct& cinfo, JpegErrors& errors, const std::vector<uint8_t>& bytes,
              std::vector<uint8_t>& pixels, std::string* error) {
    // Returns 0 when set and 1 when jpegFatal jumps here. The target is valid only while this
    // function is running, so the decoding calls stay inside it and decodeJpeg does the cleanup
    // for both outcomes.
    if (setjmp(errors.back)) return false;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!sizeAllowed(cinfo.image_width, cinfo.image_height, error)) {
        // sizeAllowed has already filled error. Clearing a warning left by the header keeps
        // decodeJpeg from replacing that text.
        errors.message[0] = '\0';
        return false;
    }
    // Has to follow jpeg_read_header, which sets the default colour space, and precede
    // jpeg_start_decompress, which fixes the output size used below.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    pixels.resize(size_t(cinfo.output_width) * cinfo.output_height * 4);
    // The library advances output_scanline, which both ends the loop and places the next row in
    // the buffer.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + size_t(cinfo.output_scanline) * cinfo.output_width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return cinfo.err->num_warnings == 0;
}

std::optional<TextureData> decodeJpeg(const std::vector<uint8_t>& bytes, std::string* error) {
    // unsigned long is 32 bits on some platforms, where the cast in readJpeg would otherwise cut
    // the length short.
    if (bytes.size() > std::numeric_limits<unsigned long>::max()) {
        setError(error, "picture file too large");
        return std::nullopt;
    }
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    errors.message[0] = '\0';
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegFatal;
    errors.mgr.emit_message = jpegMessage;
    jpeg_create_decompress(&cinfo);
    std::vector<uint8_t> pixels;
    const bool ok = readJpeg(cinfo, errors, bytes, pixels, error);
    const int width = int(cinfo.output_width), height = int(cinfo.output_height);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) {
        if (errors.message[0]) setError(error, std::string("damaged JPEG: ") + errors.message);
        return std::nullopt;
    }
    return rgbaTexture(width, height, std::move(pixels));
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
    // The FourCC flag decides first; bit count and masks matter only for uncompressed pictures.
    // Compressed blocks are copied unchanged for the device.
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
        // Depths must be whole bytes up to 32 bits, since convertToRgba gathers each pixel into
        // one uint32_t.
        setError(error, "unsupported DDS pixel format");
        return std::nullopt;
    }

    const uint32_t written =
        (header->flags & kFlagMipMapCount) && header->mipMapCount > 0 ? header->mipMapCount : 1;
    // The cap is taken while unsigned, so a huge count cannot turn negative: a 256 x 256 picture
    // claiming 20 levels gets 9.
    const int levels = int(std::min<uint32_t>(written, uint32_t(fullChainLength(tex.width, tex.height))));
    int w = tex.width, h = tex.height;
    for (int level = 0; level < levels; ++level) {
        // Partial blocks are stored whole, so sides round up: 5 x 5 in DXT1 is 2 x 2 blocks, 32
        // bytes, and a 1 x 1 level still takes 8.
        const size_t size = blockBytes ? size_t((w + 3) / 4) * size_t((h + 3) / 4) * blockBytes
                                       : size_t(w) * size_t(h) * (pf.bitCount / 8);
        if (size > in.remaining()) {
            if (level == 0) {
                setError(error, "truncated DDS image data");
                return std::nullopt;
            }
            break; // keep the complete levels of a file cut short in its mip chain
        }
        // The cursor is taken before skip moves past the level; the size check above guarantees
        // the range is inside the data.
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

// The file name plays no part, so a picture with the wrong extension still decodes.
std::optional<TextureData> decodeImage(const std::vector<uint8_t>& bytes, std::string* error) {
    if (startsWith(bytes, "DDS ", 4)) return decodeDds(bytes, error);
    if (startsWith(bytes, "\x89PNG", 4)) return decodePng(bytes, error);
    if (startsWith(bytes, "\xFF\xD8\xFF", 3)) return decodeJpeg(bytes, error);
    setError(error, "unknown image format");
    return std::nullopt;
}

} // namespace eng
