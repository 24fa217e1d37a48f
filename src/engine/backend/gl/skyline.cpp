#include "skyline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace eng::gl {

std::vector<GridLine> acrossLines(const float* vertices, size_t stride, const uint32_t* indices,
                                  size_t count) {
    if (!vertices || !indices || stride < 3 || count < 3) return {};
    std::set<std::pair<uint32_t, uint32_t>> edges;
    std::map<float, std::vector<uint32_t>> byDepth; // the vertices of each z
    std::set<uint32_t> seen;
    for (size_t t = 0; t + 3 <= count; t += 3)
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t a = indices[t + k], b = indices[t + (k + 1) % 3];
            edges.insert(std::minmax(a, b));
            if (seen.insert(a).second) byDepth[vertices[size_t(a) * stride + 2]].push_back(a);
        }
    std::vector<GridLine> lines;
    for (auto& [z, row] : byDepth) {
        if (row.size() < 2) continue;
        std::sort(row.begin(), row.end(), [&](uint32_t a, uint32_t b) {
            return vertices[size_t(a) * stride] < vertices[size_t(b) * stride];
        });
        bool joined = true;
        for (size_t i = 0; joined && i + 1 < row.size(); ++i)
            joined = edges.count(std::minmax(row[i], row[i + 1])) > 0;
        if (!joined) continue;
        GridLine line;
        for (uint32_t v : row) {
            const float* p = vertices + size_t(v) * stride;
            line.push_back({p[0], p[1], p[2]});
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void lowerSkyline(const std::vector<GridLine>& lines, const float (&m)[16], int width, int height,
                  int bandWidth, std::vector<float>& top, bool skipLow) {
    if (width <= 0 || height <= 0 || bandWidth <= 0) return;
    struct Point {
        float x, y;
        bool front;
    };
    const auto project = [&](const std::array<float, 3>& p) {
        const float cx = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
        const float cy = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
        const float cw = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
        if (!(cw > 1e-3f)) return Point{0, 0, false};
        return Point{(cx / cw * 0.5f + 0.5f) * float(width), (0.5f - cy / cw * 0.5f) * float(height), true};
    };
    // The sheet must reach below the picture toward the camera: its nearest line lies below the bottom
    // of the picture (or behind the camera), or what lies below the lines across it need not be sheet.
    const GridLine* nearest = nullptr;
    float nearestDepth = INFINITY;
    for (const GridLine& line : lines) {
        const std::array<float, 3>& p = line[line.size() / 2];
        const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
        if (w < nearestDepth) nearestDepth = w, nearest = &line;
    }
    if (!nearest) return;
    for (size_t i = 1; i < nearest->size(); ++i) {
        const Point a = project((*nearest)[i - 1]), b = project((*nearest)[i]);
        if (!a.front || !b.front) continue;
        const bool onPicture = std::max(a.x, b.x) >= 0 && std::min(a.x, b.x) <= float(width);
        if (onPicture && std::min(a.y, b.y) < float(height)) return;
    }
    const int bands = int(top.size());
    // Each line's lowest point over each band (NAN: the line does not span the band).
    std::vector<float> lowest(top.size());
    std::vector<float> spanned(top.size());
    // The far lines first: they raise the skyline most, and a nearer line wholly below it (by the corners
    // of its bounds, a few projections instead of one a vertex) can lower no band.
    std::vector<std::pair<float, const GridLine*>> farFirst;
    farFirst.reserve(lines.size());
    for (const GridLine& line : lines) {
        const std::array<float, 3>& p = line[line.size() / 2];
        farFirst.emplace_back(m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15], &line);
    }
    std::stable_sort(farFirst.begin(), farFirst.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    const auto cannotLower = [&](const GridLine& line) {
        std::array<float, 3> lo = line.front(), hi = line.front();
        for (const std::array<float, 3>& p : line)
            for (size_t c = 0; c < 3; ++c)
                lo[c] = std::min(lo[c], p[c]), hi[c] = std::max(hi[c], p[c]);
        float left = INFINITY, right = -INFINITY, highest = INFINITY;
        for (int corner = 0; corner < 8; ++corner) {
            const Point q =
                project({corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]});
            if (!q.front) return false;
            left = std::min(left, q.x), right = std::max(right, q.x), highest = std::min(highest, q.y);
        }
        const int first = int(std::floor(std::clamp(left, 0.0f, float(width)) / float(bandWidth)));
        const int end =
            std::min(bands, int(std::floor(std::clamp(right, 0.0f, float(width)) / float(bandWidth))) + 1);
        for (int band = first; band < end; ++band)
            if (highest < top[size_t(band)]) return false;
        return true;
    };
    for (const auto& [depth, far] : farFirst) {
        const GridLine& line = *far;
        if (skipLow && cannotLower(line)) continue;
        std::fill(lowest.begin(), lowest.end(), -INFINITY);
        std::fill(spanned.begin(), spanned.end(), 0.0f);
        Point last = project(line.front());
        for (size_t i = 1; i < line.size(); ++i) {
            const Point next = project(line[i]);
            if (last.front && next.front && last.x != next.x) {
                const Point& a = last.x < next.x ? last : next;
                const Point& b = last.x < next.x ? next : last;
                // Points near the camera's plane land far off the picture: clamped before they become bands.
                const float left = std::clamp(a.x, 0.0f, float(width)),
                            right = std::clamp(b.x, 0.0f, float(width));
                const int first = int(std::floor(left / float(bandWidth)));
                const int end = std::min(bands, int(std::floor(right / float(bandWidth))) + 1);
                for (int band = first; band < end; ++band) {
                    const float x0 = std::max(a.x, float(band * bandWidth));
                    const float x1 = std::min(b.x, std::min(float((band + 1) * bandWidth), float(width)));
                    if (x1 < x0) continue;
                    const auto at = [&](float x) { return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x); };
                    lowest[size_t(band)] = std::max({lowest[size_t(band)], at(x0), at(x1)});
                    spanned[size_t(band)] += x1 - x0;
                }
            }
            last = next;
        }
        for (int band = 0; band < bands; ++band) {
            const float bandPixels =
                std::min(float((band + 1) * bandWidth), float(width)) - float(band * bandWidth);
            // Segments meet end to end, so a band is spanned when their pieces in it add up to its width.
            if (spanned[size_t(band)] >= bandPixels - 1e-3f)
                top[size_t(band)] = std::min(top[size_t(band)], lowest[size_t(band)]);
        }
    }
}

} // namespace eng::gl

namespace eng::gl {

Bounds3 rangeBounds(const float* vertices, size_t stride, const uint32_t* indices, size_t count) {
    Bounds3 b;
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) {
            const float v = vertices[size_t(indices[i]) * stride + size_t(c)];
            b.lo[c] = i == 0 ? v : std::min(b.lo[c], v);
            b.hi[c] = i == 0 ? v : std::max(b.hi[c], v);
        }
    return b;
}

namespace {

void transform(const float (&m)[16], const float (&p)[3], float (&out)[3]) {
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

// Where a world point lands on the picture, in pixels from its left and top; false behind the camera.
bool onPicture(const float (&m)[16], const float (&p)[3], int width, int height, float& x, float& y) {
    const float cx = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    const float cy = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    const float cw = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
    if (!(cw > 1e-3f)) return false;
    x = (cx / cw * 0.5f + 0.5f) * float(width);
    y = (0.5f - cy / cw * 0.5f) * float(height);
    return true;
}

} // namespace

float copySplit(const Bounds3& bounds, const float (&left)[16], const float (&right)[16],
                const float (&viewProjection)[16], int width, int height) {
    // The copies must be placed alike (the same turn and scale), one moved from the other.
    for (int i = 0; i < 12; ++i)
        if (std::fabs(left[i] - right[i]) > 1e-4f * (1 + std::fabs(left[i]))) return NAN;
    float centre[3], a[3], b[3];
    for (int c = 0; c < 3; ++c)
        centre[c] = 0.5f * (bounds.lo[c] + bounds.hi[c]);
    transform(left, centre, a);
    transform(right, centre, b);
    // The step from one to the other, in the model's own units: along one of its axes.
    float step[3] = {0, 0, 0}, length = 0;
    for (int k = 0; k < 3; ++k) {
        const float axis[3] = {left[k * 4], left[k * 4 + 1], left[k * 4 + 2]};
        const float scale = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
        if (!(scale > 0)) return NAN;
        step[k] = ((b[0] - a[0]) * axis[0] + (b[1] - a[1]) * axis[1] + (b[2] - a[2]) * axis[2]) / scale;
        length += step[k] * step[k];
    }
    length = std::sqrt(length);
    int along = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(step[k]) > std::fabs(step[along])) along = k;
    if (!(length > 0) || std::fabs(step[along]) < 0.99f * length) return NAN;
    // Halfway, in each copy's own space: half a step from its centre, well inside it.
    const float extent = bounds.hi[along] - bounds.lo[along];
    const float half = std::fabs(step[along]) * 0.5f;
    if (!(half <= 0.5f * extent - kSplitMargin * extent)) return NAN;
    // The line halfway, across the copies' other long axis: where its ends land must be one column.
    int across = along == 0 ? 1 : 0;
    for (int k = 0; k < 3; ++k)
        if (k != along && bounds.hi[k] - bounds.lo[k] > bounds.hi[across] - bounds.lo[across]) across = k;
    float x[2], y[2];
    for (int end = 0; end < 2; ++end) {
        float p[3] = {centre[0], centre[1], centre[2]};
        p[along] += 0.5f * step[along];
        p[across] = end ? bounds.hi[across] : bounds.lo[across];
        float w[3];
        transform(left, p, w);
        if (!onPicture(viewProjection, w, width, height, x[end], y[end])) return NAN;
    }
    // Upright: over the picture's height the line leans by less than half the margin, in pixels.
    float ends[2][2];
    for (int end = 0; end < 2; ++end) {
        float p[3] = {centre[0], centre[1], centre[2]};
        p[along] += 0.5f * step[along] + (end ? 0.5f : -0.5f) * kSplitMargin * extent;
        float w[3];
        transform(left, p, w);
        if (!onPicture(viewProjection, w, width, height, ends[end][0], ends[end][1])) return NAN;
    }
    const float margin = std::fabs(ends[1][0] - ends[0][0]);
    if (!(std::fabs(y[1] - y[0]) > 0)) return NAN;
    const float lean = std::fabs(x[1] - x[0]) / std::fabs(y[1] - y[0]) * float(height);
    if (!(lean < 0.5f * margin)) return NAN;
    // Where it crosses the middle row of the picture.
    const float split = x[0] + (x[1] - x[0]) * (0.5f * float(height) - y[0]) / (y[1] - y[0]);
    return std::isfinite(split) ? split : NAN;
}

} // namespace eng::gl
