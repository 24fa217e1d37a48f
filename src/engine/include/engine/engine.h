// The engine's flat interface: every call the game makes, under the names it uses.
//
// Conventions (shared by every caller):
//  - Handles are 32-bit ints, 0 = none. Nothing is freed one by one; everything dies at i3ImpactClose.
//    Every call on handle 0 or an unknown handle is a no-op returning 0.
//  - Left-handed coordinates, y up. Angles in degrees with an axis-order text ("xyz", "xzy", ...).
//  - Truth values are int32: non-zero is true. Rates are periods in seconds.
//  - Paths arrive in Windows form ("data\Sprite.x") and are resolved without regard to case.
//  - Print space (texts, sprites, pointer): x -16 (left) .. 16 (right), y 12 (top) .. -12 (bottom).
#pragma once

#include <cstdint>

using iHandle = int32_t;
using iBool = int32_t;

struct iVector {
    float x, y, z;
};
struct iVector2 {
    float x, y;
};
struct iColor {
    float r, g, b, a;
};
struct iPlane {
    float a, b, c, d;
}; // a*x + b*y + c*z + d = 0

// ---- Lifecycle and phases ------------------------------------------------------------------------
iBool i3ImpactOpen(void* window, int32_t flags); // open the engine on a platform window (native handle)
iBool i3ImpactSettings(const int32_t* block); // six words: 0, 0, DisplayProduct, VideoFlag, FullScreen, tail
void i3ImpactMain();                          // one engine pass: pumps devices, advances the phase machine
iBool i3ImpactIsActive();                     // window usable (not minimised away)
iBool i3ImpactIsReady();                      // open and configured
iBool i3ImpactIsExecuting();                  // the last i3ImpactMain asks for phases to run
iBool i3ImpactIsInitializing();               // the init phase is due (first pass after open)
iBool i3ImpactIsRendering();                  // the engine loop goes on (false after iExit / close)
iBool i3ImpactIsSkippingRunPhase();           // no run phase this pass
iBool i3ImpactIsSkippingRenderPhase();        // no engine render this pass (after iRenderingDisable)
void i3ImpactInitBegin();                     // brackets of the init phase
void i3ImpactInitEnd();
void i3ImpactRunBegin(); // brackets of a run phase (one game frame)
void i3ImpactRunEnd();
void i3ImpactExitBegin(); // brackets of the exit phase
void i3ImpactExitEnd();
void i3ImpactRender();                        // the engine's own render phase
void i3ImpactClose();                         // close devices, drop every handle
void i3ImpactIsRenderingSet(iBool rendering); // 0 ends the engine loop
iBool i3ImpactErrorFlag();                    // an error happened inside the engine
void i3ImpactErrorFlagSet(iBool flag);

// ---- System ----------------------------------------------------------------------------------------
int32_t iDisplayMode();                      // > 0 in full screen, 0 in a window
void iScreenWipe(float r, float g, float b); // clear the picture and present it
void iRender();                              // draw the scene, sprites and prints now and present
void iRenderingDisable();                    // the engine's render phase is skipped; iRender draws
void iExit();                                // end the engine loop (program ends)
void iEscEnable(iBool enable);               // Escape ends the engine loop by itself when enabled
void iFrqSet(float period);                  // frame period target (seconds)
void iSimulationFrqSet(float period);        // physics step period; 0 pauses stepping
void iPhysicsAccuracySet(float accuracy);    // physics sub-steps per step
void iTextureMipLevelsSet(int32_t levels);   // mip levels of textures made after this (0 = full chain)
double iSystemTimer();                       // seconds since the engine opened

// ---- Textures and meshes -------------------------------------------------------------------------------
iHandle iTextureCreate(const char* file);                                      // .png .jpg .dds
iHandle iTextureCreateFromMemory(const void* data, int32_t size, int32_t tag); // an encoded image in memory
iHandle iMeshCreate(const char* file);               // all parts of a .x model; hidden until shown
void iMeshTextureSet(iHandle mesh, iHandle texture); // replaces every material texture
void iMeshLocationSet(iHandle mesh, float x, float y, float z);
void iMeshScaleSet(iHandle mesh, float x, float y, float z);
void iMeshEulerOrientationSet(iHandle mesh, float a, float b, float c, const char* order);
void iMeshAlphaSet(iHandle mesh, float alpha);               // 0..1 over the material alpha
void iMeshRenderPrioritySet(iHandle mesh, int32_t priority); // lower draws first
void iMeshRenderModeSet(
    iHandle mesh, int32_t src, int32_t dst, iBool zwrite,
    iBool ztest); // D3D blend factors
                  // (5 source alpha, 6 inverse source alpha); flags: depth write, depth test
void iMeshZBiasSet(iHandle mesh, float bias); // depth bias, larger is nearer
void iMeshShow(iHandle mesh);
void iMeshHide(iHandle mesh);

// ---- Sprites and text ------------------------------------------------------------------------------
iHandle iSpriteCreate(const char* file, iHandle camera); // a quad in print space, scale (1, 1), hidden
void iSpriteTextureSet(iHandle sprite, iHandle texture);
void iSpriteTextureSwap(
    iHandle sprite, iHandle texture); // same as set; the old one is kept;
                                      // the sprite becomes the pointer layer, drawn above texts and sprites
void iSpriteLocationSet(iHandle sprite, const iVector2* position); // centre in print space
void iSpriteScaleSet(iHandle sprite, const iVector2* scale);       // (20, 15) fills the picture
void iSpriteShow(iHandle sprite);
void iSpriteHide(iHandle sprite);
iHandle iFontCreate(const char* file, iHandle camera);   // a .wid bitmap font
void iPrintColorSet(float r, float g, float b, float a); // colour of the following prints
// A print's position is the top-left corner of its first line; at scale 1 a glyph advances about 0.5 units
// and capitals stand about 0.9 units tall; spacing (print units, not scaled) follows every glyph. Prints stay
// through every picture until iPrintsHide or until the next frame begins (i3ImpactRunBegin).
void iPrint(const char* text, const iVector2* position, const iVector2* scale, float spacing, iHandle font);
void iPrintsHide(); // remove every print so far

// ---- Sound ---------------------------------------------------------------------------------------------
iHandle iSoundCreate(const char* file, int32_t flags); // a .wav
void iSoundPlay(iHandle sound, int32_t loops);         // start unless playing; < 0 loops, else once
void iSoundPlayNow(iHandle sound, int32_t loops);      // (re)start from the beginning
void iSoundStop(iHandle sound, int32_t flags);
iBool iSoundPlaying(iHandle sound);
void iSoundVolumeSet(iHandle sound, float volume); // 0..1, above 1 clamps

// ---- Input -------------------------------------------------------------------------------------------
iBool iKeyDown(int32_t scanCode);           // DirectInput scan code held
iBool iKeyClick(int32_t scanCode);          // went down during this frame
float iMouseX();                            // pointer in the picture, 0 left .. 1 right
float iMouseY();                            // 0 top .. 1 bottom
iBool iMouseButtonDown(int32_t button);     // 0 left, 1 right
iBool iMouseButtonClick(int32_t button);    // went down during this frame
void iMouseReset(const iVector2* position); // put the engine pointer at (x, y) in 0..1
void iMouseResolutionSet(float resolution); // relative motion scale (counts per picture width)

// ---- Camera and light ----------------------------------------------------------------------------------
iHandle iCameraCreate(float left, float top, float width, float height); // viewport in 0..1
void iCameraLocation(iHandle camera, iVector* out);
void iCameraLocationSet(iHandle camera, const iVector* position);
void iCameraLookAt(iHandle camera, const iVector* target, float factor); // factor 1 turns at once
void iCameraEulerOrientationSet(iHandle camera, float a, float b, float c, const char* order);
void iLightDirectionalSet(const iVector* direction, const iColor* colour); // the way the light travels;
                                                                           // colour alpha = ambient share

// ---- Bodies and pairs ------------------------------------------------------------------------------------
iHandle iBodySGCreate(const char* file, float mass); // body from a .spg collision model
iHandle iBodyMeshPartCreate(const char* file, int32_t part,
                            iHandle body); // mesh of one .x part riding a body
iHandle iBodySphereCreate(float radius, float mass);
iHandle iBodyBodyCreate(iHandle bodyA, iHandle bodyB);             // a pair whose contacts are watched
void iBodyBodyCollisionResponseEnable(iHandle pair, iBool enable); // the engine never pushes bodies apart
void iBodyBodyFeedbackEnable(iHandle pair, iBool contacts, iBool points, iBool normals);
iBool iBodyBodyFeedback(iHandle pair, iBool a, iBool b, float p1 = 0, float p2 = 0, float p3 = 0,
                        float p4 = 0, float p5 = 0,
                        float p6 = 0); // the pair touched in the last physics step
void iBodyEnable(iHandle body);
void iBodyDisable(iHandle body); // a disabled body never touches anything
void iBodyLocationSet(iHandle body, const iVector* position, iBool now);
void iBodyEulerOrientationSet(iHandle body, float a, float b, float c, const char* order, iBool now);
void iBodyEulerOrientationAdd(iHandle body, float a, float b, float c, const char* order, iBool now);

// ---- Particles -----------------------------------------------------------------------------------------
iHandle iParticleCreate(const char* texture, int32_t maxParticles);
iHandle iParticleEmitterCreate(iHandle system);
void iParticleEmitterLocationSet(iHandle emitter, const iVector* position);
void iParticleEmitterDirectionSet(iHandle emitter, const iVector* from, const iVector* to); // direction range
void iParticleEmitterSpeedSet(iHandle emitter, float from, float to);                       // speed range
void iParticleEmitterScaleSet(iHandle emitter, const iVector2* start, const iVector2* end); // size over life
void iParticleEmitterEmit(iHandle emitter, float rate,
                          float period); // rate/s x frame time x period particles
void iParticleGravitySet(iHandle system, const iVector* gravity);
void iParticleAirResistanceSet(iHandle system, float resistance);
void iParticleLifeTimeSet(iHandle system, float seconds);
void iParticleColorSet(iHandle system, const iVector* start, const iVector* end); // colour over life
void iParticleRenderModeSet(iHandle system, int32_t mode);                        // 1 additive
void iParticleShow(iHandle system);

// ---- Geometry ------------------------------------------------------------------------------------------
void iPlaneFromPoints(iPlane* plane, const iVector* p1, const iVector* p2, const iVector* p3);
iBool iPlaneLineIntersection(iVector* out, const iPlane* plane, const iVector* p1, const iVector* p2);
