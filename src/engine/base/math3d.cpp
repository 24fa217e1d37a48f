/*
 * Builds rotations from axis turns, Euler angles, quaternions or a direction, and turns them into
 * the 4x4 matrices that take a point to clip space. A Mat3 is the common form: worldMatrix and
 * viewMatrix take one, and quatFromMatrix, slerp and matrixFromQuat together blend two. Mat3 is
 * stored by rows and Mat4 by columns, so those two builders also change the layout. The functions
 * keep no state.
 */
#include "base/math3d.h"

#include <algorithm>
#include <iterator>
#include <numbers>

namespace eng {

Mat3 operator*(const Mat3& a, const Mat3& b) {
    Mat3 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i * 3 + j] = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j);
        }
    }
    return r;
}

Vec3 operator*(const Mat3& a, Vec3 v) {
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

// For a pure rotation this is also the inverse.
Mat3 transpose(const Mat3& a) {
    return {{a(0, 0), a(1, 0), a(2, 0), a(0, 1), a(1, 1), a(2, 1), a(0, 2), a(1, 2), a(2, 2)}};
}

Mat3 axisRotation(char axis, float degrees) {
    const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    switch (axis) {
    case 'x':
    case 'X':
        return {{1, 0, 0, 0, c, -s, 0, s, c}};
    case 'y':
    case 'Y':
        // The last column is (s, 0, c), so at 90 degrees +z lands on +x.
        return {{c, 0, s, 0, 1, 0, -s, 0, c}};
    case 'z':
    case 'Z':
        return {{c, -s, 0, s, c, 0, 0, 0, 1}};
    default:
        return {};
    }
}

Mat3 eulerRotation(float a, float b, float c, std::string_view order) {
    if (order.empty()) order = "xyz";
    Mat3 r;
    for (char axis : order) {
        float degrees = 0;
        switch (axis) {
        case 'x':
        case 'X':
            degrees = a;
            break;
        case 'y':
        case 'Y':
            degrees = b;
            break;
        case 'z':
        case 'Z':
            degrees = c;
            break;
        default:
            // Skips to the next letter of the order, so an unknown letter adds no turn.
            continue;
        }
        // Multiplying from the left makes each new turn act after the earlier ones, about the
        // fixed axes rather than the turned ones.
        r = axisRotation(axis, degrees) * r;
    }
    return r;
}

// Each branch divides by four times a component known to be large, which keeps the division away
// from zero. A half turn about x has the diagonal 1, -1, -1 and trace -1, so the second branch
// runs with s = 4 and gives x = 1, w = 0.
Quat quatFromMatrix(const Mat3& r) {
    Quat q;
    const float trace = r(0, 0) + r(1, 1) + r(2, 2);
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {0.25f * s, (r(2, 1) - r(1, 2)) / s, (r(0, 2) - r(2, 0)) / s, (r(1, 0) - r(0, 1)) / s};
    } else if (r(0, 0) > r(1, 1) && r(0, 0) > r(2, 2)) {
        float s = std::sqrt(1.0f + r(0, 0) - r(1, 1) - r(2, 2)) * 2;
        q = {(r(2, 1) - r(1, 2)) / s, 0.25f * s, (r(0, 1) + r(1, 0)) / s, (r(0, 2) + r(2, 0)) / s};
    } else if (r(1, 1) > r(2, 2)) {
        float s = std::sqrt(1.0f + r(1, 1) - r(0, 0) - r(2, 2)) * 2;
        q = {(r(0, 2) - r(2, 0)) / s, (r(0, 1) + r(1, 0)) / s, 0.25f * s, (r(1, 2) + r(2, 1)) / s};
    } else {
        float s = std::sqrt(1.0f + r(2, 2) - r(0, 0) - r(1, 1)) * 2;
        q = {(r(1, 0) - r(0, 1)) / s, (r(0, 2) + r(2, 0)) / s, (r(1, 2) + r(2, 1)) / s, 0.25f * s};
    }
    return q;
}

// Expects a unit quaternion; any other length gives a matrix that is not a pure rotation.
Mat3 matrixFromQuat(const Quat& q) {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    return {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), 2 * (x * y + z * w),
             1 - 2 * (x * x + z * z), 2 * (y * z - x * w), 2 * (x * z - y * w), 2 * (y * z + x * w),
             1 - 2 * (x * x + y * y)}};
}

Quat slerp(const Quat& a, const Quat& b0, float t) {
    Quat b = b0;
    float cosTheta = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // q and -q are the same rotation, so flipping one end picks the shorter arc.
    if (cosTheta < 0) {
        b = {-b.w, -b.x, -b.y, -b.z};
        cosTheta = -cosTheta;
    }
    float wa = 1 - t, wb = t;
    // Close to 1 the sine nears zero and the division would lose precision, so the plain linear
    // weights stay. At cosTheta = 0 and t = 0.5 both weights are about 0.707.
    if (cosTheta < 0.9995f) {
        const float theta = std::acos(std::clamp(cosTheta, -1.0f, 1.0f));
        const float sinTheta = std::sin(theta);
        wa = std::sin((1 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    Quat r{wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z};
    // Linear weights cut across the arc and shorten the result, so it is scaled back to unit
    // length.
    const float len = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
    return len > 0 ? Quat{r.w / len, r.x / len, r.y / len, r.z / len} : Quat{};
}

Mat3 lookRotation(Vec3 dir) {
    const Vec3 forward = normalized(dir);
    if (length(forward) == 0) return {};
    Vec3 right = normalized(cross(Vec3{0, 1, 0}, forward));
    if (length(right) == 0) right = {1, 0, 0}; // looking straight up or down: keep x as the right
    // Both inputs are unit length and perpendicular, so the product needs no normalizing.
    const Vec3 up = cross(forward, right);
    return Mat3::fromColumns(right, up, forward);
}

Mat4 worldMatrix(Vec3 position, const Mat3& r, Vec3 scale) {
    Mat4 w;
    const float s[3] = {scale.x, scale.y, scale.z};
    // Scaling whole columns stretches along the object's own axes, before the rotation.
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row)
            w.m[col * 4 + row] = r(row, col) * s[col];
        w.m[col * 4 + 3] = 0;
    }
    w.m[12] = position.x;
    w.m[13] = position.y;
    w.m[14] = position.z;
    w.m[15] = 1;
    return w;
}

// Inverts the viewer's placement by writing its axes as rows, which needs them to be unit length
// and perpendicular. An unrotated eye at (0, 0, -5) sees the origin at z = -5, in front of it.
Mat4 viewMatrix(Vec3 eye, const Mat3& rotation) {
    const Vec3 axes[3] = {rotation.column(0), rotation.column(1), rotation.column(2) * -1.0f};
    Mat4 v;
    for (int row = 0; row < 3; ++row) {
        v.m[0 * 4 + row] = axes[row].x;
        v.m[1 * 4 + row] = axes[row].y;
        v.m[2 * 4 + row] = axes[row].z;
        v.m[3 * 4 + row] = -dot(axes[row], eye);
    }
    v.m[3] = v.m[7] = v.m[11] = 0;
    v.m[15] = 1;
    return v;
}

Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    // Dividing by 360 converts to radians and halves the angle in one step; 90 degrees gives f =
    // 1.
    const float f = 1.0f / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.0f);
    Mat4 p;
    std::fill(std::begin(p.m), std::end(p.m), 0.0f);
    p.m[0] = f / aspect;
    p.m[5] = f;
    // With near 1 and far 3 this is -2 and m[14] is -3, so z = -1 gives -1 / 1 and z = -3 gives 3
    // / 3. Equal planes would divide by zero.
    p.m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    p.m[11] = -1;
    p.m[14] = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    return p;
}

// The product applies b first, so a full chain reads projection * view * world.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    }
    return r;
}

std::array<float, 4> transformPoint(const Mat4& m, Vec3 p) {
    std::array<float, 4> r{};
    for (int row = 0; row < 4; ++row) {
        // The point counts as having w = 1, so the translation column is added whole.
        r[row] = m.m[0 * 4 + row] * p.x + m.m[1 * 4 + row] * p.y + m.m[2 * 4 + row] * p.z + m.m[3 * 4 + row];
    }
    return r;
}

} // namespace eng
