// Procedural textures for the models: hull plating, glass, engine glow, wall metal, rock, terrain, space.
#pragma once

#include <functional>

#include "canvas.h"

namespace ag {

// Painted hull plating: base colour with panel seams, rivets, a stripe of the accent colour and grime.
Image hullTexture(int w, int h, const Rgba& base, const Rgba& accent, uint32_t seed);
Image glassTexture(int w, int h, const Rgba& tint);
Image glowTexture(int w, int h, const Rgba& inner, const Rgba& outer);
Image hazardTexture(int w, int h, const Rgba& base, uint32_t seed); // industrial plates with warning stripes
Image rockTexture(int w, int h, const Rgba& a, const Rgba& b, uint32_t seed);
// A picture from a per-texel function of (u, v) in [0,1) giving RGBA.
Image shade(int w, int h, const std::function<Rgba(double u, double v)>& f);

} // namespace ag
