// Models: parts made of primitives (boxes, lathes, extrusions, ellipsoids, height fields), written as
// DirectX text .x files, with convex collision hulls for .spg. Left-handed, y up; a triangle's front is
// the side from which its corners run clockwise, so cross(b - a, c - a) points out of the solid.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"
#include "common.h"
#include "formats/spg.h"

namespace ag {

struct Vec3 {
    double x = 0, y = 0, z = 0;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(double k) const { return {x * k, y * k, z * k}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
};
inline double dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const Vec3& a) {
    return std::sqrt(dot(a, a));
}
inline Vec3 normalize(const Vec3& a) {
    double l = length(a);
    return l > 1e-12 ? a * (1.0 / l) : Vec3{0, 1, 0};
}

// Affine transform: p' = m * p + t (m row-major 3x3).
struct Xf {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 t;
    static Xf translate(Vec3 v);
    static Xf scale(Vec3 s);
    static Xf rotX(double deg);      // turns +y toward +z
    static Xf rotY(double deg);      // turns +z toward +x
    static Xf rotZ(double deg);      // turns +x toward +y
    Xf operator*(const Xf& o) const; // apply o first, then this
    Vec3 point(const Vec3& p) const;
    Vec3 normal(const Vec3& n) const;
    double det() const;
};

struct Material {
    Rgba diffuse{1, 1, 1, 1};
    double power = 20;
    Vec3 specular{0.3, 0.3, 0.3};
    Vec3 emissive{0, 0, 0};
    std::string texture; // file name in data/, empty for none
};

struct Part {
    std::string name;
    std::vector<Vec3> pos, nrm;
    std::vector<std::array<double, 2>> uv;
    std::vector<std::array<uint32_t, 3>> tris;
    std::vector<int> triMat;
    std::vector<Material> mats;
    // Collision groups: each is a list of vertex ranges whose points form one convex hull.
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> hullGroups;
    bool collide = true;

    int material(const Material& m); // index, reusing an equal one
    uint32_t vertex(const Vec3& p, const Vec3& n, double u, double v);
    // Wound to face the way its vertices' normals point (or `outward`, for a surface whose steep faces
    // the averaged normals may disagree with: a landscape faces up everywhere).
    void tri(uint32_t a, uint32_t b, uint32_t c, int mat);
    void tri(uint32_t a, uint32_t b, uint32_t c, int mat, const Vec3& outward);
    void newHull() { hullGroups.emplace_back(); }
    void markHull(uint32_t first, uint32_t last); // adds [first, last) to the current hull group
};

struct Model {
    std::deque<Part> parts; // a deque keeps references to earlier parts valid while parts are added
    Part& part(const std::string& name);
};

// ---- primitives; each adds to `p` with material `mat` after the transform `xf` ----
void addBox(Part& p, int mat, const Xf& xf, Vec3 size, double uvScale = 1.0 / 64);
// Body of revolution around the x axis: profile of (x, radius) pairs from back to front; ry and rz
// stretch the section (ellipses), `seg` segments around, closed ends with caps.
void addLathe(Part& p, int mat, const Xf& xf, const std::vector<std::array<double, 2>>& profile, int seg,
              double ry = 1, double rz = 1, bool caps = true);
// Polygon in the local x-y plane (counter-clockwise as seen from -z... any winding accepted), extruded
// along z from -depth/2 to depth/2, with optional bevel making the back face smaller.
void addExtrusion(Part& p, int mat, const Xf& xf, const std::vector<std::array<double, 2>>& poly,
                  double depth, double uvScale = 1.0 / 64);
void addEllipsoid(Part& p, int mat, const Xf& xf, Vec3 radii, int seg, int rings);
// Flat quad in the local x-y plane, facing -z, uv covering the whole picture.
void addQuad(Part& p, int mat, const Xf& xf, double w, double h, double u0 = 0, double v0 = 0, double u1 = 1,
             double v1 = 1);
// Cylinder along the local x axis from x0 to x1.
void addCylinder(Part& p, int mat, const Xf& xf, double x0, double x1, double r0, double r1, int seg,
                 bool caps = true);

std::string writeX(const Model& m);
// The collision model: the convex hull groups of every collidable part, each reduced to its support points.
eng::SpgModel collisionHulls(const Model& m);
// Signed volume of a part's triangles: positive when the faces point outward.
double signedVolume(const Part& p);

} // namespace ag
