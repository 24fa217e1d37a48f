// The engine behind the flat calls: the devices, the loaded resources, the scene, the contact world, the
// sounds, the input state and the phase machine of the main loop. One exists while the engine is open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/handle_table.h"
#include "devices/device.h"
#include "input/input_state.h"
#include "physics/physics.h"
#include "refresh_pacing.h"
#include "resources/resources.h"
#include "scene/particles.h"
#include "scene/scene.h"

namespace eng {

struct SoundObject {
    uint32_t device = 0;
    std::string file;
    float volume = 1;
};

struct PairObject {
    uint32_t physics = 0;
    bool response = true; // kept for the caller; contacts never push bodies apart here
};

// DisplayProduct (pixels x bits) to a picture size and depth; the 800 x 600 x 32 default for any
// product the settings screen cannot produce.
DisplaySettings displaySettingsFromBlock(const int32_t* block);

class EngineCore {
public:
    EngineCore(std::unique_ptr<RenderDevice> render, std::unique_ptr<AudioDevice> audio, uint64_t seed);
    ~EngineCore();
    EngineCore(const EngineCore&) = delete;
    EngineCore& operator=(const EngineCore&) = delete;

    // ---- Phases ----
    bool applySettings(void* window, const int32_t* block);
    void mainPass();
    void initEnd();
    void runBegin();
    void runEnd();
    void render();
    void wipe(float r, float g, float b);

    bool configured() const { return configured_; }
    bool executing() const { return executing_; }
    bool initializing() const { return initPending_; }
    bool rendering() const { return rendering_; }
    bool skippingRun() const { return skipRun_; }
    bool skippingRender() const { return skipRun_ || renderPhaseDisabled_; }

    // ---- Input (the platform's events arrive here) ----
    void handleInput(const platform::InputEvent& event);

    // ---- Time ----
    double secondsSinceOpen() const;
    float frameSeconds() const { return frameSeconds_; }

    // ---- Sounds ----
    int32_t createSound(const std::string& file);
    void playSound(int32_t sound, int32_t loops, bool restart);

    // ---- Bodies ----
    void placeBody(Body& body);

    // State the flat calls read and write directly.
    std::unique_ptr<RenderDevice> renderDevice;
    std::unique_ptr<AudioDevice> audioDevice;
    Resources resources;
    Scene scene;
    PhysicsWorld physics;
    HandleTable<uint32_t> textures; // engine texture handle -> device texture
    HandleTable<SoundObject> sounds;
    HandleTable<PairObject> pairs;
    InputState input;
    Random random;

    bool errorFlag = false;
    bool escEnabled = false;
    bool renderPhaseDisabled() const { return renderPhaseDisabled_; }
    void disableRenderPhase() { renderPhaseDisabled_ = true; }
    void setRendering(bool on) { rendering_ = on; }
    float framePeriod = 0; // 0: no period asked for
    float simulationPeriod = 1.0f / 75;
    float physicsAccuracy = 1;
    int mipLevels = 0;
    bool showFrameCounter = false;
    bool unpaced = false; // not held to the display's refresh (see RefreshPacing)
    std::vector<std::string> soundsStarted;
    RenderFrame lastFrame;
    bool framePresented = false;

private:
    void appendFrameCounter(RenderFrame& frame) const;
    void pace();
    uint32_t loadStreamedSound(const std::string& path, uint64_t fileSize);

    bool configured_ = false;
    bool executing_ = false;
    bool initPending_ = true;
    bool rendering_ = true;
    bool skipRun_ = false;
    bool renderPhaseDisabled_ = false;

    int64_t openedAt_ = 0;
    int64_t lastRunBegin_ = 0;
    int64_t lastPass_ = 0;
    RefreshPacing refreshPacing_;
    bool firstRun_ = true;
    float frameSeconds_ = 0;
    int64_t counterSince_ = 0;
    int counterFrames_ = 0;
    float framesPerSecond_ = 0;
};

} // namespace eng
