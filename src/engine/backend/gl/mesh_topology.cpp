/*
 * Judges from plain triangle data which way a model's faces turn, decides when the hidden ones may
 * be skipped, and cuts large models into pieces for drawing. closedWinding and upwardSheet examine
 * a mesh in its own space, without a matrix. Their results are then combined with the view:
 * cullChoice takes a winding and a matrix, while seenFromAbove compares a sheet with the eye
 * position that eyeInModel computes. Open is the cautious answer throughout and leads to no
 * culling. sliceTriangles is independent of the rest and merely reorders indices.
 */
#include "mesh_topology.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace eng::gl {

namespace {

using Position = std::array<float, 3>;
using Cell = std::array<int64_t, 3>;

// One id per distinct position. Positions closer than a hundred-thousandth of the model's size count
// as one: models repeat a position at texture seams, and a seam computed twice (sin 0 and sin 2 pi)
// differs in the last bits.
std::vector<uint32_t> weldPositions(const float* vertices, size_t vertexCount, size_t stride) {
    // The inverted bounds also cover an empty mesh: the diagonal then comes out infinite and the
    // check on the cell size returns an empty list.
    Position low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
    for (size_t v = 0; v < vertexCount; ++v) {
        for (size_t i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], vertices[v * stride + i]);
            high[i] = std::max(high[i], vertices[v * stride + i]);
        }
    }
    double diagonal = 0;
    for (size_t i = 0; i < 3; ++i)
        diagonal += (double(high[i]) - low[i]) * (double(high[i]) - low[i]);
    const double cell = 1e-5 * std::sqrt(diagonal);
    // Zero means that all positions coincide. Written as a negation so that NaN is refused too.
    if (!(cell > 0) || !std::isfinite(cell)) return {};
    std::vector<Cell> cells(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
        for (size_t i = 0; i < 3; ++i)
            cells[v][i] = std::llround(vertices[v * stride + i] / cell);
    std::vector<uint32_t> order(vertexCount);
    std::iota(order.begin(), order.end(), 0u);
    // Sorting puts equal cells side by side, so one pass comparing neighbours can number them.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return cells[a] < cells[b]; });
    std::vector<uint32_t> id(vertexCount);
    uint32_t next = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // Ids run from 0 without gaps and stay below vertexCount, which lets closedWinding use
        // them as indices into arrays of that size.
        if (i > 0 && cells[order[i]] != cells[order[i - 1]]) ++next;
        id[order[i]] = next;
    }
    return id;
}

// A disjoint-set forest over the welded ids: ids linked through shared triangles end up with the
// same root, which then names their connected piece.
class Components {
public:
    explicit Components(size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0u); }
    uint32_t root(uint32_t v) {
        // Points each visited entry at its grandparent, which shortens later walks. In the chain
        // 3, 2, 1, 0 a search from 3 goes to 1 and then to 0.
        while (parent_[v] != v)
            v = parent_[v] = parent_[parent_[v]];
        return v;
    }
    // Root is hung on root, so no cycle can form; joining two members of one piece leaves the root
    // pointing at itself.
    void join(uint32_t a, uint32_t b) { parent_[root(a)] = root(b); }

private:
    std::vector<uint32_t> parent_;
};

} // namespace

// Applies three tests in turn: the directed edges must balance, every connected piece must enclose
// a noticeable volume, and all those volumes must have the same sign. The edge test comes first
// because a signed volume means little for a surface with holes.
Winding closedWinding(const float* vertices, size_t vertexCount, size_t stride, const uint32_t* indices,
                      size_t count) {
    if (!vertices || !indices || stride < 3 || count < 3) return Winding::Open;
    const std::vector<uint32_t> id = weldPositions(vertices, vertexCount, stride);
    if (id.empty()) return Winding::Open;

    std::vector<uint64_t> edges, reversed;
    std::vector<std::array<uint32_t, 3>> triangles; // vertex indices of the triangles that have an area
    Components pieces(vertexCount);
    for (size_t t = 0; t + 3 <= count; t += 3) {
        const uint32_t v[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (v[0] >= vertexCount || v[1] >= vertexCount || v[2] >= vertexCount) return Winding::Open;
        const uint32_t w[3] = {id[v[0]], id[v[1]], id[v[2]]};
        // Drops triangles with two corners welded together. A sliver with three distinct ids
        // stays, since its neighbours need its edges to balance theirs.
        if (w[0] == w[1] || w[1] == w[2] || w[2] == w[0]) continue;
        for (int e = 0; e < 3; ++e) {
            const uint64_t a = w[e], b = w[(e + 1) % 3];
            // Start in the upper half, end in the lower, so that a directed edge is one sortable
            // number; 2 to 5 goes into `edges` and 5 to 2 into `reversed`.
            edges.push_back(a << 32 | b);
            reversed.push_back(b << 32 | a);
        }
        pieces.join(w[0], w[1]);
        pieces.join(w[1], w[2]);
        triangles.push_back({v[0], v[1], v[2]});
    }
    if (triangles.empty()) return Winding::Open;
    std::sort(edges.begin(), edges.end());
    std::sort(reversed.begin(), reversed.end());
    // The sorted lists match exactly when each directed edge occurs as often as its opposite. A
    // lone triangle 0, 1, 2 has the edge 0 to 1 but no 1 to 0, so it is Open. An edge shared by
    // four triangles passes if two run each way.
    if (edges != reversed) return Winding::Open;

    // Volumes are taken about the middle of the bounding box, which keeps the sums well conditioned.
    Position low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
    for (const auto& tri : triangles) {
        for (uint32_t v : tri) {
            for (int i = 0; i < 3; ++i) {
                low[size_t(i)] = std::min(low[size_t(i)], vertices[size_t(v) * stride + size_t(i)]);
                high[size_t(i)] = std::max(high[size_t(i)], vertices[size_t(v) * stride + size_t(i)]);
            }
        }
    }
    double centre[3], diagonal = 0;
    for (int i = 0; i < 3; ++i) {
        centre[i] = (double(low[size_t(i)]) + high[size_t(i)]) / 2;
        diagonal += (double(high[size_t(i)]) - low[size_t(i)]) * (double(high[size_t(i)]) - low[size_t(i)]);
    }
    // `diagonal` is a squared length, so the power 1.5 makes it a length cubed, comparable with a
    // volume. A unit cube gives 3 and a threshold of about 0.0000052 against its volume of 1.
    const double minVolume = 1e-6 * std::pow(diagonal, 1.5);

    // Six times the signed volume of each connected piece, by the piece's root.
    std::vector<double> volume(vertexCount, 0.0);
    // Marks the ids that are roots of real pieces; a volume of 0 alone could not tell a flat piece
    // from an unused entry.
    std::vector<bool> used(vertexCount, false);
    for (const auto& tri : triangles) {
        double p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                p[k][i] = vertices[size_t(tri[size_t(k)]) * stride + size_t(i)] - centre[i];
        // The product of p0 with p1 x p2 is six times the signed volume of the tetrahedron between
        // the triangle and the centre. It is positive where the triangle looks counter-clockwise
        // from the side away from the centre. Over a closed piece the parts outside it cancel,
        // even if the centre lies elsewhere.
        const double cross[3] = {p[1][1] * p[2][2] - p[1][2] * p[2][1], p[1][2] * p[2][0] - p[1][0] * p[2][2],
                                 p[1][0] * p[2][1] - p[1][1] * p[2][0]};
        const uint32_t root = pieces.root(id[tri[0]]);
        volume[root] += p[0][0] * cross[0] + p[0][1] * cross[1] + p[0][2] * cross[2];
        used[root] = true;
    }
    int sign = 0;
    for (size_t r = 0; r < vertexCount; ++r) {
        if (!used[r]) continue;
        // The threshold comes from the whole mesh, so one tiny closed piece beside a large body
        // makes everything Open. With a box diagonal of 100 the limit is a volume of 1.
        if (std::fabs(volume[r]) / 6 <= minVolume) return Winding::Open; // flat: both sides show
        const int s = volume[r] > 0 ? 1 : -1;
        // A single winding has to serve the whole draw, so pieces wound opposite ways, such as a
        // hollow body's inner shell, rule culling out.
        if (sign != 0 && s != sign) return Winding::Open;
        sign = s;
    }
    if (sign == 0) return Winding::Open;
    return sign > 0 ? Winding::OutwardCcw : Winding::OutwardCw;
}

// Needs no welding, because each triangle is judged by itself. What counts is that all vertical
// normal components agree in sign: a sheet wound the other way throughout is accepted as
// OutwardCw.
Sheet upwardSheet(const float* vertices, size_t vertexCount, size_t stride, const uint32_t* indices,
                  size_t count) {
    if (!vertices || !indices || stride < 3 || count < 3) return {};
    int sign = 0;
    float top = -INFINITY;
    for (size_t t = 0; t + 3 <= count; t += 3) {
        const float* p[3];
        for (size_t k = 0; k < 3; ++k) {
            if (indices[t + k] >= vertexCount) return {};
            p[k] = vertices + size_t(indices[t + k]) * stride;
            top = std::max(top, p[k][1]);
        }
        // The y of the triangle's normal as wound: (p1 - p0) x (p2 - p0).
        const double ax = double(p[1][0]) - p[0][0], az = double(p[1][2]) - p[0][2];
        const double bx = double(p[2][0]) - p[0][0], bz = double(p[2][2]) - p[0][2];
        const double ny = az * bx - ax * bz;
        const double ay = double(p[1][1]) - p[0][1], by = double(p[2][1]) - p[0][1];
        // Adds the sizes of all three normal components, which separates a triangle without area,
        // skipped here, from a vertical one, whose `ny` is 0 but which makes the sheet Open below.
        const double area = std::fabs(ny) + std::fabs(ay * bz - az * by) + std::fabs(ax * by - ay * bx);
        if (area == 0) continue; // degenerate
        const int s = ny > 0 ? 1 : ny < 0 ? -1 : 0;
        if (s == 0 || (sign != 0 && s != sign)) return {};
        sign = s;
    }
    if (sign == 0) return {};
    return {sign > 0 ? Winding::OutwardCcw : Winding::OutwardCw, top};
}

// An eye exactly level with the highest vertex does not count as above.
bool seenFromAbove(const Sheet& sheet, const float (&eye)[3]) {
    return sheet.up != Winding::Open && eye[1] > sheet.top;
}

bool eyeInModel(const float (&m)[16], float (&eye)[3]) {
    // Solve A x = -t for the 3x3 part A and the translation t (Cramer's rule).
    const double a[3][3] = {{m[0], m[4], m[8]}, {m[1], m[5], m[9]}, {m[2], m[6], m[10]}};
    // The eye is the point that the matrix takes to the origin. A matrix that just moves by (0, 0,
    // -5) puts it at (0, 0, 5).
    const double t[3] = {-double(m[12]), -double(m[13]), -double(m[14])};
    const auto det3 = [](const double(&c)[3][3]) {
        return c[0][0] * (c[1][1] * c[2][2] - c[1][2] * c[2][1]) -
               c[0][1] * (c[1][0] * c[2][2] - c[1][2] * c[2][0]) +
               c[0][2] * (c[1][0] * c[2][1] - c[1][1] * c[2][0]);
    };
    const double det = det3(a);
    // Refuses zero, infinite and NaN determinants before the division; `eye` is left untouched
    // then.
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
    // Each coordinate is the determinant of A with that column replaced by the right-hand side,
    // divided by the determinant of A.
    for (int col = 0; col < 3; ++col) {
        double c[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                c[r][k] = k == col ? t[r] : a[r][k];
        eye[col] = float(det3(c) / det);
    }
    return true;
}

// Works per draw, since the same mesh may be mirrored by one matrix and not by another. For
// OutwardCcw a determinant of -2 gives counter-clockwise fronts and +2 clockwise ones; OutwardCw
// is the reverse.
CullChoice cullChoice(Winding winding, const float (&m)[16]) {
    if (winding == Winding::Open) return {};
    // Determinant of the column-major 4x4 by expansion in 2x2 minors.
    const double a[16] = {m[0], m[4], m[8],  m[12], m[1], m[5], m[9],  m[13],
                          m[2], m[6], m[10], m[14], m[3], m[7], m[11], m[15]}; // row-major copy
    // The s minors come from the upper two rows and the c minors from the lower two; each product
    // below pairs minors over complementary columns.
    const double s0 = a[0] * a[5] - a[4] * a[1], s1 = a[0] * a[6] - a[4] * a[2],
                 s2 = a[0] * a[7] - a[4] * a[3], s3 = a[1] * a[6] - a[5] * a[2],
                 s4 = a[1] * a[7] - a[5] * a[3], s5 = a[2] * a[7] - a[6] * a[3];
    const double c5 = a[10] * a[15] - a[14] * a[11], c4 = a[9] * a[15] - a[13] * a[11],
                 c3 = a[9] * a[14] - a[13] * a[10], c2 = a[8] * a[15] - a[12] * a[11],
                 c1 = a[8] * a[14] - a[12] * a[10], c0 = a[8] * a[13] - a[12] * a[9];
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) return {};
    // Outward counter-clockwise faces of a right-handed model stay counter-clockwise on the screen under
    // the usual perspective, whose determinant is negative (it turns eye space's handedness over).
    return {true, (winding == Winding::OutwardCcw) == (det < 0)};
}

// There is no vertex count to check against, so the indices must be valid already. Slices are
// equal in area on the grid, not in triangles, so their counts can differ widely from the target.
std::vector<Slice> sliceTriangles(const float* vertices, size_t stride, const uint32_t* indices, size_t count,
                                  size_t trianglesPerSlice, std::vector<uint32_t>& out) {
    const size_t triangles = count / 3;
    // `out` may already hold other ranges; slice offsets are counted from here.
    const size_t base = out.size();
    // A target of 0 is caught here too, before it would become a divisor. An empty range yields
    // one slice of count 0.
    if (triangles <= trianglesPerSlice || trianglesPerSlice == 0) {
        out.insert(out.end(), indices, indices + triangles * 3);
        return {{0, uint32_t(triangles * 3)}};
    }
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t i = 0; i < triangles * 3; ++i)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], vertices[size_t(indices[i]) * stride + size_t(c)]);
            hi[c] = std::max(hi[c], vertices[size_t(indices[i]) * stride + size_t(c)]);
        }
    // The two longest sides, cut into about as many cells as the range needs, as square as they come.
    int axes[3] = {0, 1, 2};
    std::sort(axes, axes + 3, [&](int a, int b) { return hi[a] - lo[a] > hi[b] - lo[b]; });
    const int along = axes[0], across = axes[1];
    const size_t cells = (triangles + trianglesPerSlice - 1) / trianglesPerSlice;
    const float extentAlong = hi[along] - lo[along], extentAcross = hi[across] - lo[across];
    // Columns times rows should be about `cells`, and columns over rows about `ratio`, hence the
    // square root. Ten cells on sides 40 and 10 give sqrt(40), so 6 columns and 2 rows. Without
    // any extent across, everything goes into one row.
    const double ratio = extentAcross > 0 ? double(extentAlong) / double(extentAcross) : double(cells);
    const size_t columns =
        std::clamp<size_t>(size_t(std::lround(std::sqrt(double(cells) * ratio))), 1, cells);
    const size_t rows = (cells + columns - 1) / columns;
    const size_t slices = columns * rows;
    const auto part = [&](size_t t, int axis, float extent, size_t parts) {
        float centre = 0;
        for (size_t k = 0; k < 3; ++k)
            centre += vertices[size_t(indices[t * 3 + k]) * stride + size_t(axis)];
        const float at = extent > 0 ? (centre / 3 - lo[axis]) / extent : 0;
        // A centre on the far border has the fraction 1 and would land in cell `parts`, one past
        // the end; rounding can also push one slightly below 0.
        return std::min(parts - 1, size_t(std::max(0.0f, at) * float(parts)));
    };
    const auto sliceOf = [&](size_t t) {
        return part(t, across, extentAcross, rows) * columns + part(t, along, extentAlong, columns);
    };
    std::vector<Slice> result;
    // Goes over all triangles once per slice, so the work grows with slices times triangles. In
    // return the original order survives within a slice and no buckets are needed.
    for (size_t s = 0; s < slices; ++s) {
        Slice slice{uint32_t(out.size() - base), 0};
        for (size_t t = 0; t < triangles; ++t)
            if (sliceOf(t) == s) out.insert(out.end(), indices + t * 3, indices + t * 3 + 3);
        slice.count = uint32_t(out.size() - base) - slice.first;
        // Grid cells without triangles are left out, so the result can be shorter than columns
        // times rows and a position in it does not identify a cell.
        if (slice.count > 0) result.push_back(slice);
    }
    return result;
}

} // namespace eng::gl
