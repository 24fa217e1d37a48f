// Small vector and rotation maths for the engine core.
//
// The world is left-handed with y up (x right, z forward for an unrotated viewer). Rotations are stored
// as row-major 3x3 matrices acting on column vectors (v' = R v); the column j of R is where the local
// axis j ends up. A positive turn about y carries +z toward +x, about x carries +y toward +z and about
// z carries +x toward +y, which is how the models were authored.
#pragma once

#include <array>
#include <cmath>
#include <string_view>

#include "devices/device.h"

namespace eng {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) {
    return std::sqrt(dot(a, a));
}
// The unit vector along a, or zero when a has no length.
inline Vec3 normalized(Vec3 a) {
    float len = length(a);
    return len > 1e-12f ? a * (1.0f / len) : Vec3{};
}

// Row-major 3x3: m[row * 3 + col].
struct Mat3 {
    std::array<float, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};

    float operator()(int row, int col) const { return m[row * 3 + col]; }
    Vec3 column(int col) const { return {m[col], m[3 + col], m[6 + col]}; }
    static Mat3 fromColumns(Vec3 c0, Vec3 c1, Vec3 c2) {
        return {{c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z}};
    }
};

Mat3 operator*(const Mat3& a, const Mat3& b);
Vec3 operator*(const Mat3& a, Vec3 v);
Mat3 transpose(const Mat3& a);

// A turn of the given degrees about one axis ('x', 'y' or 'z'); any other letter gives no turn.
Mat3 axisRotation(char axis, float degrees);
// Euler angles (a about x, b about y, c about z) applied one after another in the order of the text,
// so "xyz" turns about x first. An empty or missing order means "xyz".
Mat3 eulerRotation(float a, float b, float c, std::string_view order);

struct Quat {
    float w = 1, x = 0, y = 0, z = 0;
};
Quat quatFromMatrix(const Mat3& r);
Mat3 matrixFromQuat(const Quat& q);
// Spherical interpolation along the shorter arc; t = 0 gives a, t = 1 gives b.
Quat slerp(const Quat& a, const Quat& b, float t);

// The orientation whose forward axis (+z) points along dir with no roll (its right axis level);
// identity when dir has no length.
Mat3 lookRotation(Vec3 dir);

// Column-major world matrix: scale, then rotate, then move.
Mat4 worldMatrix(Vec3 position, const Mat3& rotation, Vec3 scale);
// OpenGL view matrix of a viewer at eye with the given orientation. The left-handed camera space is
// mirrored in z on the way so that OpenGL's right-handed eye space looks down -z.
Mat4 viewMatrix(Vec3 eye, const Mat3& rotation);
// OpenGL perspective projection (clip z from -w to w).
Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
// Column-major product and point transform (with the perspective divide skipped: returns x, y, z, w).
Mat4 operator*(const Mat4& a, const Mat4& b);
std::array<float, 4> transformPoint(const Mat4& m, Vec3 p);

} // namespace eng
