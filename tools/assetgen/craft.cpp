// The player's four ships, their gun pods, the enemy craft of every kind and the 3D pointer.
// Ships: nose toward +x in their own space (the game turns their bodies half round, so they fly toward
// -x on screen). The game places ship bodies 2 to 4 a little ahead of and above the point its guns and
// flames go round, so each ship is built centred on that point in its own space: ship 1 at (0, 0),
// ship 2 at (10, 0), ship 3 at (10, -10), ship 4 at (10, -5); the engine nozzles sit where the flames
// burn: (-40, 0, +-10), (-25, 0, +-10), (-30, -10, +-10) and (-30, -5, +-10).
#include "game_kinds/kinds.h"
#include "modelkit.h"

namespace ag {

namespace {

struct ShipStyle {
    const char* hullTex;
    Rgba base, accent;
};

constexpr int kSeg = 16;

void canopy(Model& m, double x, double y, double rx, double ry, double rz) {
    Part& p = m.part("Canopy");
    int g = p.material(mat("canopy.png", pal::white, 0.35, 80, 0.9));
    addEllipsoid(p, g, at(x, y, 0), {rx, ry, rz}, kSeg, 8);
}

// Engine bells with a glowing core, each along -x from x0.
void engines(Model& m, const std::string& tex, double x0, double len, double y, double z, double r) {
    Part& p = m.part("Engines");
    int hull = p.material(mat(tex));
    int glow = p.material(glowMat("engine.png", {1, 0.75, 0.45, 1}));
    for (double s : {1.0, -1.0}) {
        addLathe(p, hull, at(0, y, s * z),
                 {{x0 - len, r * 1.15}, {x0 - len + 2, r * 1.2}, {x0 - len * 0.5, r}, {x0, r * 0.75}}, kSeg);
        addLathe(p, glow, at(0, y, s * z), {{x0 - len - 0.4, 0}, {x0 - len - 0.3, r * 0.95}}, kSeg, 1, 1,
                 false);
    }
}

Model ship1() {
    Model m;
    {
        Part& p = m.part("Hull");
        int h = p.material(mat("ship1.png"));
        addLathe(p, h, Xf(), {{-38, 4.5}, {-34, 6.5}, {-12, 7.5}, {10, 6.8}, {28, 3.8}, {40, 0.4}}, kSeg, 1.0,
                 1.15);
        plateXY(p, h, {{-36, 5}, {-24, 5}, {-30, 17}, {-38, 18}}, 1.6, Xf()); // tail fin
    }
    {
        Part& p = m.part("Wings");
        int h = p.material(mat("ship1.png"));
        plateXZ(p, h, mirrorZ({{14, 0}, {-10, 22}, {-20, 24}, {-22, 21}, {-16, 6}, {-30, 0}}), 2.0,
                at(0, -2.5, 0));
        // canards
        plateXZ(p, h, mirrorZ({{24, 0}, {16, 9}, {12, 9}, {14, 0}}), 1.2, at(0, 0.5, 0));
    }
    canopy(m, 14, 4.5, 11, 3.8, 4.2);
    engines(m, "ship1.png", -22, 20, 0, 10, 4.2);
    return m;
}

Model ship2() {
    Model m;
    {
        Part& p = m.part("Hull");
        int h = p.material(mat("ship2.png"));
        addLathe(p, h, Xf(), {{-27, 6.5}, {-24, 8.5}, {0, 9.2}, {22, 7.5}, {44, 3.4}, {56, 0.4}}, kSeg, 0.95,
                 1.35);
        for (double s : {1.0, -1.0}) // twin canted fins
            plateXY(p, h, {{-26, 6}, {-12, 6}, {-22, 19}, {-29, 20}}, 1.5,
                    at(0, 0, s * 7) * Xf::rotX(s * 18));
    }
    {
        Part& p = m.part("Wings");
        int h = p.material(mat("ship2.png"));
        // forward-swept main wings and canards
        plateXZ(p, h, mirrorZ({{-2, 0}, {8, 24}, {2, 26}, {-10, 24}, {-20, 0}}), 2.2, at(0, -1.5, 0));
        plateXZ(p, h, mirrorZ({{34, 0}, {24, 12}, {20, 12}, {22, 0}}), 1.3, at(0, 1.0, 0));
    }
    canopy(m, 24, 5.8, 12, 4.2, 5.0);
    engines(m, "ship2.png", -8, 17, 0, 10, 4.6);
    return m;
}

Model ship3() {
    // body origin 10 ahead of and 10 above the ship's place: the ship itself is centred at (10, -10)
    Model m;
    {
        Part& p = m.part("Hull");
        int h = p.material(mat("ship3.png"));
        addLathe(p, h, at(0, -10, 0), {{-30, 3.5}, {-26, 5}, {0, 6}, {30, 4.2}, {50, 0.3}}, kSeg, 1.0, 1.0);
        plateXY(p, h, {{-28, 4}, {-12, 4}, {-24, 20}, {-31, 21}}, 1.4, at(0, -10, 0));
        for (double s : {1.0, -1.0})
            addBox(p, h, at(-16, -10, s * 7.5), {14, 3, 3}); // engine mounts
    }
    {
        Part& p = m.part("Wings");
        int h = p.material(mat("ship3.png"));
        plateXZ(p, h, mirrorZ({{24, 0}, {-18, 26}, {-26, 26}, {-24, 0}}), 2.0, at(0, -13.5, 0));
    }
    canopy(m, 18, -6.0, 12, 3.6, 3.6);
    engines(m, "ship3.png", -4, 26, -10, 10, 4.2);
    return m;
}

Model ship4() {
    // body origin 10 ahead of and 5 above the ship's place: the ship itself is centred at (10, -5)
    Model m;
    {
        Part& p = m.part("Hull");
        int h = p.material(mat("ship4.png"));
        plateXY(p, h, {{48, -2}, {36, 5}, {10, 10}, {-20, 10}, {-30, 6}, {-30, -9}, {0, -11}, {34, -7}}, 15,
                at(0, -5, 0));
        plateXY(p, h, {{-14, 10}, {-4, 10}, {-16, 20}, {-24, 20}}, 1.8, at(0, -5, 0));
    }
    {
        Part& p = m.part("Wings");
        int h = p.material(mat("ship4.png"));
        plateXZ(p, h, mirrorZ({{14, 0}, {4, 27}, {-10, 27}, {-18, 0}}), 2.6, at(0, -5, 0));
    }
    canopy(m, 26, 1.5, 10, 3.6, 5.2);
    engines(m, "ship4.png", 8, 38, -5, 11, 5.2);
    return m;
}

// Gun pods: not turned by the game, so their barrels point toward -x (forward on screen).
Model gunPod(int kind) {
    Model m;
    Part& p = m.part("Pod");
    int h = p.material(mat("gun.png", pal::white, 0.3, 50, 0.6));
    int g = p.material(glowMat("engine.png", {0.5, 1, 0.7, 1}));
    if (kind == 0) { // upper: a turret with one long barrel
        addLathe(p, h, Xf(), {{-6, 0.5}, {-4, 3}, {6, 3}, {8, 1.5}}, 12);
        addCylinder(p, h, Xf(), -20, -5, 1.0, 1.0, 8);
        addLathe(p, g, Xf(), {{-20.2, 0}, {-20.1, 0.9}}, 8, 1, 1, false);
    } else if (kind == 1) { // lower: twin short barrels
        addLathe(p, h, Xf(), {{-5, 0.5}, {-3, 2.6}, {5, 2.6}, {7, 1}}, 12, 0.8, 1.2);
        for (double s : {1.0, -1.0}) {
            addCylinder(p, h, at(0, 0, s * 1.6), -15, -3, 0.8, 0.8, 8);
            addLathe(p, g, at(0, 0, s * 1.6), {{-15.2, 0}, {-15.1, 0.7}}, 8, 1, 1, false);
        }
    } else { // outer: a missile pod with a rack of tubes
        addLathe(p, h, Xf(), {{-12, 1.5}, {-10, 3.2}, {8, 3.2}, {11, 0.8}}, 12);
        for (int k = 0; k < 4; ++k) {
            double a = k * kPi / 2 + kPi / 4;
            addLathe(p, g, at(0, 1.6 * std::cos(a), 1.6 * std::sin(a)), {{-12.2, 0}, {-12.1, 0.8}}, 8, 1, 1,
                     false);
        }
    }
    return m;
}

// ---- enemies ----
// Kinds 1-3 are turned half round by the game: their noses point toward -x here. Kinds 4-6 and 10-12
// are not turned: noses toward +x. Kinds 7-9 are turned a quarter round about z, so they are built as
// discs facing the camera that look the same at any such turn.

struct EnemyStyle {
    std::string tex;
    Rgba glow;
};

const EnemyStyle kEnemyStyles[] = {{"enemy_red.png", {1, 0.3, 0.15, 1}},
                                   {"enemy_violet.png", {0.9, 0.3, 1, 1}},
                                   {"enemy_green.png", {0.5, 1, 0.2, 1}},
                                   {"enemy_steel.png", {1, 0.85, 0.2, 1}}};

void eyes(Part& p, int g, double x, double y, double z, double r) {
    for (double s : {1.0, -1.0})
        addEllipsoid(p, g, at(x, y, s * z), {r, r * 0.7, r}, 10, 6);
}

// A dart fighter of length L with its nose toward `dir` (+1 or -1 along x).
Model enemyDart(double L, double dir, const EnemyStyle& st, int variant) {
    Model m;
    Xf face = Xf::scale({dir, 1, 1});
    Part& p = m.part("Body");
    int h = p.material(mat(st.tex, pal::white, 0.3, 40, 0.5));
    int g = p.material(glowMat("eye.png", st.glow));
    double r = L * 0.13;
    addLathe(p, h, face,
             {{-L * 0.45, r * 0.7}, {-L * 0.3, r}, {L * 0.1, r * 1.1}, {L * 0.35, r * 0.6}, {L * 0.55, 0.2}},
             kSeg, 0.9, 1.1);
    eyes(p, g, dir * L * 0.25, r * 0.45, r * 0.45, r * 0.28);
    Part& w = m.part("Wings");
    int hw = w.material(mat(st.tex, pal::white, 0.3, 40, 0.5));
    if (variant == 0) { // forward-raked blades
        plateXZ(w, hw, mirrorZ({{L * 0.15, 0}, {L * 0.38, L * 0.42}, {L * 0.28, L * 0.44}, {-L * 0.25, 0}}),
                L * 0.04, face);
    } else if (variant == 1) { // twin booms on a cross wing
        plateXZ(w, hw, mirrorZ({{L * 0.05, 0}, {L * 0.0, L * 0.36}, {-L * 0.2, L * 0.36}, {-L * 0.2, 0}}),
                L * 0.04, face);
        for (double s : {1.0, -1.0})
            addLathe(w, hw, face * at(0, 0, s * L * 0.34),
                     {{-L * 0.4, L * 0.05}, {L * 0.1, L * 0.07}, {L * 0.3, 0.1}}, 10);
    } else { // heavy arrowhead with claws
        plateXZ(w, hw, mirrorZ({{L * 0.45, 0}, {-L * 0.3, L * 0.45}, {-L * 0.42, L * 0.4}, {-L * 0.3, 0}}),
                L * 0.06, face);
        for (double s : {1.0, -1.0})
            plateXY(w, hw, {{L * 0.1, 0}, {L * 0.5, -L * 0.1}, {L * 0.15, -L * 0.2}}, L * 0.04,
                    face * at(0, -r * 0.5, s * L * 0.12));
    }
    Part& f = m.part("Fin");
    int hf = f.material(mat(st.tex, pal::white, 0.3, 40, 0.5));
    plateXY(f, hf, {{-L * 0.42, r * 0.5}, {-L * 0.2, r * 0.5}, {-L * 0.35, r * 2.3}, {-L * 0.46, r * 2.3}},
            L * 0.03, face);
    return m;
}

// A crab-like gunboat (kinds 4-6): wide carapace, pincers forward (+x), no engines.
Model enemyCrab(double L, const EnemyStyle& st, int variant) {
    Model m;
    Part& p = m.part("Carapace");
    int h = p.material(mat(st.tex, pal::white, 0.3, 60, 0.6));
    int g = p.material(glowMat("eye.png", st.glow));
    addEllipsoid(p, h, Xf(), {L * 0.38, L * 0.18, L * 0.3}, 18, 10);
    addEllipsoid(p, g, at(L * 0.3, L * 0.04, 0), {L * 0.1, L * 0.07, L * 0.12}, 12, 6);
    Part& c = m.part("Claws");
    int hc = c.material(mat(st.tex, pal::white, 0.3, 60, 0.6));
    for (double s : {1.0, -1.0}) {
        double y = s * L * 0.14;
        plateXY(c, hc,
                {{L * 0.1, 0},
                 {L * 0.55, L * 0.05 * s},
                 {L * 0.62, L * 0.16 * s},
                 {L * 0.4, L * 0.1 * s},
                 {L * 0.2, L * 0.12 * s}},
                L * 0.08, at(0, y * 0.4, 0));
    }
    if (variant >= 1) { // spines along the back
        for (int k = 0; k < 3 + variant; ++k) {
            double x = -L * 0.25 + k * L * 0.5 / (2 + variant);
            plateXY(c, hc, {{x - L * 0.05, 0}, {x + L * 0.05, 0}, {x - L * 0.06, L * 0.16}}, L * 0.03,
                    at(0, L * 0.15, 0));
        }
    }
    if (variant == 2) { // armoured side plates
        for (double s : {1.0, -1.0})
            addBox(c, hc, at(-L * 0.05, 0, s * L * 0.3), {L * 0.5, L * 0.2, L * 0.06});
    }
    Part& t = m.part("Tail");
    int ht = t.material(mat(st.tex, pal::white, 0.3, 60, 0.6));
    addLathe(t, ht, Xf(), {{-L * 0.62, 0.2}, {-L * 0.5, L * 0.07}, {-L * 0.3, L * 0.1}}, 10);
    return m;
}

// A disc drone (kinds 7-9) facing the camera along z: hub, ring and `spikes` blades.
Model enemyDisc(double L, const EnemyStyle& st, int spikes, double bladeLen) {
    Model m;
    double R = L * 0.5;
    Part& p = m.part("Hub");
    int h = p.material(mat(st.tex, pal::white, 0.3, 60, 0.6));
    int g = p.material(glowMat("eye.png", st.glow));
    addLathe(p, h, Xf::rotY(-90),
             {{-R * 0.25, 0.1}, {-R * 0.2, R * 0.35}, {R * 0.2, R * 0.35}, {R * 0.25, 0.1}}, 20);
    for (double s : {1.0, -1.0})
        addEllipsoid(p, g, at(0, 0, s * R * 0.22), {R * 0.18, R * 0.18, R * 0.08}, 12, 6);
    Part& r = m.part("Ring");
    int hr = r.material(mat(st.tex, pal::white, 0.3, 60, 0.6));
    for (int k = 0; k < 24; ++k) { // ring of segments
        double a0 = 2 * kPi * k / 24, a1 = 2 * kPi * (k + 1) / 24;
        Poly seg = {{R * 0.72 * std::cos(a0), R * 0.72 * std::sin(a0)},
                    {R * 0.72 * std::cos(a1), R * 0.72 * std::sin(a1)},
                    {R * 0.9 * std::cos(a1), R * 0.9 * std::sin(a1)},
                    {R * 0.9 * std::cos(a0), R * 0.9 * std::sin(a0)}};
        plateXY(r, hr, seg, R * 0.16, Xf());
    }
    for (int k = 0; k < spikes; ++k) { // spokes and blades
        double a = 2 * kPi * k / spikes + kPi / spikes;
        Xf rot = Xf::rotZ(a * 180 / kPi);
        plateXY(r, hr,
                {{R * 0.3, -R * 0.06}, {R * 0.75, -R * 0.06}, {R * 0.75, R * 0.06}, {R * 0.3, R * 0.06}},
                R * 0.1, rot);
        plateXY(r, hr, {{R * 0.85, -R * 0.12}, {R * (0.9 + bladeLen), 0}, {R * 0.85, R * 0.2}}, R * 0.08,
                rot);
    }
    return m;
}

// A capital gunship (kinds 10-12), nose toward +x: slab hull, bridge tower, turrets and engine block.
Model enemyCruiser(double L, const EnemyStyle& st, int variant) {
    Model m;
    Part& p = m.part("Hull");
    int h = p.material(mat(st.tex, pal::white, 0.3, 50, 0.5));
    int g = p.material(glowMat("eye.png", st.glow));
    double H = L * 0.14;
    plateXY(p, h,
            {{L * 0.5, -H * 0.2},
             {L * 0.3, H * 0.7},
             {-L * 0.3, H},
             {-L * 0.48, H * 0.8},
             {-L * 0.48, -H * 0.8},
             {-L * 0.2, -H},
             {L * 0.3, -H * 0.7}},
            L * 0.2, Xf());
    plateXZ(p, h, mirrorZ({{L * 0.2, 0}, {-L * 0.1, L * 0.3}, {-L * 0.35, L * 0.32}, {-L * 0.4, 0}}), H * 0.5,
            Xf());
    for (int k = 0; k < 3; ++k) // lit windows along the flank
        addBox(p, g, at(L * (0.15 - 0.15 * k), H * 0.2, 0), {L * 0.08, H * 0.18, L * 0.205});
    Part& t = m.part("Tower");
    int ht = t.material(mat(st.tex, pal::white, 0.3, 50, 0.5));
    int gt = t.material(glowMat("eye.png", st.glow));
    addBox(t, ht, at(-L * 0.18, H * 1.25, 0), {L * 0.18, H * 0.6, L * 0.1});
    addBox(t, gt, at(-L * 0.1, H * 1.35, 0), {L * 0.03, H * 0.15, L * 0.08});
    Part& w = m.part("Turrets");
    int hw = w.material(mat("gun.png", pal::white, 0.3, 50, 0.6));
    int turrets = variant + 2;
    for (int k = 0; k < turrets; ++k) {
        double x = L * 0.25 - k * L * 0.5 / turrets;
        for (double s : {1.0, -1.0}) {
            double y = s * H * 0.95;
            addEllipsoid(w, hw, at(x, y, 0), {L * 0.04, L * 0.03, L * 0.04}, 10, 5);
            addCylinder(w, hw, at(x, y, 0), 0, L * 0.1, L * 0.008, L * 0.008, 6);
        }
    }
    Part& e = m.part("Engines");
    int he = e.material(mat(st.tex, pal::white, 0.3, 50, 0.5));
    int ge = e.material(glowMat("engine.png", st.glow));
    for (int k = 0; k < 2 + variant; ++k) {
        double y = (k - (1 + variant) / 2.0) * H * 0.7;
        addLathe(e, he, at(0, y, 0), {{-L * 0.56, H * 0.3}, {-L * 0.46, H * 0.35}}, 12);
        addLathe(e, ge, at(0, y, 0), {{-L * 0.562, 0}, {-L * 0.561, H * 0.26}}, 12, 1, 1, false);
    }
    return m;
}

// Kind k's model: its family's shape, larger with each kind, in one of four liveries in turn.
Model enemyModel(int k) {
    const double L = 36 + 5 * k;
    const EnemyStyle& st = kEnemyStyles[(k - 1) % 4];
    const int i = game_kinds::ShapeIndex(k);
    switch (game_kinds::kEnemyKinds[k - 1].Shape) {
    case game_kinds::EnemyShape::Dart:
        return enemyDart(L, -1, st, i);
    case game_kinds::EnemyShape::Fighter:
        return enemyCrab(L, st, i);
    case game_kinds::EnemyShape::Disc:
        return enemyDisc(L, st, 3 + i * 2, 0.15 + 0.1 * i);
    case game_kinds::EnemyShape::Cruiser:
        break;
    }
    return enemyCruiser(L, st, i);
}

Model kursor() {
    Model m;
    Part& p = m.part("Arrow");
    int h = p.material(mat("kursor.png", pal::white, 0.6, 80, 0.8));
    // tip at the origin, pointing toward +x; the game turns it to point up and to the left
    addLathe(p, h, Xf(), {{-110, 0.1}, {-105, 9}, {-45, 9}, {-45, 24}, {0, 0.1}}, 12, 1, 1);
    return m;
}

} // namespace

void makeCraft(Assets& a) {
    struct Scheme {
        const char* file;
        Rgba base, accent;
    };
    const Scheme schemes[] = {{"ship1.png", {0.86, 0.88, 0.92, 1}, {0.1, 0.45, 0.9, 1}},
                              {"ship2.png", {0.55, 0.1, 0.1, 1}, {0.95, 0.75, 0.2, 1}},
                              {"ship3.png", {0.35, 0.45, 0.25, 1}, {0.9, 0.9, 0.85, 1}},
                              {"ship4.png", {0.78, 0.6, 0.22, 1}, {0.12, 0.12, 0.14, 1}},
                              {"enemy_red.png", {0.45, 0.1, 0.08, 1}, {0.15, 0.12, 0.12, 1}},
                              {"enemy_violet.png", {0.33, 0.16, 0.45, 1}, {0.1, 0.08, 0.12, 1}},
                              {"enemy_green.png", {0.18, 0.32, 0.2, 1}, {0.65, 0.6, 0.1, 1}},
                              {"enemy_steel.png", {0.3, 0.32, 0.36, 1}, {0.65, 0.12, 0.08, 1}},
                              {"gun.png", {0.3, 0.33, 0.38, 1}, {0.15, 0.15, 0.18, 1}}};
    uint32_t seed = 11;
    for (const Scheme& s : schemes)
        a.texture(s.file, hullTexture(256, 256, s.base, s.accent, seed++));
    a.texture("canopy.png", glassTexture(64, 64, {0.25, 0.7, 0.95, 1}));
    a.texture("engine.png", glowTexture(64, 64, {1, 1, 0.9, 1}, {1, 0.45, 0.1, 1}));
    a.texture("eye.png", glowTexture(32, 32, {1, 1, 1, 1}, {0.8, 0.8, 0.8, 1}));
    a.texture("kursor.png", glowTexture(64, 64, {0.7, 1, 1, 1}, pal::teal));

    const Model ships[] = {ship1(), ship2(), ship3(), ship4()};
    for (int i = 0; i < 4; ++i) {
        std::string n = "data/Ship#" + std::to_string(i + 1);
        a.model(n + ".x", ships[i]);
        a.spg(n + "_.spg", ships[i]);
    }
    a.model("data/WerhPushka.x", gunPod(0));
    a.model("data/NizPushka.x", gunPod(1));
    a.model("data/OuterPushka.x", gunPod(2));
    a.model("data/Kursor.x", kursor());

    for (int k = 1; k <= game_kinds::kEnemyKindCount; ++k) {
        std::string n = std::string("data/") + game_kinds::kEnemyModelPrefix + std::to_string(k);
        const Model m = enemyModel(k);
        a.model(n + ".x", m);
        // Every kind gets its own hull, the large cruisers (10 to 12) too: with the first dart's hull only
        // their middle would be hit while their wings stand plainly on screen.
        a.spg(n + "_.spg", m);
    }
}

} // namespace ag
