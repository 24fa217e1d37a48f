// Particles and overlay quads: camera-facing quads and quads in print space, streamed into one vertex
// buffer each picture.
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "gl_render_device.h"

namespace eng {

namespace {

constexpr int kMaxQuadsPerDraw = 1 << 20;

} // namespace

// Particles and overlay quads share one vertex buffer filled once per frame: each particle batch is one
// draw, and consecutive overlay quads with the same texture are one draw.
void GlRenderDevice::drawStream(const RenderFrame& frame, bool withParticles, bool withOverlay) {
    // Each batch's texture level, chosen (and copies made) before any state is set. Consecutive batches
    // of one texture share the level of their largest particle: a change of texture costs the rasteriser
    // more than sampling a larger level does.
    batchTextures_.clear();
    const gl::Eye camera = eye(frame);
    const std::vector<ParticleBatch>& batches = frame.particles;
    for (size_t first = 0; first < batches.size();) {
        size_t last = first + 1;
        while (last < batches.size() && batches[last].texture == batches[first].texture)
            ++last;
        LevelSet* set = particleLevels(batches[first].texture);
        GLuint texture = white_;
        if (set) {
            float pixels = 0;
            for (size_t b = first; b < last; ++b)
                pixels = std::max(pixels, gl::largestParticlePixels(batches[b].particles, camera));
            const int side = std::max(set->info.width, set->info.height);
            texture =
                levelTexture(*set, gl::particleLevel(pixels, side, set->info.levels), batches[first].texture);
        }
        batchTextures_.insert(batchTextures_.end(), last - first, texture);
        first = last;
    }
    stream_.clear();
    const gl::Billboard axes = gl::billboardAxes(frame.view);
    const bool particles = withParticles && !trial_.leftOut(gl::Part::Particles);
    for (const ParticleBatch& batch : frame.particles)
        for (const Particle& p : batch.particles)
            if (particles) gl::appendParticleQuad(stream_, p, axes);
    const size_t particleQuads = stream_.size() / 4;
    if (withOverlay && !trial_.leftOut(gl::Part::Overlay))
        for (const DrawQuad& quad : frame.overlay)
            gl::appendOverlayQuad(stream_, quad);
    const size_t quads = std::min<size_t>(stream_.size() / 4, kMaxQuadsPerDraw);
    if (quads == 0) return;

    ensureQuadIndices(quads);
    state_.vertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    refillBoundBuffer(streamCapacity_, stream_.data(), quads * 4 * sizeof(QuadVertex));

    glUseProgram(streamProgram_.id);
    const auto drawQuads = [&](size_t first, size_t count) {
        if (count == 0) return;
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_INT,
                       (void*)(first * 6 * sizeof(uint32_t)));
    };

    const Mat4 viewProjection = gl::multiply(frame.projection, frame.view);
    glUniformMatrix4fv(streamProgram_.mvp, 1, GL_FALSE, viewProjection.m);
    state_.sampler(particleSampler_);
    state_.depth(true, false);
    trial_.beginPart(gl::Part::Particles);
    // Consecutive batches of one texture and blend mode are one draw: their quads lie one after another.
    size_t first = 0;
    for (size_t b = 0; particles && b < frame.particles.size();) {
        const bool additive = frame.particles[b].additive;
        size_t quadsInRun = 0, end = b;
        for (; end < frame.particles.size() && frame.particles[end].additive == additive &&
               batchTextures_[end] == batchTextures_[b];
             ++end)
            quadsInRun += frame.particles[end].particles.size();
        const size_t count = std::min(quadsInRun, quads - std::min(first, quads));
        state_.blend(true, additive ? gl::BlendMode{GL_SRC_ALPHA, GL_ONE}
                                    : gl::BlendMode{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
        state_.texture(batchTextures_[b]);
        drawQuads(first, count);
        first += quadsInRun;
        b = end;
    }

    const Mat4 identity;
    glUniformMatrix4fv(streamProgram_.mvp, 1, GL_FALSE, identity.m);
    state_.depth(false, false);
    state_.blend(true, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    trial_.beginPart(gl::Part::Overlay);
    // A run that shrinks none of its texture so far that mipmapping would pick a smaller level looks
    // the same sampled from the first level alone, and the rasteriser need not work out levels.
    size_t runStart = particleQuads;
    bool shrunk = false;
    for (size_t q = particleQuads; q < quads; ++q) {
        const DrawQuad& quad = frame.overlay[q - particleQuads];
        const uint32_t texture = quad.texture;
        if (texture >= 1 && texture <= levels_.size()) {
            const gl::LevelInfo& info = levels_[texture - 1].info;
            shrunk =
                shrunk || gl::overlayShrinks(quad, info.width, info.height, picture_.width, picture_.height);
        }
        const bool last = q + 1 == quads;
        if (!last && frame.overlay[q + 1 - particleQuads].texture == texture) continue;
        state_.texture(textureId(texture));
        const bool glyphs = texture >= 1 && texture <= lettering_.size() && lettering_[texture - 1];
        state_.sampler(!shrunk ? flatSampler_ : glyphs ? letteringSampler_ : clampSampler_);
        drawQuads(runStart, q + 1 - runStart);
        runStart = q + 1;
        shrunk = false;
    }
}

} // namespace eng
