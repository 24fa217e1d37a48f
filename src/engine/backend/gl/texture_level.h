// Which single mip level a draw can sample unfiltered instead of letting the rasteriser pick a level for
// every pixel. Working out the level per pixel and filtering are most of the software rasteriser's time
// on small, distant models; a model that is small on the screen and whose texture is shrunk there looks
// the same with one level chosen for all of it. Plain arithmetic, no OpenGL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../../devices/device.h"

namespace eng::gl {

// The bounds and the texture density of one drawn range of a model, in model units.
struct RangeShape {
    float centre[3] = {0, 0, 0};
    float radius = 0;
    float uvPerUnit = 0; // texture coordinate units per model unit (0: no usable texture mapping)
};

// Looks at the triangles indices[0..count) over interleaved vertices of `stride` floats: position first,
// texture coordinate at uvOffset. The density is the square root of the texture area over the surface
// area, so it holds for any mix of large and small triangles.
RangeShape measureRange(const float* vertices, size_t stride, size_t uvOffset, const uint32_t* indices,
                        size_t count);

// How the camera sees: clip space from world space, and half the picture's height in pixels.
struct Eye {
    Mat4 viewProjection;
    float halfHeight = 0;
};

// How many pixels one world unit spans at w = 1 (down the picture).
float pixelsPerUnit(const Eye& eye);

constexpr int kPerPixelLevel = -1;
// The first level, filtered, without working out levels: the texture is magnified all over the model.
constexpr int kMagnifiedLevel = -2;

// The level (0 = full size) of a width x height texture with `levels` levels that a draw of the range
// with this world matrix can sample throughout; kMagnifiedLevel when even its far side shows its texture
// larger than its own size, so that mipmapping would never leave the first level; otherwise
// kPerPixelLevel when the model is partly magnified, close, or deep enough for its texture size on the
// screen to vary much.
int fixedLevel(const RangeShape& shape, const Mat4& world, const Eye& eye, int width, int height, int levels);

// The one level a large model seen across much of the picture (a landscape, a sky) samples, filtered:
// the level its texture shows at the model's centre, at least the first. Such scenery is seen at a
// nearly fixed scale, and choosing a level for every pixel costs the rasteriser more than the rest of
// the pixel.
int sceneryLevel(const RangeShape& shape, const Mat4& world, const Eye& eye, int width, int height,
                 int levels);

// Whether the range drawn with this world matrix lies wholly outside the view of clip matrix
// viewProjection, so that drawing it leaves no pixel.
bool outsideView(const RangeShape& shape, const Mat4& world, const Mat4& viewProjection);

// Whether the range's bounds, drawn with this world matrix, reach across at least the picture's height
// or around the camera: a model that may cover much of the picture.
bool coversMuchOfView(const RangeShape& shape, const Mat4& world, const Eye& eye);

// How far in front of the camera the centre of the range's bounds lies (clip-space w): the key that
// draws solid meshes roughly front to back. The nearest point of the bounds would not do: a large far
// backdrop reaches nearer with its bounds than the small models in front of it.
float centreDepth(const RangeShape& shape, const Mat4& world, const Mat4& viewProjection);

// The level of a particle copy of `side` texels (levels down to 1 texel) for a batch whose largest
// particle spans `pixels` pixels: the smallest level still at least as large as the particle, so that an
// unfiltered texel never covers more than one pixel.
int particleLevel(float pixels, int side, int levels);

// The largest number of pixels a particle of the batch spans on the screen (0 for none in front).
float largestParticlePixels(const std::vector<Particle>& particles, const Eye& eye);

// Whether an overlay quad on a picture of the given size shows its texture so much smaller than the
// texture's own size (more than 1.4 texels a pixel, along either axis) that mipmapping would sample a
// smaller level.
bool overlayShrinks(const DrawQuad& quad, int textureWidth, int textureHeight, int pictureWidth,
                    int pictureHeight);

} // namespace eng::gl
