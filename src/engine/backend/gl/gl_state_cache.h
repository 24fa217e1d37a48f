// Render modes: blend factors are Direct3D's numbers (see kBlendFactors); a mesh's depth bias of b
// becomes glPolygonOffset(-b, -4b), so a larger bias wins against coplanar geometry.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "mesh_topology.h"

namespace eng::gl {

// Direct3D blend factor numbers 1..13 to OpenGL. The last two are the old "both" modes, which set the
// destination factor themselves.
inline constexpr std::array<GLenum, 14> kBlendFactors = {
    GL_ONE,                 // 0: not a Direct3D factor
    GL_ZERO,                // 1 zero
    GL_ONE,                 // 2 one
    GL_SRC_COLOR,           // 3 source colour
    GL_ONE_MINUS_SRC_COLOR, // 4 inverse source colour
    GL_SRC_ALPHA,           // 5 source alpha
    GL_ONE_MINUS_SRC_ALPHA, // 6 inverse source alpha
    GL_DST_ALPHA,           // 7 destination alpha
    GL_ONE_MINUS_DST_ALPHA, // 8 inverse destination alpha
    GL_DST_COLOR,           // 9 destination colour
    GL_ONE_MINUS_DST_COLOR, // 10 inverse destination colour
    GL_SRC_ALPHA_SATURATE,  // 11 source alpha saturated
    GL_SRC_ALPHA,           // 12 both source alpha
    GL_ONE_MINUS_SRC_ALPHA, // 13 both inverse source alpha
};

struct BlendMode {
    GLenum src, dst;
};

inline BlendMode blendMode(int32_t src, int32_t dst) {
    if (src == 12) return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    if (src == 13) return {GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA};
    const auto factor = [](int32_t n, GLenum fallback) {
        return n >= 1 && n < int32_t(kBlendFactors.size()) ? kBlendFactors[size_t(n)] : fallback;
    };
    return {factor(src, GL_SRC_ALPHA), factor(dst, GL_ONE_MINUS_SRC_ALPHA)};
}

// Fixed-function state as last set, so that a frame only changes what differs between draws.
class StateCache {
public:
    void reset() { *this = StateCache{}; }

    void blend(bool on, BlendMode mode) {
        if (on != blend_) {
            on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            blend_ = on;
        }
        if (on && (mode.src != src_ || mode.dst != dst_)) {
            glBlendFunc(mode.src, mode.dst);
            src_ = mode.src;
            dst_ = mode.dst;
        }
    }
    void depth(bool test, bool write) {
        if (test != test_) {
            test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            test_ = test;
        }
        depthWrite(write);
    }
    void depthWrite(bool write) {
        if (write == write_) return;
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        write_ = write;
    }
    // A mesh's depth bias b, and `nearer` more units of depth toward the eye (see tieOffset).
    void bias(float b, float nearer = 0) {
        if (b == bias_ && nearer == nearer_) return;
        if (b != 0.0f || nearer != 0.0f) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-b, -4.0f * b - nearer);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        bias_ = b;
        nearer_ = nearer;
    }
    void texture(GLuint id) {
        if (id == texture_) return;
        glBindTexture(GL_TEXTURE_2D, id);
        texture_ = id;
    }
    void sampler(GLuint id) {
        if (id == sampler_) return;
        glBindSampler(0, id);
        sampler_ = id;
    }
    void cull(CullChoice choice) {
        if (choice.cull != cull_) {
            choice.cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            cull_ = choice.cull;
        }
        if (choice.cull && int(choice.frontCcw) != frontCcw_) {
            glFrontFace(choice.frontCcw ? GL_CCW : GL_CW);
            frontCcw_ = choice.frontCcw;
        }
    }
    void vertexArray(GLuint id) {
        if (id == vao_) return;
        glBindVertexArray(id);
        vao_ = id;
    }

private:
    // Values no real state has, so the first call of each setter always reaches OpenGL.
    int blend_ = -1;
    GLenum src_ = 0, dst_ = 0;
    int test_ = -1, write_ = -1, cull_ = -1, frontCcw_ = -1;
    float bias_ = NAN, nearer_ = NAN;
    GLuint texture_ = ~0u, sampler_ = ~0u, vao_ = ~0u;
};

} // namespace eng::gl
