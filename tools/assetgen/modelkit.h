// Small building blocks shared by the model makers.
#pragma once

#include "assets.h"
#include "textures.h"

namespace ag {

using Poly = std::vector<std::array<double, 2>>;

Material mat(const std::string& tex, Rgba diffuse = pal::white, double emissive = 0.25, double power = 30,
             double specular = 0.35);
Material glowMat(const std::string& tex, Rgba c);
// A planform given by its half at z >= 0, listed from the front root along the outer edge to the back
// root, mirrored into the full outline.
Poly mirrorZ(const Poly& half);
// A flat plate whose outline lies in the x-z plane (wings), `thick` along y, centred at height y.
void plateXZ(Part& p, int m, const Poly& outline, double thick, const Xf& place);
// A flat plate whose outline lies in the x-y plane (fins, side profiles), `thick` along z.
void plateXY(Part& p, int m, const Poly& outline, double thick, const Xf& place);
inline Xf at(double x, double y, double z) {
    return Xf::translate({x, y, z});
}

void makeCraft(Assets& a); // ships, gun pods, enemies, the 3D cursor
void makeWorld(Assets& a); // walls, bonuses, landscapes, space, the sprite quad

} // namespace ag
