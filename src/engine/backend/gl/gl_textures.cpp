#include "gl_textures.h"

#include <algorithm>
#include <cmath>

#include "dxt_decode.h"

namespace eng::gl {

namespace {

// What is neither DXT1 nor DXT3 counts as DXT5; uploadTexture keeps RGBA8 away from here. The RGBA
// variant of DXT1 preserves its one-bit alpha.
GLenum compressedFormat(TextureData::Format format) {
    switch (format) {
    case TextureData::Format::DXT1:
        return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case TextureData::Format::DXT3:
        return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    default:
        return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

// Halves rounding down but stops at 1, as OpenGL expects of mip sizes: level 5 of 64x16 is 2x1.
int levelSide(int side, int level) {
    return std::max(1, side >> level);
}

// Every texel white, whatever its alpha (a font's glyphs, see-through texels included).
bool whiteWithAlpha(const std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if ((rgba[i] & rgba[i + 1] & rgba[i + 2]) != 255) return false;
    return true;
}

// The glyphs of a font are white and differ only in alpha: they are kept as one channel read back as
// white with that alpha (a quarter of the memory, the same texels when sampled and filtered).
void uploadAlphaOnly(const TextureData& t) {
    const size_t texels = size_t(t.width) * t.height;
    std::vector<uint8_t> alpha(texels);
    for (size_t i = 0; i < texels; ++i)
        alpha[i] = t.mips[0][i * 4 + 3];
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.width, t.height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
    const GLint white[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white);
}

bool uploadRgba(const TextureData& t) {
    if (t.mips[0].size() < size_t(t.width) * t.height * 4) return false;
    if (t.lettering && whiteWithAlpha(t.mips[0]))
        uploadAlphaOnly(t);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.mips[0].data());
    const int levels = wantedMipLevels(t.mipLevels, t.width, t.height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    if (levels > 1) glGenerateMipmap(GL_TEXTURE_2D);
    return true;
}

// Uses the file's own mip levels, as many as are wanted and complete; a level with too little data ends
// the chain there.
bool uploadDxt(const TextureData& t, bool compressedSupported) {
    const int wanted = std::min(wantedMipLevels(t.mipLevels, t.width, t.height), int(t.mips.size()));
    int levels = 0;
    for (; levels < wanted; ++levels) {
        const int w = levelSide(t.width, levels), h = levelSide(t.height, levels);
        const size_t size = dxtLevelSize(t.format, w, h);
        const std::vector<uint8_t>& data = t.mips[size_t(levels)];
        // Stopping at the first short level leaves no gap, so `levels` is both the number uploaded
        // and one more than the last level.
        if (data.size() < size) break;
        if (compressedSupported) {
            glCompressedTexImage2D(GL_TEXTURE_2D, levels, compressedFormat(t.format), w, h, 0, GLsizei(size),
                                   data.data());
        } else {
            const std::vector<uint8_t> rgba = decodeDxt(t.format, w, h, data);
            glTexImage2D(GL_TEXTURE_2D, levels, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        }
    }
    if (levels == 0) return false;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    return true;
}

} // namespace

// The longer side decides: 256x64 takes eight halvings to reach 1, hence 9 levels.
int fullMipChain(int width, int height) {
    int levels = 1;
    for (int side = std::max(width, height); side > 1; side >>= 1)
        ++levels;
    return levels;
}

int wantedMipLevels(int mipLevels, int width, int height) {
    const int full = fullMipChain(width, height);
    return mipLevels <= 0 ? full : std::min(mipLevels, full);
}

GLuint uploadTexture(const TextureData& t, bool compressedSupported) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (t.width <= 0 || t.height <= 0 || t.width > maxSize || t.height > maxSize || t.mips.empty()) return 0;
    // Error flags stay set until read, and several can be pending; a leftover one would make this
    // upload look failed.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed. An alignment of 8 left by other code would expect padding after
    // rows of odd width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool ok =
        t.format == TextureData::Format::RGBA8 ? uploadRgba(t) : uploadDxt(t, compressedSupported);
    if (!ok || glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &id);
        return 0;
    }
    // The caller owns the texture, which is still bound; no filter or wrap mode has been chosen
    // for it.
    return id;
}

std::vector<uint8_t> enlarge(const std::vector<uint8_t>& rgba, int width, int height, int factor) {
    const int w = width * factor, h = height * factor;
    std::vector<uint8_t> out(size_t(w) * h * 4);
    // Source coordinate of a target texel centre, and the two source texels around it with the weight of
    // the second.
    const auto around = [factor](int target, int side, int& a, int& b, float& t) {
        // With factor 2, target 1 maps to 0.25, so texels 0 and 1 blend with weight 0.25 on the
        // second. Target 0 maps to -0.25, where both neighbours clamp to texel 0.
        const float s = (float(target) + 0.5f) / float(factor) - 0.5f;
        const float f = std::floor(s);
        t = s - f;
        a = std::clamp(int(f), 0, side - 1);
        b = std::clamp(int(f) + 1, 0, side - 1);
    };
    for (int y = 0; y < h; ++y) {
        int y0, y1;
        float ty;
        around(y, height, y0, y1, ty);
        for (int x = 0; x < w; ++x) {
            int x0, x1;
            float tx;
            around(x, width, x0, x1, tx);
            const auto texel = [&](int sx, int sy, int c) {
                return float(rgba[(size_t(sy) * width + size_t(sx)) * 4 + size_t(c)]);
            };
            for (int c = 0; c < 4; ++c) {
                const float top = texel(x0, y0, c) + (texel(x1, y0, c) - texel(x0, y0, c)) * tx;
                const float bottom = texel(x0, y1, c) + (texel(x1, y1, c) - texel(x0, y1, c)) * tx;
                // Adding 0.5 makes the cast round to nearest; a blend of bytes stays within
                // 0..255.
                out[(size_t(y) * w + size_t(x)) * 4 + size_t(c)] = uint8_t(top + (bottom - top) * ty + 0.5f);
            }
        }
    }
    return out;
}

// A level of the bound texture as RGBA8, a one-channel texture as the white and alpha it samples as.
void readRgba(int level, int width, int height, uint8_t* out) {
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (format != GL_R8) {
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out); // compressed ones decode
        return;
    }
    const size_t texels = size_t(width) * height;
    glGetTexImage(GL_TEXTURE_2D, level, GL_RED, GL_UNSIGNED_BYTE, out + texels * 3);
    for (size_t i = 0; i < texels; ++i) {
        const uint8_t alpha = out[texels * 3 + i]; // read ahead of the texel written
        out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = 255;
        out[i * 4 + 3] = alpha;
    }
}

LevelInfo levelInfo(GLuint id) {
    LevelInfo info;
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &info.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &info.height);
    if (info.width <= 0 || info.height <= 0) return {};
    GLint maxLevel = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    // A texture whose maximum was left at 1000 is cut to its full chain, so 64x64 reports 7.
    info.levels = std::clamp(int(maxLevel) + 1, 1, fullMipChain(info.width, info.height));
    return info;
}

std::vector<GLuint> makeLevelCopies(GLuint source, int levels) {
    std::vector<GLuint> copies;
    for (int level = 1; level < levels; ++level) {
        glBindTexture(GL_TEXTURE_2D, source);
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        if (width <= 0 || height <= 0) break;
        TextureData copy;
        copy.width = width;
        copy.height = height;
        copy.mipLevels = 1;
        copy.mips.emplace_back(size_t(width) * height * 4);
        readRgba(level, width, height, copy.mips[0].data());
        const GLuint id = uploadTexture(copy, false);
        if (!id) break;
        copies.push_back(id);
    }
    return copies;
}

GLuint makeParticleCopy(GLuint source) {
    glBindTexture(GL_TEXTURE_2D, source);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (width <= 0 || height <= 0) return 0;
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    readRgba(0, width, height, pixels.data());
    int factor = 1;
    while (std::max(width, height) * factor < kParticleSide)
        factor *= 2;
    TextureData copy;
    copy.width = width * factor;
    copy.height = height * factor;
    copy.mipLevels = 0;
    copy.mips.push_back(factor > 1 ? enlarge(pixels, width, height, factor) : std::move(pixels));
    return uploadTexture(copy, false);
}

} // namespace eng::gl
