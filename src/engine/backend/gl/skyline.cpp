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
