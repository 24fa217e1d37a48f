/*
 * Draws a model into an image entirely on the CPU. frameModel derives a View from the model's
 * bounding box; a caller may adjust its light and background, or fill in a View by hand, and pass
 * it to renderModel. That projects the vertices of each part, fills the triangles against one
 * depth buffer shared by all parts, and averages the enlarged result down to the requested size.
 * Nothing is kept between calls.
 */
#include "render.h"

#include <algorithm>
#include <limits>

namespace ag {

namespace {
// A projected vertex. It stores 1/z because that varies linearly across the screen, while z itself
// does not.
struct SV {
    double x, y, invZ;
    Vec3 wp, n;
    double u, v;
};
} // namespace

// Each part needs one normal and one uv per position, and triMat must index into mats. Parts may
// come in any order, since depth decides what is seen; at equal depth the first one drawn stays.
Image renderModel(const Model& m, const TextureLib& tex, int w, int h, const View& v) {
    int ss = std::max(1, v.supersample), W = w * ss, H = h * ss;
    std::vector<double> zbuf(size_t(W) * H, std::numeric_limits<double>::infinity());
    std::vector<double> col(size_t(W) * H * 4, 0.0);
    // The order of the cross products makes the axes left-handed: up y and forward z give right x.
    // The up vector must not be parallel to the line of sight, or r has no direction.
    Vec3 f = normalize(v.target - v.eye), r = normalize(cross(v.up, f)), u = cross(f, r);
    // Focal length in pixels; pi / 360 turns the full angle in degrees into half of it in radians.
    // H = 440 and 30 degrees give 220 / tan 15 = about 821.
    double F = (H / 2.0) / std::tan(v.fovY * kPi / 360);
    Vec3 L = normalize(-v.lightDir);
    for (const Part& p : m.parts) {
        std::vector<SV> sv(p.pos.size());
        for (size_t i = 0; i < p.pos.size(); ++i) {
            Vec3 d = p.pos[i] - v.eye;
            double z = std::max(1e-3, dot(d, f));
            sv[i] = {W / 2.0 + dot(d, r) / z * F,
                     H / 2.0 - dot(d, u) / z * F,
                     1 / z,
                     p.pos[i],
                     p.nrm[i],
                     p.uv[i][0],
                     p.uv[i][1]};
        }
        for (size_t t = 0; t < p.tris.size(); ++t) {
            const SV& a = sv[p.tris[t][0]];
            const SV& b = sv[p.tris[t][1]];
            const SV& c = sv[p.tris[t][2]];
            // Twice the signed area. Image rows run downwards, so clockwise triangles come out
            // positive. Dropping zero as well protects the divisions by area below.
            double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (area <= 0) continue; // back face
            const Material& mt = p.mats[size_t(p.triMat[t])];
            auto it = mt.texture.empty() ? tex.end() : tex.find(mt.texture);
            int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x})))),
                x1 = std::min(W - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
            int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y})))),
                y1 = std::min(H - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    double px = x + 0.5, py = y + 0.5;
                    double w0 = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / area;
                    double w1 = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / area;
                    double w2 = 1 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    // Depth is interpolated through 1/z. Halfway between vertices at depths 1 and
                    // 3, iz is 0.667 and z is 1.5, not 2; the weights k0 to k2 then become 0.75
                    // and 0.25 for the same point.
                    double iz = w0 * a.invZ + w1 * b.invZ + w2 * c.invZ, z = 1 / iz;
                    size_t idx = size_t(y) * W + x;
                    if (z >= zbuf[idx]) continue;
                    zbuf[idx] = z;
                    double k0 = w0 * a.invZ * z, k1 = w1 * b.invZ * z, k2 = w2 * c.invZ * z;
                    Vec3 n = normalize(a.n * k0 + b.n * k1 + c.n * k2);
                    Vec3 wp = a.wp * k0 + b.wp * k1 + c.wp * k2;
                    Vec3 toEye = normalize(v.eye - wp);
                    // Only front faces get here, yet an interpolated normal can lean away from the
                    // eye near an outline; turning it round keeps such samples lit from the
                    // visible side.
                    if (dot(n, toEye) < 0) n = -n;
                    double texel[4] = {1, 1, 1, 1};
                    if (it != tex.end())
                        it->second.sample(a.u * k0 + b.u * k1 + c.u * k2, a.v * k0 + b.v * k1 + c.v * k2,
                                          texel);
                    double diff = std::max(0.0, dot(n, L));
                    Vec3 hv = normalize(L + toEye);
                    double specular =
                        std::pow(std::max(0.0, dot(n, hv)), std::max(1.0, mt.power)) * (mt.power > 0 ? 1 : 0);
                    double light = v.ambient + (1 - v.ambient) * diff;
                    double rgb[3] = {mt.diffuse.r * texel[0], mt.diffuse.g * texel[1],
                                     mt.diffuse.b * texel[2]};
                    double em[3] = {mt.emissive.x, mt.emissive.y, mt.emissive.z},
                           sp[3] = {mt.specular.x, mt.specular.y, mt.specular.z};
                    // The texture tints the diffuse and emissive parts but not the highlight.
                    for (int c2 = 0; c2 < 3; ++c2)
                        col[idx * 4 + c2] =
                            std::min(1.0, rgb[c2] * light + em[c2] * texel[c2] + sp[c2] * specular);
                    col[idx * 4 + 3] = 1;
                }
        }
    }
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double acc[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    size_t idx = size_t(y * ss + sy) * W + (x * ss + sx);
                    double a = col[idx * 4 + 3];
                    Rgba bg = v.background;
                    for (int c = 0; c < 3; ++c) {
                        double bgc = c == 0 ? bg.r : c == 1 ? bg.g : bg.b;
                        // Colours are summed already multiplied by alpha, a drawn sample counting
                        // as opaque.
                        acc[c] += a > 0 ? col[idx * 4 + c] : bgc * bg.a;
                    }
                    acc[3] += a > 0 ? 1 : bg.a;
                }
            double n = ss * ss;
            double a = acc[3] / n;
            // Dividing by alpha undoes that weighting. With one drawn sample in four over a clear
            // background, the pixel keeps the full colour at alpha 0.25, so edges get no dark
            // fringe.
            out.set(x, y, a > 0 ? acc[0] / n / a : 0, a > 0 ? acc[1] / n / a : 0, a > 0 ? acc[2] / n / a : 0,
                    a);
        }
    return out;
}

View frameModel(const Model& m, Vec3 fromDir, double fovY, double margin) {
    Vec3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const Part& p : m.parts)
        for (const Vec3& q : p.pos) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
        }
    Vec3 c = (lo + hi) * 0.5;
    double radius = length(hi - lo) * 0.5;
    View v;
    v.target = c;
    v.fovY = fovY;
    // The sine, not the tangent, makes the view cone touch the sphere around the box. Radius 10,
    // 30 degrees and margin 1.15 give a distance of about 44.4.
    v.eye = c + normalize(fromDir) * (radius * margin / std::sin(fovY * kPi / 360));
    return v;
}

} // namespace ag
