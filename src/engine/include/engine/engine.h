// The engine's flat interface: every call the game makes, under the names it uses.
//
// Conventions (shared by every caller):
//  - Handles are 32-bit ints, 0 = none. Nothing is freed one by one; everything dies at iCoreClose.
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
iBool iCoreOpen(void* window, int32_t flags); // open the engine on a platform window (native handle)
// The six words iCoreSettings reads: 0, 0, DisplayProduct, VideoFlag, FullScreen and a tail word.
using CoreSettingsBlock = int32_t[6];
iBool iCoreSettings(const CoreSettingsBlock block); // the display the engine opens
void iCoreMain();                   // one engine pass: pumps devices, advances the phase machine
iBool iCoreIsActive();              // window usable (not minimised away)
iBool iCoreIsReady();               // open and configured
iBool iCoreIsExecuting();           // the last iCoreMain asks for phases to run
iBool iCoreIsInitializing();        // the init phase is due (first pass after open)
iBool iCoreIsRendering();           // the engine loop goes on (false after iExit / close)
iBool iCoreIsSkippingRunPhase();    // no run phase this pass
iBool iCoreIsSkippingRenderPhase(); // no engine render this pass (after iRenderingDisable)
void iCoreInitBegin();              // brackets of the init phase
void iCoreInitEnd();
void iCoreRunBegin(); // brackets of a run phase (one game frame)
void iCoreRunEnd();
void iCoreExitBegin(); // brackets of the exit phase
void iCoreExitEnd();
void iCoreRender();                        // the engine's own render phase
void iCoreClose();                         // close devices, drop every handle
void iCoreIsRenderingSet(iBool rendering); // 0 ends the engine loop
iBool iCoreErrorFlag();                    // an error happened inside the engine
void iCoreErrorFlagSet(iBool flag);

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
// Direct3D blend factors (5 source alpha, 6 inverse source alpha); the flags: depth write, depth test.
void iMeshRenderModeSet(iHandle mesh, int32_t src, int32_t dst, iBool zwrite, iBool ztest);
void iMeshZBiasSet(iHandle mesh, float bias); // depth bias, larger is nearer
void iMeshShow(iHandle mesh);
void iMeshHide(iHandle mesh);

// ---- Sprites and text ------------------------------------------------------------------------------
iHandle iSpriteCreate(const char* file, iHandle camera); // a quad in print space, scale (1, 1), hidden
void iSpriteTextureSet(iHandle sprite, iHandle texture);
// As iSpriteTextureSet, the old texture kept; the sprite becomes the pointer layer, above texts and sprites.
void iSpriteTextureSwap(iHandle sprite, iHandle texture);
void iSpriteLocationSet(iHandle sprite, const iVector2* position); // centre in print space
void iSpriteScaleSet(iHandle sprite, const iVector2* scale);       // (20, 15) fills the picture
void iSpriteShow(iHandle sprite);
void iSpriteHide(iHandle sprite);
iHandle iFontCreate(const char* file, iHandle camera);   // a .wid bitmap font
void iPrintColorSet(float r, float g, float b, float a); // colour of the following prints
// A print's position is the top-left corner of its first line; at scale 1 a glyph advances about 0.5 units
// and capitals stand about 0.9 units tall; spacing (print units, not scaled) follows every glyph. Prints stay
// through every picture until iPrintsHide or until the next frame begins (iCoreRunBegin).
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
iHandle iBodySGCreate(const char* file, float mass);                       // body from a .spg collision model
iHandle iBodyMeshPartCreate(const char* file, int32_t part, iHandle body); // one .x part riding a body
iHandle iBodySphereCreate(float radius, float mass);
iHandle iBodyBodyCreate(iHandle bodyA, iHandle bodyB);             // a pair whose contacts are watched
void iBodyBodyCollisionResponseEnable(iHandle pair, iBool enable); // the engine never pushes bodies apart
void iBodyBodyFeedbackEnable(iHandle pair, iBool contacts, iBool points, iBool normals);
iBool iBodyBodyFeedback(iHandle pair, iBool, iBool, float, float, float, float, float, float); // last step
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
void iParticleEmitterEmit(iHandle emitter, float rate, float period); // rate/s x frame time x period
void iParticleGravitySet(iHandle system, const iVector* gravity);
void iParticleAirResistanceSet(iHandle system, float resistance);
void iParticleLifeTimeSet(iHandle system, float seconds);
void iParticleColorSet(iHandle system, const iVector* start, const iVector* end); // colour over life
void iParticleRenderModeSet(iHandle system, int32_t mode);                        // 1 additive
void iParticleShow(iHandle system);

// ---- Geometry ------------------------------------------------------------------------------------------
void iPlaneFromPoints(iPlane* plane, const iVector* p1, const iVector* p2, const iVector* p3);
iBool iPlaneLineIntersection(iVector* out, const iPlane* plane, const iVector* p1, const iVector* p2);
