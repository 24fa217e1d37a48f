// What the program adds to the flat engine calls for itself and its tests: the choice of devices, a
// screenshot, a frame counter and the trace of what each frame printed and played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace eng {
struct RenderFrame;
}

struct EngineConfig {
    bool headless = false;   // no window, GPU or sound card: the headless devices
    uint64_t randomSeed = 0; // particle scatter; 0 keeps the engine's fixed default
    // Frames are not held to the display's refresh where vertical sync is asked for but the swap does not
    // wait for it (benchmarks that measure how fast frames can be drawn).
    bool unpaced = false;
};

// Call before iCoreOpen; the choice holds for every later open.
void iEngineConfigure(const EngineConfig& config);

// Writes the last presented picture as PNG; false when the device keeps no pictures or writing failed.
bool iEngineScreenshot(const char* path);
// Frames per second in the top right corner, in the first font made.
void iEngineShowFrameCounter(bool show);

// The keys (scan codes) a game controller presses from now on: the d-pad and the left stick the four
// directions, the south button `confirm`, the east button `back`, Start `pause`. A control held keeps the
// key it pressed until it is let go. 0 leaves a control without a key.
struct EnginePadRoute {
    int32_t up = 200, down = 208, left = 203, right = 205;
    int32_t confirm = 28, back = 1, pause = 197;
};
void iEnginePadRouteSet(const EnginePadRoute& route);

// One text of the current frame as the game printed it (print space, top-left corner).
struct EnginePrintTrace {
    std::string text;
    float x = 0, y = 0;
    float scaleX = 0, scaleY = 0;
    float color[4] = {0, 0, 0, 0};
};
// The texts printed since the frame began (empty when the engine is closed).
std::vector<EnginePrintTrace> iEngineFramePrints();
// The sound files (as the game named them) started since the last iCoreRunBegin.
std::vector<std::string> iEngineSoundsStarted();
// The picture last handed to the render device, or null before the first one and when closed.
const eng::RenderFrame* iEngineLastFrame();
// What a mesh or sprite looks like now, for state dumps and tests (false and 0 for unknown handles).
bool iEngineMeshShown(iHandle mesh);
float iEngineMeshAlpha(iHandle mesh);
bool iEngineSpriteShown(iHandle sprite);
// Shows or hides a particle system (the game only ever shows them; a benchmark leaves some out).
bool iEngineParticlesShown(iHandle system);
void iEngineParticlesShow(iHandle system, bool shown);
// Whether the game folder holds the file a game path names ("data\Mon#10_.spg"), found the way every
// engine call finds its files (backslashes as slashes, each segment without regard to case).
bool iEngineGameFileExists(const char* gamePath);
// Contact pairs tested in detail by the last physics step (their bounding boxes overlapped): what a step
// costs, for traces and benchmarks.
int32_t iEngineNarrowPhasePairs();
// After an engine restart, once the game has made its bodies and pairs again: every body back where it
// stood and as it was turned, on or off as it was, every pair's contact from the last step before the
// restart, and the physics stepping or not as before. False (nothing changed) when the bodies made are
// not the ones the closed engine had.
bool iEngineRestoreBodies();
// Every pair's contact and cached collision state forgotten, as in a world just made (a new game).
void iEngineForgetContacts();
// A 64-bit hash of what the rules see of the bodies: each pose, which are on, which pairs touched in the
// last step, whether the physics steps.
uint64_t iEngineBodiesHash();

// The input of a frame as the game reads it through the input calls: per scan code and per mouse button
// bit 0 held and bit 1 went down this frame; the pointer in 0..1 of the picture.
struct EngineInput {
    uint8_t keys[256] = {};
    uint8_t buttons[2] = {};
    float x = 0.5f, y = 0.5f;
};
// What the keyboard, mouse and pad hold now (the devices, whether or not a replay stands in for them).
void iEngineInputRead(EngineInput& input);
// While set, the input calls answer from this input instead of the devices (a replay playing); the
// devices go on being read underneath. Null hands the calls back to the devices.
void iEngineInputReplay(const EngineInput* input);
