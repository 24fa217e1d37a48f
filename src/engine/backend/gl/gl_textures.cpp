#include "gl_textures.h"

#include <algorithm>

#include "dxt_decode.h"

namespace eng::gl {

namespace {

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

int levelSide(int side, int level) {
    return std::max(1, side >> level);
}

bool uploadRgba(const TextureData& t) {
    if (t.mips[0].size() < size_t(t.width) * t.height * 4) return false;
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
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool ok =
        t.format == TextureData::Format::RGBA8 ? uploadRgba(t) : uploadDxt(t, compressedSupported);
    if (!ok || glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &id);
        return 0;
    }
    return id;
}

} // namespace eng::gl
