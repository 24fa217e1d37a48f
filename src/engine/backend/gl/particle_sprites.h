// Particles drawn as sprites: one point each, which the rasteriser covers as a single screen-aligned
// square. A particle faces the camera, so its quad is such a square already; drawn as two triangles, every
// 4 x 4 block of pixels along the diagonal between them is shaded twice, once for each triangle. The
// sprite covers only the square of its texture that holds visible texels, so a fully see-through
// margin is not shaded at all. Plain arithmetic, no OpenGL.
#pragma once

#include <cstdint>
#include <vector>

#include "picture_layout.h"
#include "visible_area.h"

namespace eng::gl {

// The square of texture coordinates a sprite spans: u0 .. u0 + side, v0 .. v0 + side, inside 0..1.
struct SpriteSquare {
    float u0 = 0, v0 = 0, side = 1;
    bool operator==(const SpriteSquare&) const = default;
};

// The smallest such square that holds the visible texels of a width x height texture (sampled
// unfiltered, a texel reaches no further than itself), kept inside the texture. The whole texture for an
// empty rectangle.
SpriteSquare spriteSquare(const TexelRect& visible, int width, int height);

// Texels at most this opaque add no more than two steps of 255 to a pixel (times the particle's
// colour), which no one sees on a moving particle; a sprite leaves them out where they lie along its
// texture's rim (the soft edge of a dot), an eighth of the pixels of the dot the game uses.
constexpr int kFaintestAlpha = 2;

// The bounds of the texels of an RGBA8 width x height image whose alpha exceeds `faintest` (empty when
// none does).
TexelRect texelsBrighterThan(const std::vector<uint8_t>& rgba, int width, int height, int faintest);

// Whether the particle looks the same as a sprite: square, its sprite's centre inside the view (a point
// whose centre leaves the view is dropped whole, so particles at the edges stay quads) and its sprite no
// larger than the rasteriser draws points (largestPixels). perUnit: pixels a world unit spans at w = 1.
bool drawnAsSprite(const Particle& particle, const Billboard& axes, const SpriteSquare& square,
                   const Mat4& viewProjection, float perUnit, float largestPixels);

// Appends the sprite's one vertex: the centre of its square (world space), the square's side in world
// units as the first texture coordinate, the particle's colour.
void appendSprite(std::vector<QuadVertex>& out, const Particle& particle, const Billboard& axes,
                  const SpriteSquare& square);

} // namespace eng::gl
