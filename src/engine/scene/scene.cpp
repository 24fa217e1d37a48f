/*
 * Turns the tables of scene objects into one frame for the device. Camera and light are set first;
 * then each visible mesh is flattened into one draw per index range and the draws are sorted by
 * priority, followed by a batch per particle system. The overlay comes last, and its order carries
 * meaning: sprites, then texts, then pointer sprites. The frame's lists are refilled in place, so
 * one frame object can serve again and again.
 */
#include "scene/scene.h"

#include <algorithm>
#include <iterator>

namespace eng {

namespace {

void addMeshDraws(const MeshObject& mesh, const Mat4& world, std::vector<DrawMesh>& out) {
    const auto& parts = mesh.model->parts;
    // Part 2 of 5 gives the span 2 to 3. Part 7 of 5 gives 7 to 5, so the loop does not run and a
    // part number that is too high draws nothing.
    const size_t first = mesh.part < 0 ? 0 : size_t(mesh.part);
    const size_t last = mesh.part < 0 ? parts.size() : std::min(parts.size(), first + 1);
    const float alpha = std::clamp(mesh.alpha, 0.0f, 1.0f);
    for (size_t p = first; p < last; ++p) {
        const ModelPart& part = parts[p];
        if (!part.geometry) continue;
        for (const auto& range : part.ranges) {
            if (range.indexCount == 0) continue;
            DrawMesh d;
            d.geometry = part.geometry;
            d.firstIndex = range.firstIndex;
            d.indexCount = range.indexCount;
            d.world = world;
            // An override wins even when its texture is 0, which takes the model's own picture
            // away.
            d.texture = mesh.textureOverridden ? mesh.texture : range.texture;
            std::copy(std::begin(range.diffuse), std::end(range.diffuse), d.diffuse);
            d.diffuse[3] *= alpha;
            // The picture program discards every pixel of a draw whose colour has no alpha, whatever its
            // blending: such a draw (a faded-out highlight, say) would cost the fill of its whole area and
            // leave nothing behind, so it is not made.
            if (d.diffuse[3] <= 0.0f) continue;
            std::copy(std::begin(range.emissive), std::end(range.emissive), d.emissive);
            d.priority = mesh.priority;
            d.srcBlend = mesh.srcBlend;
            d.dstBlend = mesh.dstBlend;
            // Blending is on when a mode was set or the combined alpha is below 1: a range of 0.8
            // on a mesh of 0.5 gives 0.4 and blends.
            d.blend = mesh.modeSet || d.diffuse[3] < 1.0f;
            d.depthWrite = mesh.depthWrite;
            d.depthTest = mesh.depthTest;
            d.zBias = mesh.zBias;
            out.push_back(d);
        }
    }
}

// Centres the square on the sprite's position. Print space has y pointing up, so y0 is the top
// edge: a sprite at 0 with scale 1 runs from y 0.8 down to -0.8.
DrawQuad spriteQuad(const Sprite& s) {
    DrawQuad q;
    q.texture = s.texture;
    const float halfW = kSpriteSize * s.scaleX / 2, halfH = kSpriteSize * s.scaleY / 2;
    q.x0 = s.x - halfW;
    q.x1 = s.x + halfW;
    q.y0 = s.y + halfH;
    q.y1 = s.y - halfH;
    return q;
}

} // namespace

const Camera& Scene::viewCamera() const {
    // Static, because the function returns a reference that must outlive the call when handle 1
    // has no camera.
    static const Camera kDefault;
    const Camera* first = cameras.get(1);
    return first ? *first : kDefault;
}

// A body that is found replaces both the location and the rotation of the mesh; the scale is the
// mesh's own in either case.
Mat4 Scene::meshWorld(const MeshObject& mesh) const {
    if (const Body* body = bodies.get(mesh.body))
        return worldMatrix(body->position, body->rotation, mesh.scale);
    return worldMatrix(mesh.location, mesh.rotation, mesh.scale);
}

void Scene::buildFrame(RenderFrame& frame) const {
    const Camera& camera = viewCamera();
    frame.view = viewMatrix(camera.position, camera.rotation);
    frame.projection = perspective(kFieldOfViewY, kAspect, kNearPlane, kFarPlane);
    frame.cameraPosition[0] = camera.position.x;
    frame.cameraPosition[1] = camera.position.y;
    frame.cameraPosition[2] = camera.position.z;
    // Only the direction counts, so the light's vector may have any length except zero.
    const Vec3 toward = normalized(light.direction);
    frame.lightDirection[0] = toward.x;
    frame.lightDirection[1] = toward.y;
    frame.lightDirection[2] = toward.z;
    std::copy(std::begin(light.color), std::end(light.color), frame.lightColor);

    frame.meshes.clear();
    for (const MeshObject& mesh : meshes) {
        if (mesh.visible && mesh.model) addMeshDraws(mesh, meshWorld(mesh), frame.meshes);
    }
    // Lower priorities first; equal priorities keep the order the meshes were made in.
    std::stable_sort(frame.meshes.begin(), frame.meshes.end(),
                     [](const DrawMesh& a, const DrawMesh& b) { return a.priority < b.priority; });

    size_t batches = 0;
    for (const ParticleSystem& system : particleSystems) {
        if (!system.visible || system.live.empty()) continue;
        // Batches left from the last frame are used again, and collectParticles clears each one
        // before filling it, so their storage survives.
        if (frame.particles.size() <= batches) frame.particles.emplace_back();
        collectParticles(system, frame.particles[batches++]);
    }
    // Drops what a fuller frame left behind: after three systems, a frame with one keeps one
    // batch.
    frame.particles.resize(batches);

    // Sprites without a picture draw nothing: a failed load must not cover the screen in white.
    frame.overlay.clear();
    for (const Sprite& s : sprites) {
        if (s.visible && s.texture && !s.pointer) frame.overlay.push_back(spriteQuad(s));
    }
    // A text whose font handle finds nothing is skipped.
    for (const Print& print : prints) {
        if (const Font* font = fonts.get(print.font)) {
            layoutText(font->font, font->texture, print.text, print.style, frame.overlay);
        }
    }
    // A second pass over the same table puts the pointer sprites after the texts.
    for (const Sprite& s : sprites) {
        if (s.visible && s.texture && s.pointer) frame.overlay.push_back(spriteQuad(s));
    }
}

} // namespace eng
