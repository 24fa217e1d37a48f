#include "particle_sprites.h"

#include <algorithm>
#include <cmath>

namespace eng::gl {

namespace {

// The world-space centre of the particle's sprite: its square's centre on the camera-facing quad
// (texture (0, 0) at the top-left corner, v down the screen).
std::array<float, 3> spriteCentre(const Particle& p, const Billboard& axes, const SpriteSquare& s) {
    const float across = (s.u0 + s.side * 0.5f - 0.5f) * p.size[0];
    const float down = (s.v0 + s.side * 0.5f - 0.5f) * p.size[1];
    std::array<float, 3> centre{};
    for (int i = 0; i < 3; ++i)
        centre[size_t(i)] = p.position[i] + axes.right[size_t(i)] * across - axes.up[size_t(i)] * down;
    return centre;
}

} // namespace

SpriteSquare spriteSquare(const TexelRect& visible, int width, int height) {
    if (visible.empty() || width <= 0 || height <= 0) return {};
    const float u0 = float(visible.x0) / float(width), u1 = float(visible.x1) / float(width);
    const float v0 = float(visible.y0) / float(height), v1 = float(visible.y1) / float(height);
    const float side = std::min(1.0f, std::max(u1 - u0, v1 - v0));
    // Centred on the visible part, then moved back inside the texture: outside it the sampler would
    // repeat the edge texels, which may be visible.
    const auto place = [side](float from, float to) {
        return std::clamp((from + to - side) * 0.5f, 0.0f, 1.0f - side);
    };
    return {place(u0, u1), place(v0, v1), side};
}

TexelRect texelsBrighterThan(const std::vector<uint8_t>& rgba, int width, int height, int faintest) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return {};
    TexelRect r{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] > faintest) {
                r.x0 = std::min(r.x0, x);
                r.x1 = std::max(r.x1, x + 1);
                r.y0 = std::min(r.y0, y);
                r.y1 = y + 1;
            }
    return r.empty() ? TexelRect{} : r;
}

bool drawnAsSprite(const Particle& p, const Billboard& axes, const SpriteSquare& square,
                   const Mat4& viewProjection, float perUnit, float largestPixels) {
    if (p.size[0] != p.size[1] || !(p.size[0] > 0)) return false;
    const std::array<float, 3> c = spriteCentre(p, axes, square);
    const float* m = viewProjection.m;
    float clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = m[r] * c[0] + m[4 + r] * c[1] + m[8 + r] * c[2] + m[12 + r];
    const float w = clip[3];
    if (!(w > 0) || std::fabs(clip[0]) > w || std::fabs(clip[1]) > w || std::fabs(clip[2]) > w) return false;
    return square.side * p.size[0] * perUnit / w <= largestPixels;
}

void appendSprite(std::vector<QuadVertex>& out, const Particle& p, const Billboard& axes,
                  const SpriteSquare& square) {
    const std::array<float, 3> c = spriteCentre(p, axes, square);
    out.push_back(
        {{c[0], c[1], c[2]}, {square.side * p.size[0], 0}, {p.color[0], p.color[1], p.color[2], p.color[3]}});
}

} // namespace eng::gl
