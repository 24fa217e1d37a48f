#include "texture_level.h"

#include <algorithm>
#include <cmath>

namespace eng::gl {

namespace {

// Distant parts of a model deeper than this share of its distance are shrunk noticeably more than its
// near parts; such models keep per-pixel levels.
constexpr float kMaxDepthShare = 0.25f;

float length3(float x, float y, float z) {
    return std::sqrt(x * x + y * y + z * z);
}

// The largest stretch of the world matrix's 3x3 part along a model axis.
float largestScale(const Mat4& w) {
    const float* m = w.m;
    return std::max({length3(m[0], m[1], m[2]), length3(m[4], m[5], m[6]), length3(m[8], m[9], m[10])});
}

// Clip-space w of a world point: its distance in front of a perspective camera, 1 for a flat one.
float clipW(const float (&p)[3], const Mat4& vp) {
    const float* m = vp.m;
    return m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
}

// How fast w changes per world unit.
float wSlope(const Mat4& vp) {
    return length3(vp.m[3], vp.m[7], vp.m[11]);
}

// The range's bounding sphere in world space.
struct Sphere {
    float centre[3];
    float radius;
};
Sphere worldSphere(const RangeShape& shape, const Mat4& world) {
    const float* w = world.m;
    Sphere s{};
    for (int r = 0; r < 3; ++r)
        s.centre[r] =
            w[r] * shape.centre[0] + w[4 + r] * shape.centre[1] + w[8 + r] * shape.centre[2] + w[12 + r];
    s.radius = shape.radius * largestScale(world);
    return s;
}

} // namespace

RangeShape measureRange(const float* vertices, size_t stride, size_t uvOffset, const uint32_t* indices,
                        size_t count) {
    RangeShape shape;
    if (count < 3) return shape;
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t i = 0; i < count; ++i) {
        const float* p = vertices + size_t(indices[i]) * stride;
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], p[c]);
            hi[c] = std::max(hi[c], p[c]);
        }
    }
    for (int c = 0; c < 3; ++c)
        shape.centre[c] = (lo[c] + hi[c]) * 0.5f;
    double area = 0, uvArea = 0;
    for (size_t t = 0; t + 2 < count; t += 3) {
        const float* a = vertices + size_t(indices[t]) * stride;
        const float* b = vertices + size_t(indices[t + 1]) * stride;
        const float* c = vertices + size_t(indices[t + 2]) * stride;
        for (const float* p : {a, b, c})
            shape.radius = std::max(shape.radius, length3(p[0] - shape.centre[0], p[1] - shape.centre[1],
                                                          p[2] - shape.centre[2]));
        const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        area += 0.5 * length3(e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                              e1[0] * e2[1] - e1[1] * e2[0]);
        const float* ua = a + uvOffset;
        const float* ub = b + uvOffset;
        const float* uc = c + uvOffset;
        uvArea += 0.5 * std::fabs((ub[0] - ua[0]) * (uc[1] - ua[1]) - (uc[0] - ua[0]) * (ub[1] - ua[1]));
    }
    if (area > 0 && uvArea > 0) shape.uvPerUnit = float(std::sqrt(uvArea / area));
    return shape;
}

int fixedLevel(const RangeShape& shape, const Mat4& world, const Eye& eye, int width, int height,
               int levels) {
    const float perUnit = pixelsPerUnit(eye);
    if (shape.uvPerUnit <= 0 || width <= 0 || height <= 0 || levels <= 0 || !(perUnit > 0))
        return kPerPixelLevel;
    const float scale = largestScale(world);
    const Sphere sphere = worldSphere(shape, world);
    const float depth = clipW(sphere.centre, eye.viewProjection);
    const float spread = wSlope(eye.viewProjection) * sphere.radius;
    if (!(scale > 0) || !(depth > 0)) return kPerPixelLevel;
    // Texels per pixel at unit depth; times the depth, at a point of the model facing the camera.
    const float texels = shape.uvPerUnit * std::sqrt(float(width) * float(height)) / scale / perUnit;
    // Mipmapping keeps the first level up to sqrt(2) texels a pixel; one texel leaves room for surfaces
    // seen at a slant, which shrink their texture along one axis.
    if (depth - spread > 0 && texels * (depth + spread) <= 1.0f) return kMagnifiedLevel;
    if (spread > kMaxDepthShare * depth) return kPerPixelLevel;
    // At the model's near side, where it is shrunk least, and at its centre.
    if (!(texels * (depth - spread) >= 1.0f)) return kPerPixelLevel;
    return std::clamp(int(std::floor(std::log2(texels * depth) + 0.5f)), 0, levels - 1);
}

int sceneryLevel(const RangeShape& shape, const Mat4& world, const Eye& eye, int width, int height,
                 int levels) {
    const float perUnit = pixelsPerUnit(eye);
    const float scale = largestScale(world);
    if (shape.uvPerUnit <= 0 || width <= 0 || height <= 0 || levels <= 1 || !(perUnit > 0) || !(scale > 0))
        return 0;
    const float depth = clipW(worldSphere(shape, world).centre, eye.viewProjection);
    const float texels = shape.uvPerUnit * std::sqrt(float(width) * float(height)) / scale / perUnit;
    if (!(texels * depth > 1.0f)) return 0;
    return std::clamp(int(std::floor(std::log2(texels * depth) + 0.5f)), 0, levels - 1);
}

bool outsideView(const RangeShape& shape, const Mat4& world, const Mat4& viewProjection) {
    const Sphere sphere = worldSphere(shape, world);
    const float* m = viewProjection.m;
    // Each clip plane is w + x, w - x, w + y, ... >= 0: row 3 plus or minus row 0, 1 or 2.
    for (int row = 0; row < 3; ++row) {
        for (const float sign : {1.0f, -1.0f}) {
            float plane[4];
            for (int c = 0; c < 4; ++c)
                plane[c] = m[c * 4 + 3] + sign * m[c * 4 + row];
            const float distance = plane[0] * sphere.centre[0] + plane[1] * sphere.centre[1] +
                                   plane[2] * sphere.centre[2] + plane[3];
            if (distance < -sphere.radius * length3(plane[0], plane[1], plane[2])) return true;
        }
    }
    return false;
}

bool coversMuchOfView(const RangeShape& shape, const Mat4& world, const Eye& eye) {
    const Sphere sphere = worldSphere(shape, world);
    const float depth = clipW(sphere.centre, eye.viewProjection);
    if (depth - wSlope(eye.viewProjection) * sphere.radius <= 0) return true;
    return 2 * sphere.radius * pixelsPerUnit(eye) >= 2 * eye.halfHeight * depth;
}

float centreDepth(const RangeShape& shape, const Mat4& world, const Mat4& viewProjection) {
    return clipW(worldSphere(shape, world).centre, viewProjection);
}

float pixelsPerUnit(const Eye& eye) {
    const float* m = eye.viewProjection.m;
    return eye.halfHeight * length3(m[1], m[5], m[9]);
}

int particleLevel(float pixels, int side, int levels) {
    int level = 0;
    while (level + 1 < levels && float(std::max(1, side >> (level + 1))) >= pixels)
        ++level;
    return level;
}

float largestParticlePixels(const std::vector<Particle>& particles, const Eye& eye) {
    const float perUnit = pixelsPerUnit(eye);
    float largest = 0;
    for (const Particle& p : particles) {
        const float depth = clipW(p.position, eye.viewProjection);
        if (depth <= 0) continue; // behind the camera: clipped away
        largest = std::max(largest, std::max(p.size[0], p.size[1]) * perUnit / depth);
    }
    return largest;
}

bool overlayShrinks(const DrawQuad& q, int textureWidth, int textureHeight, int pictureWidth,
                    int pictureHeight) {
    // Mipmapping with the nearest level keeps the first level up to half a level down: sqrt(2) texels.
    constexpr float kMostTexelsPerPixel = 1.4f;
    const float pixelsAcross = std::fabs(q.x1 - q.x0) / 32.0f * float(pictureWidth);
    const float pixelsDown = std::fabs(q.y1 - q.y0) / 24.0f * float(pictureHeight);
    const float texelsAcross = std::fabs(q.u1 - q.u0) * float(textureWidth);
    const float texelsDown = std::fabs(q.v1 - q.v0) * float(textureHeight);
    return texelsAcross > kMostTexelsPerPixel * pixelsAcross || texelsDown > kMostTexelsPerPixel * pixelsDown;
}

} // namespace eng::gl
