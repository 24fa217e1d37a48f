// The faces the engine core sees of its devices. The core keeps the whole scene and turns it into a
// RenderFrame each time a picture is due; a device only uploads resources and draws what it is given.
// Two sets implement these: backend/gl + backend/sdl (real window, OpenGL, SDL2_mixer) and
// backend/headless (no window, no GPU, no sound card).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/texture.h"

namespace eng {

// Column-major 4x4 matrix, OpenGL clip conventions (the core converts from the left-handed world).
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Interleaved vertices: position (3), normal (3), texture coordinate (2).
struct GeometryData {
    std::vector<float> vertices;
    std::vector<uint32_t> indices; // triangles
};

// One draw of a range of a geometry's triangles with one material.
struct DrawMesh {
    uint32_t geometry = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Mat4 world;
    uint32_t texture = 0;            // 0 = untextured (white)
    float diffuse[4] = {1, 1, 1, 1}; // material colour; alpha already multiplied by the mesh alpha
    float emissive[3] = {0, 0, 0};
    int32_t priority = 0; // lower draws first; equal priorities keep scene order
    int32_t srcBlend = 5; // Direct3D blend factors (5 source alpha, 6 inverse source alpha, 2 one, ...)
    int32_t dstBlend = 6;
    bool blend = false; // true once a render mode was set or alpha < 1
    bool depthWrite = true;
    bool depthTest = true;
    float zBias = 0; // larger is drawn nearer
    bool lit = true;
};

// A screen-space quad in print space (x -16..16 left to right, y 12..-12 top to bottom), drawn over the
// scene in list order: sprites, then texts, then the pointer sprite.
struct DrawQuad {
    uint32_t texture = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // corners in print space (x0,y0 top-left)
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float color[4] = {1, 1, 1, 1};
};

struct Particle {
    float position[3];
    float size[2];
    float color[4];
};

// One particle system's live particles: one draw call.
struct ParticleBatch {
    uint32_t texture = 0;
    bool additive = false;
    std::vector<Particle> particles;
};

struct RenderFrame {
    Mat4 view;
    Mat4 projection; // 60 degree vertical field of view, 4:3
    float cameraPosition[3] = {0, 0, 0};
    float lightDirection[3] = {0, 0, 1};
    float lightColor[4] = {1, 1, 1, 0}; // the fourth value is the ambient share
    float clearColor[3] = {0, 0, 0};
    std::vector<DrawMesh> meshes;
    std::vector<ParticleBatch> particles;
    std::vector<DrawQuad> overlay;
};

struct DisplaySettings {
    int width = 800; // picture resolution
    int height = 600;
    int colorBits = 16;
    bool fullScreen = false;
    bool vsync = false;
};

// Decodes a texture's picture again from what it was made of (the file's bytes); empty when it cannot.
using TextureSource = std::function<std::optional<TextureData>()>;

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual bool open(void* nativeWindow, const DisplaySettings& settings) = 0;
    virtual void close() = 0;
    virtual uint32_t createTexture(const TextureData& texture) = 0; // 0 on failure
    // A texture that source can decode again at any time: the device may let go of its copy while no draw
    // uses it, and makes it again from source when a draw does.
    virtual uint32_t createReloadableTexture(const TextureData& texture, TextureSource source) {
        (void)source;
        return createTexture(texture);
    }
    virtual uint32_t createGeometry(const GeometryData& geometry) = 0;
    virtual void draw(const RenderFrame& frame) = 0; // draws and presents one picture
    virtual void wipe(float r, float g, float b) = 0;
    virtual bool screenshot(const std::string& pngPath) = 0; // the last presented picture
    virtual int displayMode() const = 0;                     // > 0 in full screen
    // The display's refresh period in seconds while vertical sync is asked for, 0 otherwise.
    virtual double syncPeriod() const { return 0; }
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual uint32_t load(const std::vector<uint8_t>& wavFile) = 0; // 0 on failure
    // A long sound (music) played from its file as it goes rather than decoded whole; seconds is its
    // length. Only one streamed sound sounds at a time: starting another stops the one playing.
    virtual uint32_t loadStream(const std::string& filePath, double seconds) = 0; // 0 on failure
    virtual double duration(uint32_t sound) const = 0;                            // seconds
    virtual void play(uint32_t sound, bool loop, float volume) = 0;               // from the beginning
    virtual void stop(uint32_t sound) = 0;
    virtual bool playing(uint32_t sound) const = 0;
    virtual void setVolume(uint32_t sound, float volume) = 0;
};

std::unique_ptr<RenderDevice> makeHeadlessRenderDevice();
std::unique_ptr<AudioDevice> makeHeadlessAudioDevice();
std::unique_ptr<RenderDevice> makeGlRenderDevice();
std::unique_ptr<AudioDevice> makeSdlAudioDevice();

} // namespace eng
