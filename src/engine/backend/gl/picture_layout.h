// Where the 4:3 picture sits inside a drawable of any size, and how print space and the camera's axes map
// to the quads the device draws. Plain arithmetic, no OpenGL, so it can be checked without a context.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "../../devices/device.h"

namespace eng::gl {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0; // x, y: bottom-left corner in OpenGL window coordinates
    bool operator==(const PixelRect&) const = default;
};

// The largest 4:3 rectangle centred in a width x height drawable (pillar- or letterboxed).
PixelRect fitPicture(int width, int height);

// One vertex of a particle or overlay quad: position, texture coordinate, colour.
struct QuadVertex {
    float position[3];
    float uv[2];
    float color[4];
};

// Appends the four corners of an overlay quad (top-left, top-right, bottom-right, bottom-left) in clip
// space: print x -16..16 becomes -1..1, print y 12..-12 becomes 1..-1.
void appendOverlayQuad(std::vector<QuadVertex>& out, const DrawQuad& quad);

// The world-space directions that appear as right and up on the screen for a view matrix (its first two
// rows), normalised so that a scaled view does not change particle sizes.
struct Billboard {
    std::array<float, 3> right;
    std::array<float, 3> up;
};
Billboard billboardAxes(const Mat4& view);

// Appends a camera-facing quad for one particle: size[0] x size[1] world units centred on its position,
// texture (0, 0) at the top-left corner.
void appendParticleQuad(std::vector<QuadVertex>& out, const Particle& particle, const Billboard& axes);

// The matrix that turns model normals into world normals: the cofactor matrix of the world matrix's 3x3
// part. Unlike the inverse transpose it exists for flattened models (a sprite quad scaled (w, h, 0)),
// and its scale does not matter because the shader normalises. Column-major 3x3; its sign is
// turned for mirrored models so that normals keep pointing out.
std::array<float, 9> normalMatrix(const Mat4& world);

// Column-major product a * b.
Mat4 multiply(const Mat4& a, const Mat4& b);

} // namespace eng::gl
