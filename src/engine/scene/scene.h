// Everything the engine draws, by kind, and how it becomes one RenderFrame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/handle_table.h"
#include "base/math3d.h"
#include "devices/device.h"
#include "formats/wid.h"
#include "resources/resources.h"
#include "scene/particles.h"
#include "scene/text.h"

namespace eng {

// The projection every picture uses: 60 degrees vertical, 4:3 whatever the window.
inline constexpr float kFieldOfViewY = 60.0f;
inline constexpr float kAspect = 4.0f / 3.0f;
inline constexpr float kNearPlane = 1.0f;
inline constexpr float kFarPlane = 10000.0f;
// The sprite model is a 1.6 x 1.6 square, so a sprite of scale s spans 1.6 s print units.
inline constexpr float kSpriteSize = 1.6f;

struct Camera {
    Vec3 position;
    Mat3 rotation;
    float viewport[4] = {0, 0, 1, 1};
};

struct Light {
    Vec3 direction{0, 0, 1};       // the way the light travels, as the game gives it
    float color[4] = {1, 1, 1, 0}; // the fourth value is the ambient share
};

struct Body {
    uint32_t physics = 0;
    Vec3 position;
    Mat3 rotation;
};

struct MeshObject {
    const Model* model = nullptr;
    int part = -1; // -1: every part of the model
    Vec3 location;
    Vec3 scale{1, 1, 1};
    Mat3 rotation;
    int32_t body = 0; // a mesh part riding a body takes the body's place and turn
    bool visible = false;
    float alpha = 1;
    int32_t priority = 0;
    bool modeSet = false;
    int32_t srcBlend = 5, dstBlend = 6;
    bool depthWrite = true, depthTest = true;
    float zBias = 0;
    bool textureOverridden = false;
    uint32_t texture = 0;
};

struct Sprite {
    uint32_t texture = 0;
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    bool visible = false;
    bool pointer = false; // textured by a swap: the pointer layer, drawn above everything else
};

struct Font {
    WidFont font;
    uint32_t texture = 0;
};

struct Print {
    std::string text;
    int32_t font = 0;
    TextStyle style;
};

struct Scene {
    HandleTable<MeshObject> meshes;
    HandleTable<Sprite> sprites;
    HandleTable<Font> fonts;
    HandleTable<Camera> cameras;
    HandleTable<Body> bodies;
    HandleTable<ParticleSystem> particleSystems;
    HandleTable<ParticleEmitter> emitters;
    std::vector<Print> prints;
    Light light;
    float printColor[4] = {1, 1, 1, 1};

    // The camera pictures are taken from: the first one made.
    const Camera& viewCamera() const;
    // Fills frame (reusing its storage) with the picture of the scene as it stands.
    void buildFrame(RenderFrame& frame) const;
    // The world place and turn of a mesh, following its body when it rides one.
    Mat4 meshWorld(const MeshObject& mesh) const;
};

} // namespace eng
