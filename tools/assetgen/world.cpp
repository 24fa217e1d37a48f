// Walls, bonus tokens, the three landscapes, the space backdrop and the sprite quad.
#include <pango/pangocairo.h>

#include <algorithm>
#include <stdexcept>

#include "game_kinds/kinds.h"
#include "modelkit.h"

namespace ag {

namespace {

// A nozzle pointing down (-y) with its mouth at (x, y, z).
void nozzleDown(Part& p, int hull, int glow, double x, double y, double z, double r) {
    Xf down = at(x, y, z) * Xf::rotZ(90); // the lathe's +x becomes +y
    addLathe(p, hull, down, {{0, r}, {r * 0.6, r * 0.9}, {r * 1.8, r * 0.6}, {r * 2.4, r * 0.4}}, 12);
    addLathe(p, glow, down, {{-0.2, 0}, {-0.1, r * 0.85}}, 12, 1, 1, false);
}

// A nozzle pointing toward -x with its mouth at (x, y, z).
void nozzleBack(Part& p, int hull, int glow, double x, double y, double z, double r) {
    addLathe(p, hull, at(x, y, z), {{0, r}, {r * 0.8, r * 0.85}, {r * 2.2, r * 0.5}}, 12);
    addLathe(p, glow, at(x, y, z), {{-0.2, 0}, {-0.1, r * 0.8}}, 12, 1, 1, false);
}

void displace(Part& p, uint32_t first, double amount, uint32_t seed) {
    for (uint32_t i = first; i < p.pos.size(); ++i) {
        Vec3 d = normalize(p.pos[i]);
        double u = std::atan2(d.z, d.x) / (2 * kPi) + 0.5, v = std::acos(std::clamp(d.y, -1.0, 1.0)) / kPi;
        double n = fbm(u * 6, v * 3, 6, 0, seed, 4);
        p.pos[i] = p.pos[i] * (1 + amount * (n - 0.5));
    }
    // normals again from the displaced faces, shared by vertices at one place
    std::vector<Vec3> acc(p.pos.size());
    for (auto& t : p.tris) {
        if (t[0] < first) continue;
        Vec3 f = cross(p.pos[t[1]] - p.pos[t[0]], p.pos[t[2]] - p.pos[t[0]]);
        for (int k = 0; k < 3; ++k)
            acc[t[k]] = acc[t[k]] + f;
    }
    for (uint32_t i = first; i < p.pos.size(); ++i)
        p.nrm[i] = normalize(acc[i]);
}

// Each kind has its own paint over the same plating, so waves read at a glance.
constexpr Rgba kWallTint[] = {{1, 1, 1, 1},       {1, 0.72, 0.62, 1}, {1, 1, 1, 1}, {0.72, 0.84, 1, 1},
                              {0.84, 1, 0.72, 1}, {1, 0.8, 1, 1},     {1, 1, 1, 1}, {0.8, 0.9, 1, 1}};

Model wall(int kind) {
    Model m;
    Part& p = m.part("Structure");
    int hz = p.material(mat("wall_hazard.png", kWallTint[kind - 1], 0.3, 30, 0.3));
    int st = p.material(mat("wall_steel.png", pal::white, 0.3, 40, 0.5));
    int gl = p.material(glowMat("engine.png", {0.7, 1, 0.4, 1}));
    int lamp = p.material(glowMat("eye.png", {1, 0.25, 0.1, 1}));
    // warning lamps on the camera's side and pipes up the flanks of the towers
    auto towerDetail = [&](double halfW, double halfH, double halfD) {
        for (double sx : {-1.0, 1.0}) {
            addBox(p, lamp, at(sx * (halfW - 4), halfH - 8, halfD + 0.8), {4, 4, 1.6});
            addCylinder(p, st, at(sx * (halfW + 2.5), 0, halfD - 8) * Xf::rotZ(90), -halfH + 6, halfH - 6,
                        2.2, 2.2, 8);
        }
    };
    switch (kind) {
    case 1: // a hanging tower with four thrusters under it
        addBox(p, hz, at(0, 0, 0), {40, 140, 64});
        addBox(p, st, at(0, -66, 0), {44, 10, 96});
        addBox(p, st, at(0, 74, 0), {30, 10, 50});
        for (double sx : {-15.0, 15.0})
            for (double sz : {-40.0, 40.0})
                nozzleDown(p, st, gl, sx, -80, sz, 5);
        addBox(p, lamp, at(0, 82, 0), {6, 6, 6});
        towerDetail(20, 70, 32);
        break;
    case 2: // a column with a cross beam carrying four jets
        addBox(p, hz, at(0, 0, 0), {46, 130, 46});
        addBox(p, st, at(0, 16, 0), {50, 12, 96});
        for (double sx : {-18.0, 18.0})
            for (double sz : {-40.0, 40.0})
                nozzleDown(p, st, gl, sx, 10, sz, 4.5);
        addBox(p, lamp, at(0, 68, 0), {8, 6, 8});
        towerDetail(23, 65, 23);
        break;
    case 3: { // a drifting rock
        Part& r = p;
        int rock = r.material(mat("wall_rock.png", pal::white, 0.25, 5, 0.05));
        uint32_t first = uint32_t(r.pos.size());
        addEllipsoid(r, rock, Xf(), {46, 42, 44}, 24, 14);
        displace(r, first, 0.45, 303);
        break;
    }
    case 4: // a slim pylon, jets at its back
        addBox(p, hz, at(0, 0, 0), {40, 110, 56});
        addBox(p, st, at(-4, 10, 0), {36, 16, 70});
        for (double sz : {-32.0, 32.0})
            nozzleBack(p, st, gl, -21, 10, sz, 5);
        addBox(p, lamp, at(0, 58, 0), {5, 5, 5});
        towerDetail(20, 55, 28);
        break;
    case 5: // a squat block
        addBox(p, hz, at(0, 0, 0), {46, 96, 80});
        addBox(p, st, at(0, 0, 0), {52, 20, 90});
        for (double sz : {-45.0, 45.0})
            nozzleBack(p, st, gl, -25, -3, sz, 6);
        towerDetail(23, 48, 40);
        break;
    case 6: // a tall block with a fin on top
        addBox(p, hz, at(0, 0, 0), {42, 124, 80});
        addBox(p, st, at(0, 5, 0), {48, 14, 90});
        plateXY(p, st, {{-18, 62}, {18, 62}, {6, 82}, {-8, 82}}, 10, Xf());
        for (double sz : {-45.0, 45.0})
            nozzleBack(p, st, gl, -23, 5, sz, 5.5);
        towerDetail(21, 62, 40);
        break;
    case 7: { // a long truss girder (the game shows it at half size)
        int gd = p.material(mat("wall_girder.png", pal::white, 0.3, 40, 0.5));
        for (double y : {-22.0, 22.0})
            for (double z : {-40.0, 40.0})
                addBox(p, gd, at(143, y, z), {330, 8, 8});
        for (int k = 0; k <= 10; ++k) {
            double x = -20 + k * 32.6;
            addBox(p, gd, at(x, 0, -40), {6, 44, 6});
            addBox(p, gd, at(x, 0, 40), {6, 44, 6});
            if (k < 10) {
                double d = std::atan2(44, 32.6) * 180 / kPi;
                for (double z : {-40.0, 40.0})
                    addBox(p, gd, at(x + 16.3, 0, z) * Xf::rotZ(k % 2 ? d : -d), {54, 4, 4});
            }
        }
        for (double x : {-22.0, 308.0})
            for (double sz : {-50.0, 50.0})
                nozzleDown(p, st, gl, x, 0, sz, 7);
        break;
    }
    default: { // kind 8: an armoured pipeline with flanges (half size in the game as well)
        int gd = p.material(mat("wall_girder.png", pal::white, 0.3, 40, 0.5));
        addCylinder(p, hz, Xf(), -20, 306, 24, 24, 16);
        for (int k = 0; k < 6; ++k)
            addCylinder(p, gd, Xf(), -10 + k * 60, 2 + k * 60, 29, 29, 16);
        for (double x : {-22.0, 308.0})
            for (double sz : {-50.0, 50.0}) {
                addBox(p, st, at(x, 0, sz * 0.6), {14, 14, 40});
                nozzleDown(p, st, gl, x, 0, sz, 7);
            }
        break;
    }
    }
    return m;
}

// Emblem textures of the bonus tokens: a lit disc with a symbol or a number.
Image emblem(const Rgba& colour, const std::function<void(cairo_t*)>& symbol) {
    const int S = 128;
    Canvas cv(S, S);
    cairo_t* cr = cv.cr();
    cairo_pattern_t* g = cairo_pattern_create_radial(S * 0.4, S * 0.35, 4, S / 2.0, S / 2.0, S / 2.0);
    Rgba hi = colour.mix(pal::white, 0.55), lo = colour.scaled(0.35);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.7, colour.r, colour.g, colour.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_rectangle(cr, 0, 0, S, S);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    glow(cv, 6, Rgba{0, 0, 0, 0.8}, symbol); // a dark halo keeps the symbol clear of the bright disc
    cairo_set_source_rgb(cr, 1, 1, 1);
    symbol(cr);
    return cv.image();
}

void heart(cairo_t* cr) {
    cairo_move_to(cr, 64, 100);
    cairo_curve_to(cr, 20, 70, 18, 30, 44, 28);
    cairo_curve_to(cr, 56, 27, 62, 36, 64, 42);
    cairo_curve_to(cr, 66, 36, 72, 27, 84, 28);
    cairo_curve_to(cr, 110, 30, 108, 70, 64, 100);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void bolt(cairo_t* cr) {
    const double pts[][2] = {{72, 14}, {36, 70}, {60, 70}, {50, 114}, {94, 52}, {68, 52}, {82, 14}};
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    for (auto& q : pts)
        cairo_line_to(cr, q[0], q[1]);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void shield(cairo_t* cr) {
    cairo_move_to(cr, 64, 18);
    cairo_curve_to(cr, 80, 28, 94, 30, 104, 30);
    cairo_curve_to(cr, 104, 74, 88, 98, 64, 112);
    cairo_curve_to(cr, 40, 98, 24, 74, 24, 30);
    cairo_curve_to(cr, 34, 30, 48, 28, 64, 18);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    cairo_move_to(cr, 42, 50); // a chevron inside
    cairo_line_to(cr, 64, 76);
    cairo_line_to(cr, 86, 50);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
}

void arrowUp(cairo_t* cr) {
    const double pts[][2] = {{64, 14}, {104, 58}, {80, 58}, {80, 112}, {48, 112}, {48, 58}, {24, 58}};
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    for (auto& q : pts)
        cairo_line_to(cr, q[0], q[1]);
    cairo_close_path(cr);
    cairo_fill(cr);
}

std::function<void(cairo_t*)> number(const std::string& text) {
    return [text](cairo_t* cr) {
        Font f{"DejaVu Sans", true, text.size() > 3 ? 36.0 : text.size() > 2 ? 44.0 : 56.0, -1};
        drawText(cr, text, f, 64, 64, Align::Centre, pal::white);
    };
}

// A bonus token: a ring of segments around an emblem disc, facing -z (the side the game shows).
Model token(const std::string& tex, const Rgba& ring, double R) {
    Model m;
    Part& p = m.part("Ring");
    int h = p.material(mat("bonus_ring.png", ring, 0.45, 60, 0.8));
    for (int k = 0; k < 20; ++k) {
        double a0 = 2 * kPi * k / 20, a1 = 2 * kPi * (k + 1) / 20;
        plateXY(p, h,
                {{R * std::cos(a0), R * std::sin(a0)},
                 {R * std::cos(a1), R * std::sin(a1)},
                 {R * 1.25 * std::cos(a1), R * 1.25 * std::sin(a1)},
                 {R * 1.25 * std::cos(a0), R * 1.25 * std::sin(a0)}},
                R * 0.35, Xf());
    }
    Part& e = m.part("Emblem");
    int em = e.material(mat(tex, pal::white, 0.5, 60, 0.6));
    int side = e.material(mat("bonus_ring.png", ring, 0.45, 60, 0.8));
    const int seg = 24;
    for (double face : {-1.0, 1.0}) {
        double z = face * R * 0.1;
        Vec3 n{0, 0, face};
        uint32_t c = e.vertex({0, 0, z}, n, 0.5, 0.5);
        std::vector<uint32_t> ring2;
        for (int k = 0; k <= seg; ++k) {
            double a = 2 * kPi * k / seg, x = R * std::cos(a), y = R * std::sin(a);
            ring2.push_back(e.vertex({x, y, z}, n, 0.5 + x / (2 * R) * face * -1, 0.5 - y / (2 * R)));
        }
        for (int k = 0; k < seg; ++k)
            e.tri(c, ring2[k], ring2[k + 1], em);
    }
    e.markHull(0, uint32_t(e.pos.size()));
    addCylinder(e, side, Xf::rotY(-90), -R * 0.1, R * 0.1, R, R, seg, false);
    return m;
}

// ---- landscapes ----
struct Land {
    const char* name;
    double y, z, scale; // placement the game gives the tiles
    double nearZ, farZ; // world depth the tile covers
    uint32_t seed;
};

constexpr double kTileLength = 2000; // world units between tile origins

// Height in world units above the tile's base, periodic along x with the tile length.
double landHeight(int set, double x, double z, const Land& L) {
    double u = x / kTileLength + 0.5, d = (L.nearZ - z) / (L.nearZ - L.farZ); // d: 0 near, 1 far
    double n = fbm(u * 8, d * 6, 8, 0, L.seed, 5);
    double ridge = 1 - std::abs(fbm(u * 4, d * 3 + 7, 4, 0, L.seed + 5, 4) * 2 - 1);
    double back = smoothstep(0.45, 1.0, d);
    switch (set) {
    case 1: { // canyon: mesas and a dry river bed, high cliffs at the back
        double mesa = smoothstep(0.5, 0.62, n) * 90;
        return 15 * n + mesa * smoothstep(0.1, 0.3, d) + back * (70 + 190 * ridge);
    }
    case 2: // ice: smooth drifts, sharp peaks at the back
        return 30 * n + back * (50 + 300 * std::pow(ridge, 1.8));
    default: { // lava: broken basalt, fire channels in the hollows, volcanic cones at the back
        double cone = std::pow(std::max(0.0, 1 - std::abs(std::sin(u * kPi * 3)) * 1.15), 1.4);
        return 40 * n * n + back * (50 + 130 * ridge + 200 * cone * smoothstep(0.7, 1.0, d));
    }
    }
}

Rgba landColour(int set, double h, double slope, double u, double d, const Land& L) {
    double n = fbm(u * 32, d * 24, 32, 0, L.seed + 9, 4);
    double fine = periodicNoise(u * 256, d * 128, 256, 0, L.seed + 11);
    switch (set) {
    case 1: {
        Rgba sand{0.72, 0.5, 0.3, 1}, rock{0.48, 0.28, 0.16, 1}, dark{0.3, 0.17, 0.1, 1};
        double band = 0.5 + 0.5 * std::sin(h * 0.09 + n * 3); // strata
        Rgba c =
            sand.mix(rock, smoothstep(0.2, 0.6, slope)).mix(dark, 0.3 * band * smoothstep(0.3, 0.8, slope));
        return c.scaled(0.8 + 0.3 * n + 0.1 * fine);
    }
    case 2: {
        Rgba snow{0.7, 0.78, 0.88, 1}, ice{0.42, 0.62, 0.85, 1}, rock{0.26, 0.3, 0.4, 1};
        double drift = fbm(u * 16, d * 10, 16, 0, L.seed + 31, 4); // wind-blown streaks of bare ice
        Rgba c =
            snow.mix(ice, clamp01(smoothstep(0.25, 0.55, slope) * 0.8 + smoothstep(0.55, 0.7, drift) * 0.6))
                .mix(rock, smoothstep(0.55, 0.9, slope));
        return c.scaled(0.8 + 0.25 * n + 0.08 * fine);
    }
    default: {
        Rgba basalt{0.16, 0.12, 0.11, 1}, ash{0.3, 0.26, 0.24, 1};
        Rgba c = basalt.mix(ash, n * 0.6).scaled(0.8 + 0.25 * fine);
        double crack = std::abs(fbm(u * 24, d * 16, 24, 0, L.seed + 21, 3) - 0.5);
        double lava = (h < 12 ? smoothstep(12, 2, h) : 0) + (crack < 0.025 ? 0.8 * (1 - crack / 0.025) : 0);
        lava = clamp01(lava) * (1 - smoothstep(0.6, 1.0, d));
        Rgba hot{1.0, 0.45 + 0.4 * fine, 0.08, 1};
        return c.mix(hot, lava);
    }
    }
}

Model landscape(int set, const Land& L, Assets& a) {
    const int nx = 64, nz = 40; // the texture carries the detail: the grid only has to follow the hills
    std::string tex = std::string("terra") + std::to_string(set) + ".png";
    auto H = [&](double x, double z) { return landHeight(set, x, z, L); };
    auto worldX = [&](int i) { return -kTileLength / 2 + kTileLength * i / nx; };
    auto worldZ = [&](int j) { return L.nearZ + (L.farZ - L.nearZ) * j / nz; };
    // texture painted from the same heights, periodic along the tile
    const int tw = 1024, th = 512;
    // heights once per texel (wrapping along x), slopes from the neighbours
    std::vector<double> hs(size_t(tw) * th);
    auto texelZ = [&](int y) { return L.nearZ + (L.farZ - L.nearZ) * (1 - (y + 0.5) / th); };
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            hs[size_t(y) * tw + x] = H(((x + 0.5) / tw - 0.5) * kTileLength, texelZ(y));
    const double dx = kTileLength / tw, dz = std::abs(L.farZ - L.nearZ) / th;
    Image img(tw, th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            auto at = [&](int xx, int yy) {
                return hs[size_t(std::clamp(yy, 0, th - 1)) * tw + size_t((xx + tw) % tw)];
            };
            double gx = (at(x + 1, y) - at(x - 1, y)) / (2 * dx),
                   gz = (at(x, y - 1) - at(x, y + 1)) / (2 * dz);
            double slope = std::min(1.0, std::hypot(gx, gz));
            double u = (x + 0.5) / tw, d = 1 - (y + 0.5) / th;
            Rgba c = landColour(set, at(x, y), slope, u, d, L);
            img.set(x, y, c.r, c.g, c.b, 1);
        }
    a.texture(tex, img);

    // Model space: the game turns the tile half round and scales it, so a world point (x, y, z) relative
    // to the tile's origin is (-x, y, -z) / scale in the model.
    Model m;
    Part& p = m.part("Ground");
    p.collide = false;
    Material mt = mat(tex, pal::white, set == 3 ? 0.45 : 0.35, 5, 0.05);
    int mi = p.material(mt);
    std::vector<uint32_t> idx;
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            double x = worldX(i), z = worldZ(j), e = 8;
            double h = H(x, z);
            Vec3 n = normalize(
                {-(H(x + e, z) - H(x - e, z)) / (2 * e), 1, -(H(x, z + e) - H(x, z - e)) / (2 * e)});
            double zLocal = z - L.z;
            Vec3 pm{-x / L.scale, h / L.scale, -zLocal / L.scale};
            Vec3 nm{-n.x, n.y, -n.z};
            double u = double(i) / nx, v = 1 - double(j) / nz;
            idx.push_back(p.vertex(pm, nm, u, v));
        }
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            uint32_t a0 = idx[size_t(j) * (nx + 1) + i], a1 = a0 + 1, b0 = a0 + nx + 1, b1 = b0 + 1;
            p.tri(a0, b0, b1, mi, {0, 1, 0});
            p.tri(a0, b1, a1, mi, {0, 1, 0});
        }
    return m;
}

// The starfield: a band of star and nebula tiles, bowed toward the viewer at its ends so that the
// overlapping copies the game scrolls never lie in one plane where they overlap.
Model space(Assets& a) {
    const int S = 1024;
    Rng rng(777);
    Image img = shade(S, S, [&](double u, double v) {
        double n1 = fbm(u * 4, v * 4, 4, 4, 501, 6), n2 = fbm(u * 3 + 9, v * 3, 3, 3, 502, 5);
        double neb = smoothstep(0.5, 0.85, n1), neb2 = smoothstep(0.55, 0.9, n2);
        Rgba c{0.01, 0.012, 0.03, 1};
        // faint: the copies the game scrolls overlap, and a strong cloud would show where they meet
        c = c.mix({0.35, 0.1, 0.45, 1}, neb * 0.22).mix({0.05, 0.35, 0.5, 1}, neb2 * 0.2);
        return c;
    });
    for (int k = 0; k < 2600; ++k) { // stars: most faint, a few bright with a halo
        int x = rng.below(S), y = rng.below(S);
        double b = std::pow(rng.uniform(), 3.0);
        Rgba tint = Rgba{0.8, 0.85, 1, 1}.mix(Rgba{1, 0.85, 0.7, 1}, rng.uniform());
        int r = b > 0.6 ? 2 : 1;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                double fall = std::exp(-(dx * dx + dy * dy) / (0.5 + b * 1.5));
                uint8_t* p = img.at((x + dx + S) % S, (y + dy + S) % S);
                double k2 = (0.35 + 0.65 * b) * fall;
                p[0] = uint8_t(std::min(255.0, p[0] + 255 * tint.r * k2));
                p[1] = uint8_t(std::min(255.0, p[1] + 255 * tint.g * k2));
                p[2] = uint8_t(std::min(255.0, p[2] + 255 * tint.b * k2));
            }
    }
    a.texture("space.png", img);
    Model m;
    Part& p = m.part("Sky");
    p.collide = false;
    Material mt = glowMat("space.png", pal::white);
    int mi = p.material(mt);
    // The game scrolls the copies 4010 units apart, so a copy 5200 units wide overlaps its neighbours by
    // some 1200 units on each side: always more than the picture's width at the copies' depth (about
    // 4200 units, the dying ship's camera shake included) is covered, and nearly every pixel of the sky
    // lies on one copy alone. The texture repeats every 4000 units, as it did on the old 20 000-unit band.
    const double cell = 4000, halfW = 2600, bottom = -4000, column = halfW / 4;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 8; ++i) {
            auto P = [&](double x, double y) {
                double bow = 700 * std::pow(x / 10000, 2); // the ends come forward (toward -z here)
                return Vec3{x, y, -bow};
            };
            auto U = [&](double x) { return (x + 10000) / cell; }; // repeating: the sampler wraps
            // narrow columns, so the bow is followed closely
            double x0 = -halfW + i * column, x1 = x0 + column, y0 = bottom + j * cell, y1 = y0 + cell;
            Vec3 n{0, 0, -1};
            uint32_t a0 = p.vertex(P(x0, y1), n, U(x0), 0), a1 = p.vertex(P(x1, y1), n, U(x1), 0),
                     a2 = p.vertex(P(x1, y0), n, U(x1), 1), a3 = p.vertex(P(x0, y0), n, U(x0), 1);
            p.tri(a0, a1, a2, mi);
            p.tri(a0, a2, a3, mi);
        }
    return m;
}

} // namespace

void makeWorld(Assets& a) {
    a.texture("wall_hazard.png", hazardTexture(256, 256, {0.42, 0.45, 0.5, 1}, 41));
    a.texture("wall_steel.png", hullTexture(128, 128, {0.35, 0.37, 0.4, 1}, {0.2, 0.2, 0.22, 1}, 42));
    a.texture("wall_girder.png", hullTexture(128, 128, {0.55, 0.42, 0.2, 1}, {0.25, 0.2, 0.12, 1}, 43));
    a.texture("wall_rock.png", rockTexture(256, 256, {0.22, 0.19, 0.17, 1}, {0.5, 0.45, 0.4, 1}, 44));
    for (int k = 1; k <= 8; ++k) {
        Model m = wall(k);
        std::string n = "data/Wall" + std::to_string(k);
        a.model(n + ".x", m);
        if (k >= 7) {
            // The game draws these two at half size but gives their bodies the model's own size, so the
            // collision model is made from the half-size shape: what the player sees is what hits.
            Model half = m;
            for (Part& p : half.parts)
                for (Vec3& v : p.pos)
                    v = v * 0.5;
            a.spg(n + "_.spg", half);
        } else {
            a.spg(n + "_.spg", m);
        }
    }

    a.texture("bonus_ring.png", glowTexture(32, 32, {1, 1, 1, 1}, {0.7, 0.7, 0.7, 1}));
    struct Bonus {
        const char* name;
        const char* tex;
        Rgba colour, ring;
        std::function<void(cairo_t*)> symbol;
    };
    // The art of each bonus kind, by the kind's name.
    const Bonus bonuses[] = {
        {"Life", "bonus_life.png", {0.85, 0.1, 0.15, 1}, {0.2, 0.9, 0.35, 1}, heart},
        {"Manyo", "bonus_manyo.png", {0.95, 0.7, 0.05, 1}, {0.2, 0.85, 1, 1}, bolt},
        {"Shild", "bonus_shield.png", {0.1, 0.35, 0.95, 1}, {0.55, 0.85, 1, 1}, shield},
        {"UpGrade", "bonus_upgrade.png", {0.95, 0.45, 0.05, 1}, {1, 0.85, 0.3, 1}, arrowUp},
        {"Prise10", "bonus_10.png", {0.6, 0.35, 0.15, 1}, {0.8, 0.5, 0.25, 1}, number("10")},
        {"Prise50", "bonus_50.png", {0.55, 0.58, 0.62, 1}, {0.85, 0.88, 0.92, 1}, number("50")},
        {"Prise100", "bonus_100.png", {0.85, 0.65, 0.1, 1}, {1, 0.85, 0.3, 1}, number("100")},
        {"Prise500", "bonus_500.png", {0.05, 0.55, 0.3, 1}, {0.3, 1, 0.6, 1}, number("500")},
        {"Prise1000", "bonus_1000.png", {0.45, 0.2, 0.75, 1}, {0.85, 0.7, 1, 1}, number("1000")},
    };
    for (const game_kinds::BonusKind& kind : game_kinds::kBonusKinds) {
        const auto art = std::find_if(std::begin(bonuses), std::end(bonuses),
                                      [&](const Bonus& b) { return std::string(b.name) == kind.Name; });
        if (art == std::end(bonuses))
            throw std::runtime_error(std::string("no art for the bonus ") + kind.Name);
        a.texture(art->tex, emblem(art->colour, art->symbol));
        Model m = token(art->tex, art->ring, 14);
        std::string n = std::string("data/") + kind.Name;
        a.model(n + ".x", m);
        if (game_kinds::HasOwnHull(kind)) a.spg(n + "_.spg", m);
    }

    const Land lands[] = {{"Terra#1", -300, -1200, 2, -320, -2150, 901},
                          {"Terra#2", -350, -1000, 0.525, -340, -2150, 902},
                          {"Terra#3", -600, -1600, 2, -650, -2150, 903}};
    for (int s = 1; s <= 3; ++s)
        a.model(std::string("data/") + lands[s - 1].name + ".x", landscape(s, lands[s - 1], a));
    a.model("data/Space.x", space(a));

    Model sprite;
    Part& q = sprite.part("Sprite");
    Material sm;
    sm.diffuse = pal::white;
    sm.emissive = {1, 1, 1};
    sm.specular = {0, 0, 0};
    sm.power = 0;
    addQuad(q, q.material(sm), Xf(), 1.6, 1.6);
    a.model("data/sprite.x", sprite);
}

} // namespace ag
