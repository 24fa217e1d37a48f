// Uploading decoded textures: RGBA8 with generated mipmaps (a font's white glyphs as their alpha alone),
// DXT compressed as given (or decoded in software when the driver lacks S3TC).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "../../devices/device.h"

namespace eng::gl {

// Levels in a full mip chain of a width x height image.
int fullMipChain(int width, int height);

// Levels to make: mipLevels 0 = the full chain, n = at most n (and at most the full chain).
int wantedMipLevels(int mipLevels, int width, int height);

// A new texture object holding the image, or 0 when the data is malformed or the upload fails.
GLuint uploadTexture(const TextureData& texture, bool compressedSupported);

// Level `level` (width x height texels) of the bound texture as RGBA8 into out; a font's one-channel
// glyphs as the white and alpha they sample as, compressed ones decoded.
void readRgba(int level, int width, int height, uint8_t* out);

// The size of a texture object's first level and the number of levels it holds.
struct LevelInfo {
    int width = 0, height = 0, levels = 0;
};
LevelInfo levelInfo(GLuint id);

// Single-level RGBA8 copies of levels 1 .. levels-1 of a texture object, for draws that sample one chosen
// level unfiltered. Fewer when a level cannot be read back.
std::vector<GLuint> makeLevelCopies(GLuint source, int levels);

// Particles cover a good part of the picture several times over, and filtered sampling is most of the
// software rasteriser's time on them. They sample their texture unfiltered instead, from a copy that is
// enlarged (smoothly) to at least kParticleSide texels, with mipmaps, so that unfiltered texels stay
// smaller than the pixels of any but the very largest particles; each batch samples the one level that
// suits its largest particle.
constexpr int kParticleSide = 256;

// An RGBA8 image scaled up by factor with bilinear filtering that clamps at the edges.
std::vector<uint8_t> enlarge(const std::vector<uint8_t>& rgba, int width, int height, int factor);

// The particle copy of a texture object (0 when it cannot be read back).
GLuint makeParticleCopy(GLuint source);

} // namespace eng::gl
