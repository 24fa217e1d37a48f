// Where a landscape hides what lies behind it on the screen, worked out from its own triangles, so that
// the far backdrop need not be rasterised there. Plain arithmetic, no OpenGL.
//
// A landscape is a sheet of heights over a grid: along each line of the grid into the distance... and
// across it, the surface is the polyline through that line's vertices. Seen from above its highest point,
// a line of sight that passes below one of these polylines has crossed the sheet on its way (it started
// above it), so it meets the landscape: on the screen, everything below the projection of a grid line
// across the view is landscape. The highest of those projections, column by column, is a skyline the true
// one never falls below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng::gl {

// A line of a sheet's grid: its vertices in order, each joined to the next by an edge of a triangle.
using GridLine = std::vector<std::array<float, 3>>;

// The sheet's lines across the view: the vertices of the triangles indices[0..count) (over vertices of
// `stride` floats, position first) that share one z, in order of x, kept where each is joined to the next
// by a triangle's edge. Empty when the triangles are not a grid.
std::vector<GridLine> acrossLines(const float* vertices, size_t stride, const uint32_t* indices,
                                  size_t count);

// Lowers `top` (one value a band of `bandWidth` pixels, the screen row from the top of a picture
// `width` x `height` above which the band may show something other than the sheet) to where the lines
// drawn with the column-major model-to-clip matrix hide everything below. A band counts as hidden below a
// segment only where the segment spans the whole band; segments reaching behind the camera count for
// nothing. The lines that cannot lower any band (`skipLow`: by their bounds) are not followed vertex by
// vertex; the answer is the same.
void lowerSkyline(const std::vector<GridLine>& lines, const float (&modelToClip)[16], int width, int height,
                  int bandWidth, std::vector<float>& top, bool skipLow = true);

} // namespace eng::gl

namespace eng::gl {

// The bounds of a range's vertices in its model's space.
struct Bounds3 {
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
};
Bounds3 rangeBounds(const float* vertices, size_t stride, const uint32_t* indices, size_t count);

// The game scrolls copies of its far backdrop side by side, each overlapping the next at its ends, and
// where they overlap the rasteriser textures both when the nearer is drawn second. Two copies (the same
// range of `bounds`, placed by the column-major model-to-world matrices `left` and `right`, `left`'s
// centre further left on the picture) may each be drawn on their own side of the line halfway between
// their centres. The picture column (pixels from its left, of a picture `width` x `height`) of that
// line, or NAN when it is no such line: the copies do not lie side by side along one of the model's
// axes, the line does not lie well inside both (kSplitMargin of their extent along that axis from
// either end), or it does not stand upright on the picture.
inline constexpr float kSplitMargin = 0.05f;
float copySplit(const Bounds3& bounds, const float (&left)[16], const float (&right)[16],
                const float (&viewProjection)[16], int width, int height);

} // namespace eng::gl
