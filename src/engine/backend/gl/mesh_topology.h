// Which side of a model's triangles faces outwards, so that opaque closed models can skip the triangles
// that face away from the camera: about half of every solid model, and the software rasteriser's time
// goes mostly into triangles. Plain arithmetic, no OpenGL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng::gl {

// How the outward faces of a closed surface are wound, seen from outside in a right-handed frame.
enum class Winding : int8_t {
    Open = 0,       // not a closed, consistently wound surface (or flat): draw both sides
    OutwardCcw = 1, // counter-clockwise seen from outside
    OutwardCw = -1,
};

// Looks at the triangles indices[0..count) over interleaved vertices of `stride` floats, the first three
// being the position. Vertices at the same position count as one (models split them at texture seams).
// A surface counts as closed when every edge is crossed as often in one direction as in the other;
// degenerate triangles are ignored. Every connected piece must enclose a volume of the same sign.
Winding closedWinding(const float* vertices, size_t vertexCount, size_t stride, const uint32_t* indices,
                      size_t count);

// Whether the outward faces show counter-clockwise on the screen when drawn with the column-major
// model-to-clip matrix: the transform turns the winding over when its determinant is negative (a
// mirrored model or the left-handed clip space). False for an Open surface or a flattening transform.
struct CullChoice {
    bool cull = false;
    bool frontCcw = true;
};
CullChoice cullChoice(Winding winding, const float (&modelToClip)[16]);

// A sheet whose every triangle faces up (+y, as wound: OutwardCcw counter-clockwise seen from above)
// and the height of its highest vertex; Open when some triangle faces down or sideways. Seen from
// anywhere above its highest point, such a sheet (a landscape's heights over the ground) shows only
// the faces turned up: a line of sight from above meets it first from above.
struct Sheet {
    Winding up = Winding::Open;
    float top = 0;
};
Sheet upwardSheet(const float* vertices, size_t vertexCount, size_t stride, const uint32_t* indices,
                  size_t count);

// Whether a camera at `eye` in the model's own space sees the sheet from above its highest point, and
// so may skip the faces turned down.
bool seenFromAbove(const Sheet& sheet, const float (&eye)[3]);

// Where the camera lies in a model's own space: the origin of eye space carried back through the
// column-major model-to-eye matrix (affine). False when the matrix flattens the model.
bool eyeInModel(const float (&modelToEye)[16], float (&eye)[3]);

// A large model (a landscape tile) is mostly off the screen even when part of it shows, and the
// rasteriser shades every vertex and sets up every triangle it is given before clipping. Its triangles
// split into slices over its bounds can be drawn slice by slice, the slices wholly
// off the screen left out.
struct Slice {
    uint32_t first = 0, count = 0; // indices in the reordered list
};
// Splits the triangles indices[0..count) over vertices of `stride` floats (position first) into slices of
// about `trianglesPerSlice` triangles each by where their centres lie on a grid over the two longest sides
// of the bounds (a landscape tile: along it and into the distance, so that its slices can be drawn
// nearest first). Appends the reordered indices to `out` (each slice keeps the triangles' order) and answers
// the slices, their `first` relative to where this range begins in `out`. One slice for a range that is
// not larger than a slice.
std::vector<Slice> sliceTriangles(const float* vertices, size_t stride, const uint32_t* indices, size_t count,
                                  size_t trianglesPerSlice, std::vector<uint32_t>& out);

} // namespace eng::gl
