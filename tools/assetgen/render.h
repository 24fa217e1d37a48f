// A small software rasteriser: draws models for the ship portraits and for the preview sheets, with the
// same conventions the game uses (left-handed, y up, clockwise front faces; back faces are culled, so a
// wrongly wound face shows as a hole in a preview).
#pragma once

#include <map>

#include "image.h"
#include "mesh.h"

namespace ag {

using TextureLib = std::map<std::string, Image>;

struct View {
    Vec3 eye{0, 0, -100}, target{0, 0, 0}, up{0, 1, 0};
    double fovY = 40;
    Vec3 lightDir{-1, -1, 1}; // direction the light travels
    double ambient = 0.35;
    int supersample = 2;
    Rgba background{0, 0, 0, 0};
};

Image renderModel(const Model& m, const TextureLib& tex, int w, int h, const View& v);
// A view that frames the model's bounding box from the given direction (unit vector from target to eye).
View frameModel(const Model& m, Vec3 fromDir, double fovY = 30, double margin = 1.15);

} // namespace ag
