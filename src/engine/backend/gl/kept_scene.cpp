#include "kept_scene.h"

#include <algorithm>
#include <iterator>

namespace eng::gl {

namespace {

template <typename T, size_t N> bool same(const T (&a)[N], const T (&b)[N]) {
    return std::equal(std::begin(a), std::end(a), std::begin(b));
}

} // namespace

bool sameMesh(const DrawMesh& a, const DrawMesh& b) {
    return a.geometry == b.geometry && a.firstIndex == b.firstIndex && a.indexCount == b.indexCount &&
           same(a.world.m, b.world.m) && a.texture == b.texture && same(a.diffuse, b.diffuse) &&
           same(a.emissive, b.emissive) && a.priority == b.priority && a.srcBlend == b.srcBlend &&
           a.dstBlend == b.dstBlend && a.blend == b.blend && a.depthWrite == b.depthWrite &&
           a.depthTest == b.depthTest && a.zBias == b.zBias && a.lit == b.lit;
}

namespace {

bool sameParticle(const Particle& a, const Particle& b) {
    return same(a.position, b.position) && same(a.size, b.size) && same(a.color, b.color);
}

bool sameBatch(const ParticleBatch& a, const ParticleBatch& b) {
    return a.texture == b.texture && a.additive == b.additive &&
           std::equal(a.particles.begin(), a.particles.end(), b.particles.begin(), b.particles.end(),
                      sameParticle);
}

} // namespace

bool sameScene(const RenderFrame& a, const RenderFrame& b) {
    return same(a.view.m, b.view.m) && same(a.projection.m, b.projection.m) &&
           same(a.cameraPosition, b.cameraPosition) && same(a.lightDirection, b.lightDirection) &&
           same(a.lightColor, b.lightColor) && same(a.clearColor, b.clearColor) &&
           std::equal(a.meshes.begin(), a.meshes.end(), b.meshes.begin(), b.meshes.end(), sameMesh) &&
           std::equal(a.particles.begin(), a.particles.end(), b.particles.begin(), b.particles.end(),
                      sameBatch);
}

void keepScene(RenderFrame& kept, const RenderFrame& frame) {
    kept.view = frame.view;
    kept.projection = frame.projection;
    std::copy(std::begin(frame.cameraPosition), std::end(frame.cameraPosition), kept.cameraPosition);
    std::copy(std::begin(frame.lightDirection), std::end(frame.lightDirection), kept.lightDirection);
    std::copy(std::begin(frame.lightColor), std::end(frame.lightColor), kept.lightColor);
    std::copy(std::begin(frame.clearColor), std::end(frame.clearColor), kept.clearColor);
    kept.meshes.assign(frame.meshes.begin(), frame.meshes.end());
    kept.particles.resize(frame.particles.size());
    for (size_t b = 0; b < frame.particles.size(); ++b) {
        kept.particles[b].texture = frame.particles[b].texture;
        kept.particles[b].additive = frame.particles[b].additive;
        kept.particles[b].particles.assign(frame.particles[b].particles.begin(),
                                           frame.particles[b].particles.end());
    }
    kept.overlay.clear();
}

} // namespace eng::gl
