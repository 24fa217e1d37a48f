// Uploading decoded textures: RGBA8 with generated mipmaps, DXT compressed as given (or decoded in
// software when the driver lacks S3TC).
#pragma once

#include <epoxy/gl.h>

#include "../../devices/device.h"

namespace eng::gl {

// Levels in a full mip chain of a width x height image.
int fullMipChain(int width, int height);

// Levels to make: mipLevels 0 = the full chain, n = at most n (and at most the full chain).
int wantedMipLevels(int mipLevels, int width, int height);

// A new texture object holding the image, or 0 when the data is malformed or the upload fails.
GLuint uploadTexture(const TextureData& texture, bool compressedSupported);

} // namespace eng::gl
