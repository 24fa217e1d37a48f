/*
 * Fits the 4:3 picture into a drawable, turns overlay and particle rectangles into vertices, and
 * derives matrices for drawing. Particles take two steps: billboardAxes extracts the camera's axes
 * from the view matrix, and appendParticleQuad spreads each corner along them. Both append
 * functions add four vertices to the caller's vector in the same corner order, leaving earlier
 * ones in place. No state is kept between calls, and matrices hold element (r, c) at m[c * 4 + r].
 */
#include "picture_layout.h"

#include <cmath>

namespace eng::gl {

PixelRect fitPicture(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    // Compare width/height with 4/3 in integers so that exact 4:3 sizes fill the drawable exactly.
    if (int64_t(width) * 3 > int64_t(height) * 4) {
        // 1920x1080 compares 5760 with 4320, so w = 1440 and x = 240; an odd spare pixel ends up
        // on the right.
        const int w = int(std::lround(height * 4.0 / 3.0));
        return {(width - w) / 2, 0, w, height};
    }
    const int h = int(std::lround(width * 3.0 / 4.0));
    return {0, (height - h) / 2, width, h};
}

void appendOverlayQuad(std::vector<QuadVertex>& out, const DrawQuad& q) {
    const float l = q.x0 / 16.0f, r = q.x1 / 16.0f, t = q.y0 / 12.0f, b = q.y1 / 12.0f;
    const auto vertex = [&](float x, float y, float u, float v) {
        out.push_back({{x, y, 0.0f}, {u, v}, {q.color[0], q.color[1], q.color[2], q.color[3]}});
    };
    vertex(l, t, q.u0, q.v0);
    vertex(r, t, q.u1, q.v0);
    vertex(r, b, q.u1, q.v1);
    vertex(l, b, q.u0, q.v1);
}

static std::array<float, 3> normalised(float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    // Dividing by a zero length would put NaN into every corner built from this axis.
    if (length < 1e-12f) return {0.0f, 0.0f, 0.0f};
    return {x / length, y / length, z / length};
}

Billboard billboardAxes(const Mat4& view) {
    const float* m = view.m;
    return {normalised(m[0], m[4], m[8]), normalised(m[1], m[5], m[9])};
}

void appendParticleQuad(std::vector<QuadVertex>& out, const Particle& p, const Billboard& axes) {
    const float hw = p.size[0] * 0.5f, hh = p.size[1] * 0.5f;
    const auto vertex = [&](float sx, float sy, float u, float v) {
        QuadVertex vert{};
        for (int i = 0; i < 3; ++i)
            vert.position[i] = p.position[i] + axes.right[i] * sx * hw + axes.up[i] * sy * hh;
        vert.uv[0] = u;
        vert.uv[1] = v;
        for (int i = 0; i < 4; ++i)
            vert.color[i] = p.color[i];
        out.push_back(vert);
    };
    vertex(-1, 1, 0, 0);
    vertex(1, 1, 1, 0);
    vertex(1, -1, 1, 1);
    vertex(-1, -1, 0, 1);
}

std::array<float, 9> normalMatrix(const Mat4& world) {
    // a(r, c) is the element in row r, column c of the upper 3x3.
    const auto a = [&](int r, int c) { return world.m[c * 4 + r]; };
    std::array<float, 9> cof{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            // Cyclic indices already carry the cofactor's sign: r = 0, c = 1 gives a(1,2)a(2,0) -
            // a(1,0)a(2,2), with no extra -1.
            cof[c * 3 + r] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    }
    // The cofactor matrix is the determinant times the inverse transpose: a mirrored model would turn
    // its normals inside out without this.
    const float det = a(0, 0) * cof[0] + a(1, 0) * cof[1] + a(2, 0) * cof[2];
    // Scale (w, h, 0) has determinant 0 and is not flipped; only w * h remains, on the z axis.
    if (det < 0)
        for (float& v : cof)
            v = -v;
    return cof;
}

Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + r] * b.m[c * 4 + k];
            out.m[c * 4 + r] = sum;
        }
    }
    // With column vectors, the product applies b first, then a.
    return out;
}

} // namespace eng::gl
