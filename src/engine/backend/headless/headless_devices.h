// Devices for running without a window, a GPU or a sound card. The render device keeps no pictures but
// counts what it is given; the audio device tracks each sound by the platform's (possibly virtual) clock,
// so a sound that is not looping stops playing once its length has passed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/device.h"

namespace eng {

class HeadlessRenderDevice : public RenderDevice {
public:
    bool open(void* nativeWindow, const DisplaySettings& settings) override;
    void close() override;
    uint32_t createTexture(const TextureData& texture) override;
    uint32_t createGeometry(const GeometryData& geometry) override;
    void draw(const RenderFrame& frame) override;
    void wipe(float r, float g, float b) override;
    bool screenshot(const std::string& pngPath) override;
    int displayMode() const override;

    size_t framesDrawn() const { return frames_; }
    size_t textureCount() const { return textures_; }
    size_t geometryCount() const { return geometries_; }

private:
    DisplaySettings settings_;
    bool open_ = false;
    size_t frames_ = 0;
    size_t textures_ = 0;
    size_t geometries_ = 0;
};

class HeadlessAudioDevice : public AudioDevice {
public:
    bool open() override;
    void close() override;
    uint32_t load(const std::vector<uint8_t>& wavFile) override;
    uint32_t loadStream(const std::string& filePath, double seconds) override;
    double duration(uint32_t sound) const override;
    void play(uint32_t sound, bool loop, float volume) override;
    void stop(uint32_t sound) override;
    bool playing(uint32_t sound) const override;
    void setVolume(uint32_t sound, float volume) override;

    float volume(uint32_t sound) const;

private:
    struct Sound {
        double seconds = 0;
        bool started = false;
        bool loop = false;
        double startedAt = 0;
        float volume = 1;
        bool streamed = false;
    };
    Sound* find(uint32_t sound);
    const Sound* find(uint32_t sound) const;

    std::vector<Sound> sounds_;
};

} // namespace eng
