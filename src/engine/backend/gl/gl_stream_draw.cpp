// Particles and overlay quads: camera-facing quads and quads in print space, streamed into one vertex
// buffer each picture.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gl_render_device.h"

namespace eng {

namespace {

constexpr int kMaxQuadsPerDraw = 1 << 20;

} // namespace

// Particles and overlay quads share one vertex buffer filled once per frame: the particle quads, the
// overlay quads, then the particle sprites (particle_sprites.h). Consecutive particle batches of one
// texture level and blend mode are one run, drawn as one draw of quads and one of sprites; consecutive
// overlay quads with the same texture are one draw.
void GlRenderDevice::drawStream(const RenderFrame& frame, bool withParticles, bool withOverlay) {
    const bool particles = withParticles && !trial_.leftOut(gl::Part::Particles);
    const bool sprites = particles && spritesFit(frame);
    // Each batch's texture level, chosen (and copies made) before any state is set. Consecutive batches
    // of one texture share the level of their largest particle: a change of texture costs the rasteriser
    // more than sampling a larger level does.
    batchTextures_.clear();
    batchSquares_.clear();
    const gl::Eye camera = eye(frame);
    const std::vector<ParticleBatch>& batches = frame.particles;
    for (size_t first = 0; particles && first < batches.size();) {
        size_t last = first + 1;
        while (last < batches.size() && batches[last].texture == batches[first].texture)
            ++last;
        LevelSet* set = particleLevels(batches[first].texture);
        GLuint texture = white_;
        gl::SpriteSquare square;
        if (set) {
            float pixels = 0;
            for (size_t b = first; b < last; ++b)
                pixels = std::max(pixels, gl::largestParticlePixels(batches[b].particles, camera));
            const int side = std::max(set->info.width, set->info.height);
            const int level = gl::particleLevel(pixels, side, set->info.levels);
            texture = levelTexture(*set, level, batches[first].texture);
            if (sprites) square = spriteSquare(*set, level, !trial_.undone(gl::Change::FaintRims));
        }
        batchTextures_.insert(batchTextures_.end(), last - first, texture);
        batchSquares_.insert(batchSquares_.end(), last - first, square);
        first = last;
    }
    stream_.clear();
    sprites_.clear();
    particleRuns_.clear();
    const gl::Billboard axes = gl::billboardAxes(frame.view);
    const Mat4 viewProjection = gl::multiply(frame.projection, frame.view);
    const float perUnit = gl::pixelsPerUnit(camera);
    for (size_t b = 0; particles && b < batches.size();) {
        ParticleRun run{0, 0, batchTextures_[b], batches[b].additive, batchSquares_[b]};
        size_t end = b;
        while (end < batches.size() && batches[end].additive == run.additive &&
               batchTextures_[end] == run.texture)
            ++end;
        // A pixel short of the largest point, so that rounding never lets the rasteriser shrink a sprite.
        const auto asSprite = [&](const Particle& p) {
            return sprites &&
                   gl::drawnAsSprite(p, axes, run.square, viewProjection, perUnit, largestSprite_ - 1);
        };
        // Added light is the same in any order, so an additive run draws what it can as sprites; blended
        // particles keep their order, so such a run is sprites only when every particle of it can be one.
        bool allSprites = !run.additive;
        for (size_t k = b; allSprites && k < end; ++k)
            allSprites = std::all_of(batches[k].particles.begin(), batches[k].particles.end(), asSprite);
        for (size_t k = b; k < end; ++k)
            for (const Particle& p : batches[k].particles) {
                if (run.additive ? asSprite(p) : allSprites) {
                    gl::appendSprite(sprites_, p, axes, run.square);
                    ++run.sprites;
                } else {
                    gl::appendParticleQuad(stream_, p, axes);
                    ++run.quads;
                }
            }
        particleRuns_.push_back(run);
        b = end;
    }
    const size_t particleQuads = stream_.size() / 4;
    if (withOverlay && !trial_.leftOut(gl::Part::Overlay))
        for (const DrawQuad& quad : frame.overlay)
            gl::appendOverlayQuad(stream_, quad);
    const size_t quads = std::min<size_t>(stream_.size() / 4, kMaxQuadsPerDraw);
    const size_t firstSprite = stream_.size();
    stream_.insert(stream_.end(), sprites_.begin(), sprites_.end());
    if (stream_.empty()) return;

    ensureQuadIndices(quads);
    state_.vertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    refillBoundBuffer(streamCapacity_, stream_.data(), stream_.size() * sizeof(QuadVertex));

    const auto drawQuads = [&](size_t first, size_t count) {
        if (count == 0) return;
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_INT,
                       (void*)(first * 6 * sizeof(uint32_t)));
    };

    if (!sprites_.empty()) {
        glUseProgram(spriteProgram_.id);
        glUniformMatrix4fv(spriteProgram_.mvp, 1, GL_FALSE, viewProjection.m);
        glUniform1f(spriteProgram_.pixelsPerUnit, perUnit);
    }
    glUseProgram(streamProgram_.id);
    glUniformMatrix4fv(streamProgram_.mvp, 1, GL_FALSE, viewProjection.m);
    state_.sampler(particleSampler_);
    state_.depth(true, false);
    trial_.beginPart(gl::Part::Particles);
    size_t quadAt = 0, sprite = firstSprite;
    for (const ParticleRun& run : particleRuns_) {
        state_.blend(true, run.additive ? gl::BlendMode{GL_SRC_ALPHA, GL_ONE}
                                        : gl::BlendMode{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
        state_.texture(run.texture);
        drawQuads(quadAt, std::min(run.quads, quads - std::min(quadAt, quads)));
        quadAt += run.quads;
        if (run.sprites == 0) continue;
        glUseProgram(spriteProgram_.id);
        glUniform3f(spriteProgram_.square, run.square.u0, run.square.v0, run.square.side);
        glDrawArrays(GL_POINTS, GLint(sprite), GLsizei(run.sprites));
        sprite += run.sprites;
        glUseProgram(streamProgram_.id);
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

// Sprites are squares on the screen: they draw particles as their quads look only where a world unit spans
// as many pixels across as down, and the sprite program was made.
bool GlRenderDevice::spritesFit(const RenderFrame& frame) const {
    if (!(largestSprite_ > 0) || trial_.undone(gl::Change::ParticleSprites)) return false;
    const Mat4 viewProjection = gl::multiply(frame.projection, frame.view);
    const float* m = viewProjection.m;
    const float across = float(picture_.width) * 0.5f * std::sqrt(m[0] * m[0] + m[4] * m[4] + m[8] * m[8]);
    const float down = float(picture_.height) * 0.5f * std::sqrt(m[1] * m[1] + m[5] * m[5] + m[9] * m[9]);
    return down > 0 && std::fabs(across - down) <= 1e-3f * down;
}

} // namespace eng
