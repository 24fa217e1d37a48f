#include "visible_area.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace eng::gl {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// How close positions, normals and texture coordinates must agree to count as the same, relative to the
// quad's size for positions.
constexpr float kTolerance = 1e-4f;

// The grid of visible cells: at most this many cells along a side, each at least kSmallestCell texels.
constexpr int kMostCellsAcross = 32;
constexpr int kSmallestCell = 8;
// Cut into cells only when they leave out at least this part of the one rectangle's area, in at most
// this many rectangles: each costs the rasteriser two more triangles to set up.
constexpr float kLeastCellSaving = 0.2f;
constexpr size_t kMostCellRects = 24;

// The level mipmapping picks is at most the density's logarithm rounded up; one level more allows for a
// quad seen at a slant, whose density is higher at its far side than along its edges. Bilinear filtering
// at level L reaches less than two of its texels, 2^(L+1) first-level texels, past the block that holds a
// visible texel. Negative when it reaches everywhere.
int filterReach(float texelsPerPixel) {
    const int level = int(std::ceil(std::log2(std::max(texelsPerPixel, 1.0f)))) + 1;
    return level > 12 ? -1 : 2 << level;
}

const float* vertexAt(const float* vertices, size_t stride, uint32_t index) {
    return vertices + size_t(index) * stride;
}

// Which of the texture rectangle's corners (0: u0 v0, 1: u1 v0, 2: u1 v1, 3: u0 v1) a texture coordinate
// is, or -1.
int cornerOf(const float* uv, float u0, float v0, float u1, float v1) {
    const auto near = [](float a, float b) { return std::fabs(a - b) <= kTolerance; };
    const bool left = near(uv[0], u0), right = near(uv[0], u1);
    const bool top = near(uv[1], v0), bottom = near(uv[1], v1);
    if (left && top) return 0;
    if (right && top) return 1;
    if (right && bottom) return 2;
    if (left && bottom) return 3;
    return -1;
}

} // namespace

VisibleTexels visibleTexels(const TextureData& texture) {
    VisibleTexels v;
    v.width = texture.width;
    v.height = texture.height;
    v.rect = {0, 0, texture.width, texture.height};
    if (texture.format != TextureData::Format::RGBA8 || texture.mips.empty() || texture.width <= 0 ||
        texture.height <= 0 || texture.mips[0].size() < size_t(texture.width) * size_t(texture.height) * 4)
        return v;
    const uint8_t* px = texture.mips[0].data();
    TexelRect r{texture.width, texture.height, 0, 0};
    for (int y = 0; y < texture.height; ++y) {
        const uint8_t* row = px + size_t(y) * size_t(texture.width) * 4;
        int first = 0;
        while (first < texture.width && row[size_t(first) * 4 + 3] == 0)
            ++first;
        if (first == texture.width) continue;
        int last = texture.width - 1;
        while (row[size_t(last) * 4 + 3] == 0)
            --last;
        r.x0 = std::min(r.x0, first);
        r.x1 = std::max(r.x1, last + 1);
        r.y0 = std::min(r.y0, y);
        r.y1 = y + 1;
    }
    v.rect = r.empty() ? TexelRect{} : r;
    if (v.rect.empty()) return v;
    v.cell = std::max(kSmallestCell,
                      (std::max(texture.width, texture.height) + kMostCellsAcross - 1) / kMostCellsAcross);
    v.columns = (texture.width + v.cell - 1) / v.cell;
    v.rows = (texture.height + v.cell - 1) / v.cell;
    v.cells.assign(size_t(v.columns) * size_t(v.rows), false);
    const bool bounded = v.cell <= 255;
    if (bounded) v.bounds.assign(v.cells.size(), {255, 255, 0, 0});
    for (int y = r.y0; y < r.y1; ++y) {
        const uint8_t* row = px + size_t(y) * size_t(texture.width) * 4;
        for (int x = r.x0; x < r.x1; ++x)
            if (row[size_t(x) * 4 + 3] != 0) {
                const size_t at = size_t(y / v.cell) * size_t(v.columns) + size_t(x / v.cell);
                v.cells[at] = true;
                if (!bounded) continue;
                VisibleTexels::Bounds& b = v.bounds[at];
                const auto cx = uint8_t(x % v.cell), cy = uint8_t(y % v.cell);
                b.x0 = std::min(b.x0, cx);
                b.y0 = std::min(b.y0, cy);
                b.x1 = std::max(b.x1, uint8_t(cx + 1));
                b.y1 = std::max(b.y1, uint8_t(cy + 1));
            }
    }
    for (size_t at = 0; at < v.bounds.size(); ++at)
        if (!v.cells[at]) v.bounds[at] = {};
    return v;
}

std::optional<FlatQuad> flatQuad(const float* vertices, size_t stride, size_t uvOffset,
                                 const uint32_t* indices, size_t count) {
    if (count != 6) return std::nullopt;
    FlatQuad q{};
    q.u0 = q.v0 = kInfinity;
    q.u1 = q.v1 = -kInfinity;
    for (size_t i = 0; i < count; ++i) {
        const float* uv = vertexAt(vertices, stride, indices[i]) + uvOffset;
        q.u0 = std::min(q.u0, uv[0]);
        q.u1 = std::max(q.u1, uv[0]);
        q.v0 = std::min(q.v0, uv[1]);
        q.v1 = std::max(q.v1, uv[1]);
    }
    if (q.u0 < -kTolerance || q.v0 < -kTolerance || q.u1 > 1 + kTolerance || q.v1 > 1 + kTolerance ||
        q.u1 - q.u0 <= kTolerance || q.v1 - q.v0 <= kTolerance)
        return std::nullopt;
    // Each triangle leaves out one corner of the texture rectangle; the two together tile it only when
    // the corners they leave out are opposite.
    int left[2];
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (int k = 0; k < 3; ++k) {
            const int corner =
                cornerOf(vertexAt(vertices, stride, indices[t * 3 + k]) + uvOffset, q.u0, q.v0, q.u1, q.v1);
            if (corner < 0 || (seen & (1 << corner))) return std::nullopt;
            seen |= 1 << corner;
        }
        left[t] = std::countr_zero(unsigned(~seen & 15));
    }
    if ((left[0] + 2) % 4 != left[1]) return std::nullopt;

    // Position as an affine map of the texture coordinate, from the first triangle's corners.
    const float* a = vertexAt(vertices, stride, indices[0]);
    const float* b = vertexAt(vertices, stride, indices[1]);
    const float* c = vertexAt(vertices, stride, indices[2]);
    const float du1 = b[uvOffset] - a[uvOffset], dv1 = b[uvOffset + 1] - a[uvOffset + 1];
    const float du2 = c[uvOffset] - a[uvOffset], dv2 = c[uvOffset + 1] - a[uvOffset + 1];
    const float det = du1 * dv2 - du2 * dv1;
    if (std::fabs(det) <= kTolerance * kTolerance) return std::nullopt;
    float size = 0;
    for (int k = 0; k < 3; ++k) {
        const float e1 = b[k] - a[k], e2 = c[k] - a[k];
        q.perU[k] = (e1 * dv2 - e2 * dv1) / det;
        q.perV[k] = (e2 * du1 - e1 * du2) / det;
        q.origin[k] = a[k] - a[uvOffset] * q.perU[k] - a[uvOffset + 1] * q.perV[k];
        q.normal[k] = a[3 + k];
        size = std::max({size, std::fabs(e1), std::fabs(e2)});
    }
    for (size_t i = 0; i < count; ++i) {
        const float* p = vertexAt(vertices, stride, indices[i]);
        for (int k = 0; k < 3; ++k) {
            const float expected = q.origin[k] + p[uvOffset] * q.perU[k] + p[uvOffset + 1] * q.perV[k];
            if (std::fabs(p[k] - expected) > kTolerance * std::max(size, 1.0f)) return std::nullopt;
            if (std::fabs(p[3 + k] - q.normal[k]) > kTolerance) return std::nullopt;
        }
    }
    return q;
}

float texelsPerPixel(const FlatQuad& quad, const Mat4& modelToClip, int pictureWidth, int pictureHeight,
                     int textureWidth, int textureHeight) {
    const float us[4] = {quad.u0, quad.u1, quad.u1, quad.u0};
    const float vs[4] = {quad.v0, quad.v0, quad.v1, quad.v1};
    float px[4][2];
    const float* m = modelToClip.m;
    for (int i = 0; i < 4; ++i) {
        float p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = quad.origin[k] + us[i] * quad.perU[k] + vs[i] * quad.perV[k];
        const float x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
        const float y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
        const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
        if (!(w > 1e-6f)) return kInfinity;
        px[i][0] = x / w * 0.5f * float(pictureWidth);
        px[i][1] = y / w * 0.5f * float(pictureHeight);
    }
    const auto pixels = [&](int i, int j) { return std::hypot(px[j][0] - px[i][0], px[j][1] - px[i][1]); };
    const float alongU = std::min(pixels(0, 1), pixels(3, 2));
    const float alongV = std::min(pixels(0, 3), pixels(1, 2));
    if (!(alongU > 1e-6f) || !(alongV > 1e-6f)) return kInfinity;
    return std::max((quad.u1 - quad.u0) * float(textureWidth) / alongU,
                    (quad.v1 - quad.v0) * float(textureHeight) / alongV);
}

UvRect drawnRect(const VisibleTexels& visible, const FlatQuad& quad, float texelsPerPixel) {
    const UvRect whole{quad.u0, quad.v0, quad.u1, quad.v1};
    if (visible.rect.empty()) return {0, 0, 0, 0};
    if (visible.whole() || !std::isfinite(texelsPerPixel) || visible.width <= 0 || visible.height <= 0)
        return whole;
    const int reach = filterReach(texelsPerPixel);
    if (reach < 0) return whole;
    UvRect r = whole;
    const TexelRect& t = visible.rect;
    if (t.x0 - reach > 0 && t.x1 + reach < visible.width) {
        r.u0 = std::max(r.u0, float(t.x0 - reach) / float(visible.width));
        r.u1 = std::min(r.u1, float(t.x1 + reach) / float(visible.width));
    }
    if (t.y0 - reach > 0 && t.y1 + reach < visible.height) {
        r.v0 = std::max(r.v0, float(t.y0 - reach) / float(visible.height));
        r.v1 = std::min(r.v1, float(t.y1 + reach) / float(visible.height));
    }
    return r.empty() ? UvRect{0, 0, 0, 0} : r;
}

namespace {

// Floor division and its remainder, for cells beyond the texture's edges.
int floorDiv(int a, int b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The part of `rect` (texture coordinates, within the cells it spans) that lies within `reach` texels of
// a visible texel, by the bounds of the visible cells up to `spread` cells around it, across the
// texture's edges as a wrapping sampler reads; empty when none is near.
UvRect tightened(const VisibleTexels& v, const UvRect& rect, int reach, int spread) {
    const float width = float(v.width), height = float(v.height);
    const float x0 = rect.u0 * width, x1 = rect.u1 * width, y0 = rect.v0 * height, y1 = rect.v1 * height;
    float bx0 = kInfinity, by0 = kInfinity, bx1 = -kInfinity, by1 = -kInfinity;
    const int cx0 = int(std::floor(x0 / float(v.cell))) - spread,
              cx1 = int(std::ceil(x1 / float(v.cell))) + spread;
    const int cy0 = int(std::floor(y0 / float(v.cell))) - spread,
              cy1 = int(std::ceil(y1 / float(v.cell))) + spread;
    for (int cy = cy0; cy < cy1; ++cy) {
        const int turnY = floorDiv(cy, v.rows), wy = cy - turnY * v.rows;
        for (int cx = cx0; cx < cx1; ++cx) {
            const int turnX = floorDiv(cx, v.columns), wx = cx - turnX * v.columns;
            const size_t at = size_t(wy) * size_t(v.columns) + size_t(wx);
            if (!v.cells[at]) continue;
            const VisibleTexels::Bounds& b = v.bounds[at];
            const float left = float(turnX * v.width + wx * v.cell),
                        top = float(turnY * v.height + wy * v.cell);
            const float tx0 = std::max(x0, left + float(b.x0 - reach)),
                        tx1 = std::min(x1, left + float(b.x1 + reach));
            const float ty0 = std::max(y0, top + float(b.y0 - reach)),
                        ty1 = std::min(y1, top + float(b.y1 + reach));
            if (tx1 <= tx0 || ty1 <= ty0) continue;
            bx0 = std::min(bx0, tx0), bx1 = std::max(bx1, tx1);
            by0 = std::min(by0, ty0), by1 = std::max(by1, ty1);
        }
    }
    if (bx1 <= bx0 || by1 <= by0) return {0, 0, 0, 0};
    return {bx0 / width, by0 / height, bx1 / width, by1 / height};
}

} // namespace

std::vector<UvRect> drawnRects(const VisibleTexels& visible, const FlatQuad& quad, float texelsPerPixel,
                               bool tight) {
    const UvRect one = drawnRect(visible, quad, texelsPerPixel);
    if (one.empty()) return {};
    const int reach = filterReach(texelsPerPixel);
    if (visible.cells.empty() || !std::isfinite(texelsPerPixel) || reach < 0 || visible.cell <= 0)
        return {one};
    const int columns = visible.columns, rows = visible.rows;
    const int spread = (reach + visible.cell - 1) / visible.cell;
    if (2 * spread + 1 >= columns && 2 * spread + 1 >= rows) return {one};
    // The visible cells spread by the filter's reach, around the edges as a wrapping sampler reads.
    const auto at = [&](int x, int y) {
        return bool(visible.cells[size_t((y % rows + rows) % rows) * size_t(columns) +
                                  size_t((x % columns + columns) % columns)]);
    };
    std::vector<bool> drawn(visible.cells.size(), false);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            bool any = false;
            for (int dy = -spread; dy <= spread && !any; ++dy)
                for (int dx = -spread; dx <= spread && !any; ++dx)
                    any = at(x + dx, y + dy);
            drawn[size_t(y) * size_t(columns) + size_t(x)] = any;
        }
    // Runs of drawn cells in each row; a row with the same runs as the one above extends its rectangles.
    const float cellU = float(visible.cell) / float(visible.width);
    const float cellV = float(visible.cell) / float(visible.height);
    std::vector<UvRect> rects;
    std::vector<std::pair<int, int>> runs, above;
    size_t aboveFirst = 0;
    float area = 0;
    for (int y = 0; y < rows; ++y) {
        runs.clear();
        for (int x = 0; x < columns;) {
            if (!drawn[size_t(y) * size_t(columns) + size_t(x)]) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < columns && drawn[size_t(y) * size_t(columns) + size_t(x)])
                ++x;
            runs.emplace_back(first, x);
        }
        const float v0 = float(y) * cellV, v1 = std::min(1.0f, float(y + 1) * cellV);
        if (!runs.empty() && runs == above) {
            for (size_t k = aboveFirst; k < rects.size(); ++k)
                rects[k].v1 = v1;
            continue;
        }
        aboveFirst = rects.size();
        for (const auto& [first, end] : runs)
            rects.push_back({float(first) * cellU, v0, std::min(1.0f, float(end) * cellU), v1});
        above = runs;
    }
    std::vector<UvRect> cut;
    for (const UvRect& r : rects) {
        UvRect c{std::max(r.u0, one.u0), std::max(r.v0, one.v0), std::min(r.u1, one.u1),
                 std::min(r.v1, one.v1)};
        if (!c.empty() && tight && visible.bounds.size() == visible.cells.size())
            c = tightened(visible, c, reach, spread);
        if (c.empty()) continue;
        cut.push_back(c);
        area += (c.u1 - c.u0) * (c.v1 - c.v0);
    }
    const float oneArea = (one.u1 - one.u0) * (one.v1 - one.v0);
    if (cut.empty()) return {};
    if (cut.size() > kMostCellRects || area > (1 - kLeastCellSaving) * oneArea) return {one};
    return cut;
}

std::array<float, 32> quadCorners(const FlatQuad& quad, const UvRect& rect) {
    const float us[4] = {rect.u0, rect.u1, rect.u1, rect.u0};
    const float vs[4] = {rect.v0, rect.v0, rect.v1, rect.v1};
    std::array<float, 32> out{};
    for (int i = 0; i < 4; ++i) {
        float* v = out.data() + i * 8;
        for (int k = 0; k < 3; ++k) {
            v[k] = quad.origin[k] + us[i] * quad.perU[k] + vs[i] * quad.perV[k];
            v[3 + k] = quad.normal[k];
        }
        v[6] = us[i];
        v[7] = vs[i];
    }
    return out;
}

} // namespace eng::gl
