/*
 * Supplies material presets, outline mirroring and plates for the model makers, and runs those
 * makers in turn on the same Assets.
 */
#include "modelkit.h"

namespace ag {

Material mat(const std::string& tex, Rgba diffuse, double emissive, double power, double specular) {
    Material m;
    m.texture = tex;
    m.diffuse = diffuse;
    m.power = power;
    m.specular = {specular, specular, specular};
    m.emissive = {diffuse.r * emissive, diffuse.g * emissive, diffuse.b * emissive};
    return m;
}

Material glowMat(const std::string& tex, Rgba c) {
    Material m;
    m.texture = tex;
    m.diffuse = c;
    m.power = 0;
    m.specular = {0, 0, 0};
    m.emissive = {c.r, c.g, c.b};
    return m;
}

Poly mirrorZ(const Poly& half) {
    Poly out = half;
    for (size_t i = half.size(); i-- > 0;) {
        // Points on the axis are their own mirror image, so copying them would double the root
        // corners.
        if (std::abs(half[i][1]) < 1e-9) continue;
        out.push_back({half[i][0], -half[i][1]});
    }
    return out;
}

void plateXZ(Part& p, int m, const Poly& outline, double thick, const Xf& place) {
    // The quarter turn takes the outline's second coordinate from y to z and the thickness onto
    // the y axis, before place applies.
    addExtrusion(p, m, place * Xf::rotX(90), outline, thick);
}

void plateXY(Part& p, int m, const Poly& outline, double thick, const Xf& place) {
    addExtrusion(p, m, place, outline, thick);
}

void makeModels(Assets& a) {
    makeCraft(a);
    makeWorld(a);
}

} // namespace ag
