// Which part of a flat textured quad can leave a pixel. Menu art comes as large quads whose pictures are
// mostly fully see-through around a small drawn part; the mesh program discards those pixels, but only
// after the software rasteriser has paid for covering, texturing and testing them. A quad is drawn cut
// down to the rectangle of its texture that holds visible texels, widened by as far as filtering reaches,
// which gives the same picture at a fraction of the fill. Plain arithmetic, no OpenGL.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "../../devices/device.h"

namespace eng::gl {

// Texels [x0, x1) x [y0, y1) of a texture's first level.
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const TexelRect&) const = default;
};

// The bounds of the texels with any alpha at all, out of a width x height texture. Compressed images and
// images without pixels count as visible all over; an image without a single visible texel gives an
// empty rectangle.
// Also, on a coarse grid over the texture (cells of `cell` x `cell` texels, the last row and column
// smaller), which cells hold any: a frame or a ring is drawn as the cells along it, not as its bounds.
// Each cell also keeps the bounds of its visible texels, so that what is drawn of it reaches only as far
// past them as filtering does, not to the next cell's edge.
struct VisibleTexels {
    TexelRect rect;
    int width = 0, height = 0;
    int cell = 0, columns = 0, rows = 0;
    std::vector<bool> cells; // row by row; empty when every cell holds some (or none is looked into)
    // Texels [x0, x1) x [y0, y1) from the cell's corner: for each of cells, its visible ones' bounds
    // (empty for a cell that holds none). Empty when cells is, or cells are too large to say it in bytes.
    struct Bounds {
        uint8_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    std::vector<Bounds> bounds;
    bool whole() const { return rect == TexelRect{0, 0, width, height}; }
};
VisibleTexels visibleTexels(const TextureData& texture);

// A range of a geometry that is one flat parallelogram: two triangles over four corners with one normal,
// its positions an affine map of its texture coordinates, and those within 0..1 (no repeats).
struct FlatQuad {
    float origin[3]; // where texture coordinate (0, 0) lies
    float perU[3];   // the step in position for one unit of u, and of v
    float perV[3];
    float normal[3];
    float u0, v0, u1, v1; // the texture coordinates it spans (u0 < u1, v0 < v1)
};
std::optional<FlatQuad> flatQuad(const float* vertices, size_t stride, size_t uvOffset,
                                 const uint32_t* indices, size_t count);

// A rectangle of texture coordinates.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool empty() const { return u1 <= u0 || v1 <= v0; }
};

// The most texels the quad shows per pixel along either texture axis when drawn with the model-to-clip
// matrix on a picture of the given size, for a texture of the given size; infinity when a corner lies
// behind the camera or the quad shows edge-on.
float texelsPerPixel(const FlatQuad& quad, const Mat4& modelToClip, int pictureWidth, int pictureHeight,
                     int textureWidth, int textureHeight);

// The texture coordinates that can show visible texels on a draw at `texelsPerPixel`: the visible texels
// widened by the reach of bilinear filtering at the mip level that density picks (a level's texels
// average a block of first-level texels), then cut to the quad's own range. Along an axis where the widened
// rectangle meets the texture's edge the whole range stays, since a wrapping sampler reads across the
// edge. Empty when nothing can show.
UvRect drawnRect(const VisibleTexels& visible, const FlatQuad& quad, float texelsPerPixel);

// The same reach, cell by cell: disjoint rectangles (blending must not meet a pixel twice) of whole cells
// that together hold every cell within reach of a visible texel (across the texture's edges too, for a
// wrapping sampler), cut to the quad's range; each then shrunk to what lies within reach of the visible
// texels near it (`tight`: the bounds kept per cell; without them, or not tight, whole cells). When they
// would leave out too little to pay for their extra triangles, or be too many, the one rectangle
// drawnRect answers. Empty when nothing can show.
std::vector<UvRect> drawnRects(const VisibleTexels& visible, const FlatQuad& quad, float texelsPerPixel,
                               bool tight = true);

// The four corners of the part of the quad that spans `rect`, as interleaved vertices of eight floats
// (position, normal, texture coordinate), in the order (u0, v0), (u1, v0), (u1, v1), (u0, v1).
std::array<float, 32> quadCorners(const FlatQuad& quad, const UvRect& rect);

} // namespace eng::gl
