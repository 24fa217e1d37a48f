/*
 * Builds triangle meshes out of simple solids and turns them into .x text and collision point
 * sets. The primitive builders push vertices, already moved by the transform, into a Part and then
 * join them by index; Part::tri picks the winding, so a builder has to supply good normals rather
 * than a careful corner order. Builders run inside tracked, which files the new vertex range under
 * the current hull group. A material index must come from Part::material on the same part before
 * triangles use it. Once the parts are filled, writeX prints the render data and collisionHulls
 * reads back the recorded ranges.
 */
#include "mesh.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace ag {

Xf Xf::translate(Vec3 v) {
    Xf x;
    x.t = v;
    return x;
}
Xf Xf::scale(Vec3 s) {
    Xf x;
    x.m[0][0] = s.x;
    x.m[1][1] = s.y;
    x.m[2][2] = s.z;
    return x;
}
Xf Xf::rotX(double deg) {
    double c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
    Xf x;
    x.m[1][1] = c;
    x.m[1][2] = -s;
    x.m[2][1] = s;
    x.m[2][2] = c;
    return x;
}
Xf Xf::rotY(double deg) {
    double c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
    Xf x;
    x.m[0][0] = c;
    x.m[0][2] = s;
    x.m[2][0] = -s;
    x.m[2][2] = c;
    return x;
}
Xf Xf::rotZ(double deg) {
    double c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
    Xf x;
    x.m[0][0] = c;
    x.m[0][1] = -s;
    x.m[1][0] = s;
    x.m[1][1] = c;
    return x;
}
// Order matters: translate by (1,0,0) times scale by 2 takes x = 3 to 7, while scale times
// translate takes it to 8.
Xf Xf::operator*(const Xf& o) const {
    Xf r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = 0;
            for (int k = 0; k < 3; ++k)
                r.m[i][j] += m[i][k] * o.m[k][j];
        }
    // The inner offset must itself go through this transform, since m * (o.m * p + o.t) + t has m
    // * o.t + t as its constant part.
    r.t = point(o.t);
    return r;
}
Vec3 Xf::point(const Vec3& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x,
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
}
// A negative result means the transform mirrors space, which normal() has to correct for.
double Xf::det() const {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}
// Normals can't go through m itself: under a scale of (2,1,1) the normal (1,1,0) must become
// (1,2,0) before normalising to stay perpendicular to the stretched surface. Translation plays no
// part.
Vec3 Xf::normal(const Vec3& n) const {
    // inverse transpose, up to a scale factor: the cofactor matrix
    double c[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Taking the indices cyclically gives the cofactors their alternating signs without a
            // separate sign table.
            int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            c[i][j] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
        }
    Vec3 r{c[0][0] * n.x + c[0][1] * n.y + c[0][2] * n.z, c[1][0] * n.x + c[1][1] * n.y + c[1][2] * n.z,
           c[2][0] * n.x + c[2][1] * n.y + c[2][2] * n.z};
    // The cofactor matrix is the inverse transpose times the determinant, so a mirror flips it.
    // With scale (-1,1,1) the normal (1,0,0) comes out as (1,0,0) and must be negated to (-1,0,0).
    if (det() < 0) r = -r;
    return normalize(r);
}

// Indices stay valid because entries are only appended. The comparison is exact, so colours that
// differ by a rounding error get separate entries.
int Part::material(const Material& m) {
    for (size_t i = 0; i < mats.size(); ++i) {
        const Material& o = mats[i];
        if (o.texture == m.texture && o.diffuse.r == m.diffuse.r && o.diffuse.g == m.diffuse.g &&
            o.diffuse.b == m.diffuse.b && o.diffuse.a == m.diffuse.a && o.emissive.x == m.emissive.x &&
            o.emissive.y == m.emissive.y && o.emissive.z == m.emissive.z && o.power == m.power)
            return int(i);
    }
    mats.push_back(m);
    return int(mats.size() - 1);
}

// pos, nrm and uv grow together, so one index addresses all three; writeX depends on this when it
// reuses the faces for the normals. A zero normal turns into +y through normalize.
uint32_t Part::vertex(const Vec3& p, const Vec3& n, double u, double v) {
    pos.push_back(p);
    nrm.push_back(normalize(n));
    uv.push_back({u, v});
    return uint32_t(pos.size() - 1);
}

// The sum serves as well as the average, because only the sign of its dot product with the face
// normal is used.
void Part::tri(uint32_t a, uint32_t b, uint32_t c, int mat) {
    tri(a, b, c, mat, nrm[a] + nrm[b] + nrm[c]);
}

void Part::tri(uint32_t a, uint32_t b, uint32_t c, int mat, const Vec3& outward) {
    // An index taken from another part's material list is caught here if it is out of range; one
    // that happens to be in range passes.
    if (mat < 0 || size_t(mat) >= mats.size())
        throw std::logic_error("part " + name + ": material not in this part");
    Vec3 f = cross(pos[b] - pos[a], pos[c] - pos[a]);
    // The cross product's length is twice the area. Builders rely on this exit to drop the
    // collapsed triangles at cone tips and ellipsoid poles; their vertices remain, and tris and
    // triMat stay equally long.
    if (length(f) < 1e-9) return;
    // For a = (0,0,0), b = (1,0,0), c = (0,1,0) the cross product is (0,0,1); if outward is
    // (0,0,-1) the dot product is -1 and b and c change places.
    if (dot(f, outward) < 0) std::swap(b, c);
    tris.push_back({a, b, c});
    triMat.push_back(mat);
}

// Ranges keep joining the last group until newHull() opens another, so two boxes added without a
// call between them end up in one convex hull.
void Part::markHull(uint32_t first, uint32_t last) {
    if (hullGroups.empty()) newHull();
    hullGroups.back().push_back({first, last});
}

// Appends without looking for an existing part of that name, so calling it twice with one name
// gives two meshes.
Part& Model::part(const std::string& name) {
    parts.push_back(Part{});
    parts.back().name = name;
    return parts.back();
}

// Runs a builder and records the vertices it made in the current hull group.
template <class F> static void tracked(Part& p, F&& f) {
    // The count has to be taken before f() runs. A box added to an empty part makes 24 vertices
    // and records [0, 24).
    uint32_t first = uint32_t(p.pos.size());
    f();
    p.markHull(first, uint32_t(p.pos.size()));
}

// The corners go round the quad, with (u0, v0) at a and (u1, v1) at c. The four vertices are its
// own and share one normal, which keeps its edges sharp against neighbouring faces.
static void flatQuad(Part& p, int mat, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                     const Vec3& n, double u0 = 0, double v0 = 0, double u1 = 1, double v1 = 1) {
    uint32_t i0 = p.vertex(a, n, u0, v0), i1 = p.vertex(b, n, u1, v0), i2 = p.vertex(c, n, u1, v1),
             i3 = p.vertex(d, n, u0, v1);
    p.tri(i0, i1, i2, mat);
    p.tri(i0, i2, i3, mat);
}

void addBox(Part& p, int mat, const Xf& xf, Vec3 s, double) {
    tracked(p, [&] {
        // P takes corner signs, not coordinates: for a size of (2,4,6), h is (1,2,3) and
        // P(-1,1,-1) is (-1,2,-3) before the transform.
        Vec3 h = s * 0.5;
        auto P = [&](double x, double y, double z) { return xf.point({x * h.x, y * h.y, z * h.z}); };
        auto N = [&](double x, double y, double z) { return xf.normal({x, y, z}); };
        flatQuad(p, mat, P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), P(-1, -1, -1), N(0, 0, -1));
        flatQuad(p, mat, P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1), P(1, -1, 1), N(0, 0, 1));
        flatQuad(p, mat, P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), P(-1, 1, -1), N(0, 1, 0));
        flatQuad(p, mat, P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), N(0, -1, 0));
        flatQuad(p, mat, P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1), P(-1, -1, 1), N(-1, 0, 0));
        flatQuad(p, mat, P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), P(1, -1, -1), N(1, 0, 0));
    });
}

// The profile needs at least one point, and ry and rz must not be zero because the normals divide
// by them.
void addLathe(Part& p, int mat, const Xf& xf, const std::vector<std::array<double, 2>>& prof, int seg,
              double ry, double rz, bool caps) {
    tracked(p, [&] {
        double x0 = prof.front()[0], x1 = prof.back()[0];
        // Used to spread v from 0 to 1 along the axis; a profile that lies at a single x would
        // otherwise divide by zero.
        double span = std::abs(x1 - x0) > 1e-9 ? x1 - x0 : 1;
        for (size_t i = 0; i + 1 < prof.size(); ++i) {
            double xa = prof[i][0], ra = prof[i][1], xb = prof[i + 1][0], rb = prof[i + 1][1];
            double slope = std::abs(xb - xa) > 1e-9 ? (rb - ra) / (xb - xa) : (rb > ra ? -1e3 : 1e3);
            if (std::abs(xb - xa) < 1e-9) slope = 0;
            // Each profile segment gets rings of its own instead of sharing them with the next, so
            // a bend in the profile shows as a hard edge.
            std::vector<uint32_t> ringA, ringB;
            // The last step repeats the position of the first with u = 1. Without this extra
            // vertex the last strip would run the texture backwards to u = 0.
            for (int k = 0; k <= seg; ++k) {
                double th = 2 * kPi * k / seg, c = std::cos(th), s = std::sin(th);
                // Perpendicular to the slanted side: a radius growing from 0 to 1 over x = 0 to 2
                // has slope 0.5, so the normal leans back by -0.5 in x. Dividing by ry and rz
                // corrects for an elliptic section.
                Vec3 n{-slope, c / ry, s / rz};
                // A step in radius at one x is a flat ring facing along the axis: toward +x where
                // the radius shrinks, toward -x where it grows, for a profile running toward +x.
                if (std::abs(xb - xa) < 1e-9) n = Vec3{rb < ra ? 1.0 : -1.0, 0, 0};
                double u = double(k) / seg;
                ringA.push_back(
                    p.vertex(xf.point({xa, ra * ry * c, ra * rz * s}), xf.normal(n), u, (xa - x0) / span));
                ringB.push_back(
                    p.vertex(xf.point({xb, rb * ry * c, rb * rz * s}), xf.normal(n), u, (xb - x0) / span));
            }
            for (int k = 0; k < seg; ++k) {
                // Where one radius is 0, that ring is a single point and one triangle of each pair
                // has no area, so tri drops it.
                p.tri(ringA[k], ringB[k], ringB[k + 1], mat);
                p.tri(ringA[k], ringB[k + 1], ringA[k + 1], mat);
            }
        }
        // Leaves only the lambda; tracked still records the vertices made so far.
        if (!caps) return;
        for (int end = 0; end < 2; ++end) {
            const auto& pt = end ? prof.back() : prof.front();
            // An end that closes to a point has no opening to cover.
            if (pt[1] < 1e-6) continue;
            // Accounts for profiles listed backwards: running from x = 5 to 0, the first end gives
            // -1 * -1 = 1, so the cap at x = 5 faces +x.
            double dir = (end ? 1 : -1) * (x1 >= x0 ? 1 : -1);
            Vec3 n = xf.normal({dir, 0, 0});
            uint32_t centre = p.vertex(xf.point({pt[0], 0, 0}), n, 0.5, 0.5);
            // The side's rim vertices can't be reused, as a cap needs the axial normal and a round
            // cut-out of the picture as uv.
            std::vector<uint32_t> ring;
            for (int k = 0; k <= seg; ++k) {
                double th = 2 * kPi * k / seg, c = std::cos(th), s = std::sin(th);
                ring.push_back(p.vertex(xf.point({pt[0], pt[1] * ry * c, pt[1] * rz * s}), n, 0.5 + 0.5 * c,
                                        0.5 + 0.5 * s));
            }
            for (int k = 0; k < seg; ++k)
                p.tri(centre, ring[k], ring[k + 1], mat);
        }
    });
}

// Signed area by the shoelace sum, positive for counter-clockwise order with x right and y up. The
// square (0,0), (1,0), (1,1), (0,1) sums to 2 and returns 1.
static double polyArea(const std::vector<std::array<double, 2>>& poly) {
    double a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& p = poly[i];
        const auto& q = poly[(i + 1) % poly.size()];
        a += p[0] * q[1] - q[0] * p[1];
    }
    return a / 2;
}

// Ear clipping of a simple polygon; returns index triples.
static std::vector<std::array<int, 3>> triangulate(std::vector<std::array<double, 2>> poly) {
    // Clipping works on indices into the caller's order, so the triples still fit the caller's
    // vertices even when the walk is reversed.
    std::vector<int> idx(poly.size());
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = int(i);
    // From here on the walk is counter-clockwise, which makes a positive crossZ mean a convex
    // corner.
    if (polyArea(poly) < 0) std::reverse(idx.begin(), idx.end());
    std::vector<std::array<int, 3>> out;
    auto crossZ = [&](int a, int b, int c) {
        return (poly[b][0] - poly[a][0]) * (poly[c][1] - poly[a][1]) -
               (poly[b][1] - poly[a][1]) * (poly[c][0] - poly[a][0]);
    };
    auto inside = [&](int a, int b, int c, int q) {
        // Points on the border count as inside, so a corner touching the candidate ear also blocks
        // it.
        return crossZ(a, b, q) >= 0 && crossZ(b, c, q) >= 0 && crossZ(c, a, q) >= 0;
    };
    int guard = 0;
    while (idx.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            // Reflex and straight corners can't be ears.
            if (crossZ(a, b, c) <= 1e-12) continue;
            bool ear = true;
            for (int q : idx)
                if (q != a && q != b && q != c && inside(a, b, c, q)) {
                    ear = false;
                    break;
                }
            if (!ear) continue;
            out.push_back({a, b, c});
            // Cuts off the tip b and leaves a polygon with one corner fewer. The scan restarts
            // because the neighbours have changed.
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        // No corner can be cut, as may happen with a self-crossing outline; the triangles found so
        // far are returned.
        if (!clipped) break;
    }
    if (idx.size() == 3) out.push_back({idx[0], idx[1], idx[2]});
    return out;
}

void addExtrusion(Part& p, int mat, const Xf& xf, const std::vector<std::array<double, 2>>& poly,
                  double depth, double) {
    tracked(p, [&] {
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (auto& q : poly) {
            minX = std::min(minX, q[0]);
            maxX = std::max(maxX, q[0]);
            minY = std::min(minY, q[1]);
            maxY = std::max(maxY, q[1]);
        }
        // The lower bound keeps the uv division defined for an outline with no width or height.
        double sx = std::max(1e-9, maxX - minX), sy = std::max(1e-9, maxY - minY);
        // One triangulation serves both faces, since tri turns every triangle toward the normal of
        // its side.
        auto tris = triangulate(poly);
        for (int side = 0; side < 2; ++side) {
            double z = side ? depth / 2 : -depth / 2;
            Vec3 n = xf.normal({0, 0, side ? 1.0 : -1.0});
            std::vector<uint32_t> v;
            for (auto& q : poly)
                v.push_back(
                    p.vertex(xf.point({q[0], q[1], z}), n, (q[0] - minX) / sx, 1 - (q[1] - minY) / sy));
            for (auto& t : tris)
                p.tri(v[t[0]], v[t[1]], v[t[2]], mat);
        }
        // The wall texture wraps once round the outline, with u advancing by edge length rather
        // than by corner.
        double perim = 0;
        for (size_t i = 0; i < poly.size(); ++i) {
            auto& a = poly[i];
            auto& b = poly[(i + 1) % poly.size()];
            perim += std::hypot(b[0] - a[0], b[1] - a[1]);
        }
        // Makes the edge normals point outward for either winding. On a counter-clockwise square
        // the edge (0,0) to (1,0) gives (0,-1), away from the inside.
        double sign = polyArea(poly) > 0 ? 1 : -1, run = 0;
        for (size_t i = 0; i < poly.size(); ++i) {
            auto& a = poly[i];
            auto& b = poly[(i + 1) % poly.size()];
            double len = std::hypot(b[0] - a[0], b[1] - a[1]);
            // An outline that repeats a point has an edge without a direction, so no normal could
            // be formed.
            if (len < 1e-9) continue;
            Vec3 n = xf.normal(Vec3{(b[1] - a[1]) * sign, -(b[0] - a[0]) * sign, 0});
            double u0 = run / perim, u1 = (run + len) / perim;
            run += len;
            flatQuad(p, mat, xf.point({a[0], a[1], -depth / 2}), xf.point({b[0], b[1], -depth / 2}),
                     xf.point({b[0], b[1], depth / 2}), xf.point({a[0], a[1], depth / 2}), n, u0, 0, u1, 1);
        }
    });
}

// Rows run from the +y pole to the -y pole. No radius may be zero, because the normals divide by
// them.
void addEllipsoid(Part& p, int mat, const Xf& xf, Vec3 r, int seg, int rings) {
    tracked(p, [&] {
        std::vector<std::vector<uint32_t>> grid;
        for (int i = 0; i <= rings; ++i) {
            double ph = kPi * i / rings, sp = std::sin(ph), cp = std::cos(ph);
            std::vector<uint32_t> row;
            for (int k = 0; k <= seg; ++k) {
                double th = 2 * kPi * k / seg;
                Vec3 unit{sp * std::cos(th), cp, sp * std::sin(th)};
                Vec3 pos{unit.x * r.x, unit.y * r.y, unit.z * r.z};
                // Dividing by the radii gives the true surface normal; the direction from the
                // centre would be right only for a sphere.
                Vec3 n{unit.x / r.x, unit.y / r.y, unit.z / r.z};
                row.push_back(p.vertex(xf.point(pos), xf.normal(n), double(k) / seg, double(i) / rings));
            }
            grid.push_back(row);
        }
        for (int i = 0; i < rings; ++i)
            for (int k = 0; k < seg; ++k) {
                // At each pole a whole row shares one point, so tri drops one triangle of each
                // pair there: 8 segments and 4 rings give 64 - 16 = 48 triangles.
                p.tri(grid[i][k], grid[i + 1][k], grid[i + 1][k + 1], mat);
                p.tri(grid[i][k], grid[i + 1][k + 1], grid[i][k + 1], mat);
            }
    });
}

void addQuad(Part& p, int mat, const Xf& xf, double w, double h, double u0, double v0, double u1, double v1) {
    tracked(p, [&] {
        Vec3 n = xf.normal({0, 0, -1});
        flatQuad(p, mat, xf.point({-w / 2, h / 2, 0}), xf.point({w / 2, h / 2, 0}),
                 xf.point({w / 2, -h / 2, 0}), xf.point({-w / 2, -h / 2, 0}), n, u0, v0, u1, v1);
    });
}

// Unequal radii give a cone or a frustum, and an end of radius 0 gets no cap.
void addCylinder(Part& p, int mat, const Xf& xf, double x0, double x1, double r0, double r1, int seg,
                 bool caps) {
    addLathe(p, mat, xf, {{x0, r0}, {x1, r1}}, seg, 1, 1, caps);
}

// The format must consume exactly one double; text beyond 63 characters is cut off.
static void fmt(std::string& s, const char* f, double a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, a);
    s += buf;
}

static std::string num(double v) {
    char buf[32];
    // Tiny values are set to plain zero so that rounding never prints "-0.00000".
    std::snprintf(buf, sizeof buf, "%.5f", std::abs(v) < 5e-6 ? 0.0 : v);
    return buf;
}

// Appends each piece in turn to one growing text. Chains of string temporaries ("a" + x + ";" ...) made
// GCC 12 at -O3 report overlapping copies inside the library's insert.
template <typename... Pieces> static void add(std::string& s, const Pieces&... pieces) {
    (s.append(pieces), ...);
}

static const char* listEnd(size_t i, size_t n) {
    return i + 1 < n ? ",\n" : ";\n";
}

static void addVec3(std::string& s, const char* indent, const Vec3& v, const char* end) {
    add(s, indent, num(v.x), ";", num(v.y), ";", num(v.z), end);
}

// Also used for the normals' face list, which can be identical because positions and normals share
// their indices.
static void addFaces(std::string& s, const Part& p) {
    add(s, " ", std::to_string(p.tris.size()), ";\n");
    for (size_t i = 0; i < p.tris.size(); ++i)
        add(s, " 3;", std::to_string(p.tris[i][0]), ",", std::to_string(p.tris[i][1]), ",",
            std::to_string(p.tris[i][2]), ";", listEnd(i, p.tris.size()));
}

static void addMaterial(std::string& s, const Material& mt) {
    add(s, "  Material {\n   ", num(mt.diffuse.r), ";", num(mt.diffuse.g), ";", num(mt.diffuse.b), ";",
        num(mt.diffuse.a), ";;\n   ");
    fmt(s, "%.3f;\n   ", mt.power);
    addVec3(s, "", mt.specular, ";;\n   ");
    addVec3(s, "", mt.emissive, ";;\n");
    if (!mt.texture.empty()) add(s, "   TextureFilename {\n    \"", mt.texture, "\";\n   }\n");
    add(s, "  }\n");
}

// Writes parts in the order they were added, using each part's name as its mesh name.
std::string writeX(const Model& m) {
    std::string s = "xof 0303txt 0032\n";
    for (const Part& p : m.parts) {
        add(s, "\nMesh ", p.name, " {\n ", std::to_string(p.pos.size()), ";\n");
        for (size_t i = 0; i < p.pos.size(); ++i) {
            add(s, " ");
            addVec3(s, "", p.pos[i], ";");
            add(s, listEnd(i, p.pos.size()));
        }
        addFaces(s, p);
        add(s, " MeshNormals {\n  ", std::to_string(p.nrm.size()), ";\n");
        for (size_t i = 0; i < p.nrm.size(); ++i) {
            addVec3(s, "  ", p.nrm[i], ";");
            add(s, listEnd(i, p.nrm.size()));
        }
        addFaces(s, p);
        add(s, " }\n MeshTextureCoords {\n  ", std::to_string(p.uv.size()), ";\n");
        for (size_t i = 0; i < p.uv.size(); ++i)
            add(s, "  ", num(p.uv[i][0]), ";", num(p.uv[i][1]), ";", listEnd(i, p.uv.size()));
        // The list holds one material index per triangle, in the order of the faces above, which
        // works because tri fills tris and triMat together.
        add(s, " }\n MeshMaterialList {\n  ", std::to_string(p.mats.size()), ";\n  ",
            std::to_string(p.triMat.size()), ";\n");
        for (size_t i = 0; i < p.triMat.size(); ++i)
            add(s, "  ", std::to_string(p.triMat[i]), listEnd(i, p.triMat.size()));
        for (const Material& mt : p.mats)
            addMaterial(s, mt);
        add(s, " }\n}\n");
    }
    return s;
}

// Support points in many directions: every one lies on the true hull, and together they span it closely.
static std::vector<Vec3> supportPoints(const std::vector<Vec3>& pts) {
    std::vector<Vec3> out;
    // Needed because the searches below start from point 0.
    if (pts.empty()) return out;
    const int n = 96;
    std::set<size_t> chosen;
    for (int i = 0; i < n; ++i) {
        // The half step keeps y strictly between -1 and 1, so r never reaches 0; the directions
        // spiral from near +y down to near -y.
        double y = 1 - 2 * (i + 0.5) / n, r = std::sqrt(1 - y * y), th = i * 2.39996322972865332;
        Vec3 d{r * std::cos(th), y, r * std::sin(th)};
        size_t best = 0;
        // The margin lets the earliest point win a tie, so the three coinciding vertices at a box
        // corner count as one point.
        for (size_t k = 1; k < pts.size(); ++k)
            if (dot(pts[k], d) > dot(pts[best], d) + 1e-9) best = k;
        chosen.insert(best);
    }
    // the eight box corners' directions catch sharp corners of boxes exactly
    for (int c = 0; c < 8; ++c) {
        // The bits of c choose the signs: c = 5 gives (1,-1,1). The length of d doesn't matter, as
        // points are compared only within one direction.
        Vec3 d{c & 1 ? 1.0 : -1.0, c & 2 ? 1.0 : -1.0, c & 4 ? 1.0 : -1.0};
        size_t best = 0;
        for (size_t k = 1; k < pts.size(); ++k)
            if (dot(pts[k], d) > dot(pts[best], d) + 1e-9) best = k;
        chosen.insert(best);
    }
    for (size_t k : chosen)
        out.push_back(pts[k]);
    return out;
}

eng::SpgModel collisionHulls(const Model& m) {
    eng::SpgModel spg;
    for (const Part& p : m.parts) {
        if (!p.collide) continue;
        for (const auto& group : p.hullGroups) {
            std::vector<Vec3> pts;
            for (auto [a, b] : group)
                for (uint32_t i = a; i < b; ++i)
                    pts.push_back(p.pos[i]);
            const std::vector<Vec3> hull = supportPoints(pts);
            // Fewer than four points can't enclose a volume; this also skips groups that were
            // opened but never filled.
            if (hull.size() < 4) continue;
            auto& points = spg.hulls.emplace_back();
            for (const Vec3& v : hull)
                points.push_back({float(v.x), float(v.y), float(v.z)});
        }
    }
    return spg;
}

// Adds up signed tetrahedra from the origin to each triangle. Parts lying outside the solid
// cancel, so the position of a closed mesh doesn't matter, but for an open one the result depends
// on where the origin is.
double signedVolume(const Part& p) {
    double v = 0;
    for (auto& t : p.tris)
        v += dot(p.pos[t[0]], cross(p.pos[t[1]], p.pos[t[2]])) / 6.0;
    return v;
}

} // namespace ag
