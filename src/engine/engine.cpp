// The flat engine calls: each finds the open engine and the object its handle names, and does nothing
// (returning 0) when the engine is closed or the handle names nothing.
#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/engine_ext.h"
#include "engine_core.h"
#include "formats/image.h"
#include "formats/wid.h"
#include "log/log.h"
#include "log/media_report.h"
#include "storage/storage.h"

using namespace eng;

namespace {

// iCoreOpen reads this once, so a change made while the engine is open waits for the next open. It
// outlives iCoreClose.
EngineConfig g_config;
// Held outside the core so that the choice can be made before the engine opens and survives a
// reopen; iCoreOpen copies it into the new core.
bool g_showFrameCounter = false;
void* g_window = nullptr;
// Sole owner of the engine, and null means closed. Destroying it removes the input sink and closes
// both devices, so pointers got through core() or the lookups below die with it.
std::unique_ptr<EngineCore> g_core;

EngineCore* core() {
    return g_core.get();
}

// The bodies as the engine closed: where each stood and how it was turned, which were on, which pairs
// touched in the last step and whether the physics stepped. A game rebuilt on the next engine makes the
// same bodies and pairs in the same order and takes this back, so a restart changes nothing of its world.
struct KeptBodies {
    std::vector<Body> bodies;
    PhysicsWorld::Contacts contacts;
    float simulationPeriod = 0;
    bool kept = false;
};
KeptBodies g_keptBodies;

void keepBodies() {
    g_keptBodies = {};
    if (!g_core) return;
    for (const Body& b : g_core->scene.bodies)
        g_keptBodies.bodies.push_back(b);
    g_keptBodies.contacts = g_core->physics.contacts();
    g_keptBodies.simulationPeriod = g_core->simulationPeriod;
    g_keptBodies.kept = true;
}

Vec3 vec(const iVector& v) {
    return {v.x, v.y, v.z};
}

// A non-null result from this or the sibling lookups also proves that the engine is open, which is
// why callers go on to use core() without testing it again.
MeshObject* mesh(iHandle h) {
    return g_core ? g_core->scene.meshes.get(h) : nullptr;
}
Sprite* sprite(iHandle h) {
    return g_core ? g_core->scene.sprites.get(h) : nullptr;
}
Camera* camera(iHandle h) {
    return g_core ? g_core->scene.cameras.get(h) : nullptr;
}
Body* body(iHandle h) {
    return g_core ? g_core->scene.bodies.get(h) : nullptr;
}
PairObject* pair(iHandle h) {
    return g_core ? g_core->pairs.get(h) : nullptr;
}
SoundObject* sound(iHandle h) {
    return g_core ? g_core->sounds.get(h) : nullptr;
}
ParticleSystem* particles(iHandle h) {
    return g_core ? g_core->scene.particleSystems.get(h) : nullptr;
}
ParticleEmitter* emitter(iHandle h) {
    return g_core ? g_core->scene.emitters.get(h) : nullptr;
}
// Texture handles are engine handles whose entry holds the device's own id. Zero stands for a
// closed engine, an unknown handle or no device texture alike, so callers need one test.
uint32_t deviceTexture(iHandle h) {
    const uint32_t* id = g_core ? g_core->textures.get(h) : nullptr;
    return id ? *id : 0;
}

// NaN is tested first because std::clamp would hand it back unchanged: its comparisons are all
// false. So -0.5 gives 0, 1.7 gives 1 and NaN gives 0.
float clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// Callers check that the engine is open before they pass a model. The mesh keeps the bare model
// pointer, so the model must outlive it. A rider that names no body is stored as 0, and the mesh
// is still made.
iHandle addMesh(const Model* model, int part, iHandle rider) {
    if (!model) return 0;
    MeshObject m;
    m.model = model;
    m.part = part;
    m.body = body(rider) ? rider : 0;
    return g_core->scene.meshes.add(m);
}

// Turns a physics id into a scene body. Zero, the physics side's refusal, passes straight through
// as a null handle. The default pose is pushed to the physics before the body is stored, so both
// sides start out agreeing.
iHandle addBody(uint32_t physicsId) {
    if (!physicsId) return 0;
    Body b;
    b.physics = physicsId;
    g_core->placeBody(b);
    return g_core->scene.bodies.add(b);
}

} // namespace

// ---- Lifecycle and phases ------------------------------------------------------------------------------

iBool iCoreOpen(void* window, int32_t) {
    // The old core has to go before the new one is built: its destructor sets the input sink to
    // null, and if it ran after the new constructor it would cut the new engine off from input.
    g_core.reset();
    g_window = window;
    auto render = g_config.headless ? makeHeadlessRenderDevice() : makeGlRenderDevice();
    auto audio = g_config.headless ? makeHeadlessAudioDevice() : makeSdlAudioDevice();
    if (!render || !audio) return 0;
    // The devices are only constructed here; iCoreSettings opens them. A random seed of 0 is
    // replaced by a fixed constant in the constructor, so it does not mean a different sequence
    // each run.
    g_core = std::make_unique<EngineCore>(std::move(render), std::move(audio), g_config.randomSeed);
    g_core->showFrameCounter = g_showFrameCounter;
    g_core->unpaced = g_config.unpaced;
    return 1;
}

// Opens the devices on the window given to iCoreOpen, and may be called again to change the
// display: the render device is closed and reopened. block[2] is pixels times colour bits, so 800
// x 600 at 16 bits is 7680000; a value that matches no known pair gives 800 x 600 at 32 bits. A
// failed open leaves the engine open but not ready, while a missing sound card is replaced by the
// silent device.
iBool iCoreSettings(const CoreSettingsBlock block) {
    return core() && core()->applySettings(g_window, block) ? 1 : 0;
}

void iCoreMain() {
    if (core()) core()->mainPass();
}
iBool iCoreIsActive() {
    return core() ? 1 : 0;
}
iBool iCoreIsReady() {
    return core() && core()->configured() ? 1 : 0;
}
iBool iCoreIsExecuting() {
    return core() && core()->executing() ? 1 : 0;
}
iBool iCoreIsInitializing() {
    return core() && core()->configured() && core()->initializing() ? 1 : 0;
}
iBool iCoreIsRendering() {
    return core() && core()->rendering() ? 1 : 0;
}
iBool iCoreIsSkippingRunPhase() {
    return core() && core()->skippingRun() ? 1 : 0;
}
iBool iCoreIsSkippingRenderPhase() {
    return core() && core()->skippingRender() ? 1 : 0;
}
void iCoreInitBegin() {}
void iCoreInitEnd() {
    if (core()) core()->initEnd();
}
void iCoreRunBegin() {
    if (core()) core()->runBegin();
}
void iCoreRunEnd() {
    if (core()) core()->runEnd();
}
void iCoreExitBegin() {}
void iCoreExitEnd() {}
void iCoreRender() {
    if (core()) core()->render();
}
void iCoreClose() {
    keepBodies();
    g_core.reset();
    g_window = nullptr;
}
void iCoreIsRenderingSet(iBool rendering) {
    if (core()) core()->setRendering(rendering != 0);
}
iBool iCoreErrorFlag() {
    return core() && core()->errorFlag ? 1 : 0;
}
void iCoreErrorFlagSet(iBool flag) {
    if (core()) core()->errorFlag = flag != 0;
}

// ---- System --------------------------------------------------------------------------------------------

int32_t iDisplayMode() {
    // Readiness is tested because the render device exists from iCoreOpen on but is opened only by
    // iCoreSettings.
    return core() && core()->configured() ? core()->renderDevice->displayMode() : 0;
}
void iScreenWipe(float r, float g, float b) {
    if (core()) core()->wipe(r, g, b);
}
// The same work as iCoreRender: each call builds and presents a whole picture, so using both in
// one pass draws twice.
void iRender() {
    if (core()) core()->render();
}
void iRenderingDisable() {
    if (core()) core()->disableRenderPhase();
}
// Only turns rendering off, as Escape does; the engine and its handles stay valid until
// iCoreClose.
void iExit() {
    if (core()) core()->setRendering(false);
}
void iEscEnable(iBool enable) {
    if (core()) core()->escEnabled = enable != 0;
}
// In seconds, so 0.02 asks for 50 passes a second. Zero, negative and NaN periods are ignored and
// the former one stays, unlike in iSimulationFrqSet, where they switch stepping off.
void iFrqSet(float period) {
    if (core() && period > 0) core()->framePeriod = period;
}
// iCoreRunEnd only tests whether this is above zero, so 0.01 and 0.05 both give one physics step
// per pass, and zero or less stops the physics.
void iSimulationFrqSet(float period) {
    if (core()) core()->simulationPeriod = period > 0 ? period : 0.0f;
}
void iPhysicsAccuracySet(float accuracy) {
    if (core() && accuracy > 0) core()->physicsAccuracy = accuracy;
}
// Read at the moment a texture, font or particle system is created, so set it before loading.
void iTextureMipLevelsSet(int32_t levels) {
    if (core()) core()->mipLevels = std::max(levels, 0);
}
// Counts from the making of the core, so it starts again near zero after a reopen.
double iSystemTimer() {
    return core() ? core()->secondsSinceOpen() : 0.0;
}

// ---- Textures and meshes -------------------------------------------------------------------------------

iHandle iTextureCreate(const char* file) {
    if (!core() || !file) return 0;
    const uint32_t id = core()->resources.texture(file, core()->mipLevels);
    // A failed load adds no entry, so a non-zero handle has a device texture behind it.
    return id ? core()->textures.add(id) : 0;
}

iHandle iTextureCreateFromMemory(const void* data, int32_t size, int32_t tag) {
    // The size is checked while still signed; a negative one cast to size_t would become a huge
    // length.
    if (!core() || !data || size <= 0) return 0;
    const uint32_t id = core()->resources.textureFromMemory(static_cast<const uint8_t*>(data), size_t(size),
                                                            tag, core()->mipLevels);
    return id ? core()->textures.add(id) : 0;
}

iHandle iMeshCreate(const char* file) {
    if (!core() || !file) return 0;
    return addMesh(core()->resources.model(file), -1, 0);
}

void iMeshTextureSet(iHandle h, iHandle texture) {
    MeshObject* m = mesh(h);
    const uint32_t id = deviceTexture(texture);
    // A handle without a texture leaves the mesh's present texture in place. The mesh keeps the
    // device id, not the handle.
    if (m && id) {
        m->textureOverridden = true;
        m->texture = id;
    }
}
void iMeshLocationSet(iHandle h, float x, float y, float z) {
    if (MeshObject* m = mesh(h)) m->location = {x, y, z};
}
void iMeshScaleSet(iHandle h, float x, float y, float z) {
    if (MeshObject* m = mesh(h)) m->scale = {x, y, z};
}
void iMeshEulerOrientationSet(iHandle h, float a, float b, float c, const char* order) {
    if (MeshObject* m = mesh(h)) m->rotation = eulerRotation(a, b, c, order ? order : "xyz");
}
void iMeshAlphaSet(iHandle h, float alpha) {
    if (MeshObject* m = mesh(h)) m->alpha = clamp01(alpha);
}
void iMeshRenderPrioritySet(iHandle h, int32_t priority) {
    if (MeshObject* m = mesh(h)) m->priority = priority;
}
// Factors are Direct3D numbers, stored unchecked: 5 and 6 give ordinary transparency, 5 and 2 add
// the source's light to what is behind it. No call here clears modeSet, so a mesh given a mode
// keeps having one.
void iMeshRenderModeSet(iHandle h, int32_t src, int32_t dst, iBool zwrite, iBool ztest) {
    if (MeshObject* m = mesh(h)) {
        m->modeSet = true;
        m->srcBlend = src;
        m->dstBlend = dst;
        m->depthWrite = zwrite != 0;
        m->depthTest = ztest != 0;
    }
}
void iMeshZBiasSet(iHandle h, float bias) {
    if (MeshObject* m = mesh(h)) m->zBias = bias;
}
void iMeshShow(iHandle h) {
    if (MeshObject* m = mesh(h)) m->visible = true;
}
void iMeshHide(iHandle h) {
    if (MeshObject* m = mesh(h)) m->visible = false;
}

// ---- Sprites and text ------------------------------------------------------------------------------------

iHandle iSpriteCreate(const char*, iHandle) {
    // Both arguments are ignored: the sprite starts with default state, and its texture has to be
    // set by a later call.
    return core() ? core()->scene.sprites.add({}) : 0;
}

void iSpriteTextureSet(iHandle h, iHandle texture) {
    Sprite* s = sprite(h);
    if (const uint32_t id = deviceTexture(texture); s && id) s->texture = id;
}
// Besides changing the texture, this marks the sprite as the pointer, which the overlay draws
// after the other sprites and the texts. The mark stays, even through a later iSpriteTextureSet.
void iSpriteTextureSwap(iHandle h, iHandle texture) {
    Sprite* s = sprite(h);
    if (const uint32_t id = deviceTexture(texture); s && id) {
        s->texture = id;
        s->pointer = true;
    }
}
void iSpriteLocationSet(iHandle h, const iVector2* position) {
    if (Sprite* s = sprite(h); s && position) {
        s->x = position->x;
        s->y = position->y;
    }
}
void iSpriteScaleSet(iHandle h, const iVector2* scale) {
    if (Sprite* s = sprite(h); s && scale) {
        s->scaleX = scale->x;
        s->scaleY = scale->y;
    }
}
void iSpriteShow(iHandle h) {
    if (Sprite* s = sprite(h)) s->visible = true;
}
void iSpriteHide(iHandle h) {
    if (Sprite* s = sprite(h)) s->visible = false;
}

iHandle iFontCreate(const char* file, iHandle) {
    if (!core() || !file) return 0;
    auto bytes = storage::ReadGameFile(file);
    std::string error = "no such file";
    auto font = bytes ? parseWid(*bytes, &error) : std::nullopt;
    auto atlas = font ? decodeImage(font->atlasPng, &error) : std::nullopt;
    if (!atlas) {
        nv::reportBadMedia(file, error);
        return 0;
    }
    atlas->mipLevels = core()->mipLevels;
    atlas->lettering = true;
    Font f;
    f.texture = core()->renderDevice->createTexture(*atlas);
    if (!f.texture) return 0;
    f.font = std::move(*font);
    f.font.atlasPng.clear();
    f.font.atlasPng.shrink_to_fit();
    return core()->scene.fonts.add(std::move(f));
}

// Applies to later prints only, since iPrint copies the colour into each print as it is queued.
void iPrintColorSet(float r, float g, float b, float a) {
    if (!core()) return;
    float* c = core()->scene.printColor;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

// Queues a text for the next picture rather than drawing it. iCoreRunBegin empties the queue, so a
// text has to be printed again in each run phase, and a print made before that call is lost. An
// unknown font drops the print.
void iPrint(const char* text, const iVector2* position, const iVector2* scale, float spacing, iHandle font) {
    if (!core() || !text || !position || !scale || !core()->scene.fonts.get(font)) return;
    Print p;
    p.text = text;
    p.font = font;
    p.style.x = position->x;
    p.style.y = position->y;
    p.style.scaleX = scale->x;
    p.style.scaleY = scale->y;
    p.style.spacing = spacing;
    std::copy(std::begin(core()->scene.printColor), std::end(core()->scene.printColor), p.style.color);
    core()->scene.prints.push_back(std::move(p));
}

void iPrintsHide() {
    if (core()) core()->scene.prints.clear();
}

// ---- Sound ------------------------------------------------------------------------------------------------

iHandle iSoundCreate(const char* file, int32_t) {
    return core() && file ? core()->createSound(file) : 0;
}
// A negative count loops without end; 0, 1 and 5 all play once. A sound that is already playing is
// left to go on, and is then not listed among the sounds started.
void iSoundPlay(iHandle h, int32_t loops) {
    if (core()) core()->playSound(h, loops, false);
}
// Unlike iSoundPlay, this starts the sound from the beginning even if it is playing, and lists it
// as started each time.
void iSoundPlayNow(iHandle h, int32_t loops) {
    if (core()) core()->playSound(h, loops, true);
}
void iSoundStop(iHandle h, int32_t) {
    if (SoundObject* s = sound(h)) core()->audioDevice->stop(s->device);
}
iBool iSoundPlaying(iHandle h) {
    const SoundObject* s = sound(h);
    return s && core()->audioDevice->playing(s->device) ? 1 : 0;
}
// The level is kept on the sound as well as sent to the device, because each later start passes
// the kept value along.
void iSoundVolumeSet(iHandle h, float volume) {
    if (SoundObject* s = sound(h)) {
        s->volume = clamp01(volume);
        core()->audioDevice->setVolume(s->device, s->volume);
    }
}

// ---- Input ------------------------------------------------------------------------------------------------

namespace {
// The input a replay hands the game in place of the devices'.
bool g_inputReplayed = false;
// Read only while g_inputReplayed is set. Each key and button holds two bits: 1 for down, 2 for
// click.
EngineInput g_replayedInput;

// A code outside the table counts as not pressed, so with n = 256 code 256 is false. A state of 3
// answers true for both bits.
bool replayedBit(const uint8_t* states, int32_t n, int32_t i, uint8_t bit) {
    return i >= 0 && i < n && (states[i] & bit) != 0;
}
} // namespace

// Replayed input comes before the test for an open engine, here and in the other input queries, so
// a replay answers even while the engine is closed.
iBool iKeyDown(int32_t code) {
    if (g_inputReplayed) return replayedBit(g_replayedInput.keys, 256, code, 1) ? 1 : 0;
    return core() && core()->input.keyDown(code) ? 1 : 0;
}
iBool iKeyClick(int32_t code) {
    if (g_inputReplayed) return replayedBit(g_replayedInput.keys, 256, code, 2) ? 1 : 0;
    return core() && core()->input.keyClick(code) ? 1 : 0;
}
float iMouseX() {
    if (g_inputReplayed) return g_replayedInput.x;
    return core() ? core()->input.mouseX() : 0.0f;
}
float iMouseY() {
    if (g_inputReplayed) return g_replayedInput.y;
    return core() ? core()->input.mouseY() : 0.0f;
}
iBool iMouseButtonDown(int32_t b) {
    if (g_inputReplayed) return replayedBit(g_replayedInput.buttons, 2, b, 1) ? 1 : 0;
    return core() && core()->input.buttonDown(b) ? 1 : 0;
}
iBool iMouseButtonClick(int32_t b) {
    if (g_inputReplayed) return replayedBit(g_replayedInput.buttons, 2, b, 2) ? 1 : 0;
    return core() && core()->input.buttonClick(b) ? 1 : 0;
}
void iMouseReset(const iVector2* position) {
    if (!position) return;
    if (core()) core()->input.resetPointer(position->x, position->y);
    // The replayed position must move too, or the game would read back the old one after its own
    // reset. Clamping alone would let NaN through, so both values must be finite; 1.4 is stored as
    // 1. The change lasts until the next replayed block overwrites it.
    if (g_inputReplayed && std::isfinite(position->x) && std::isfinite(position->y)) {
        g_replayedInput.x = std::clamp(position->x, 0.0f, 1.0f);
        g_replayedInput.y = std::clamp(position->y, 0.0f, 1.0f);
    }
}
void iEngineInputRead(EngineInput& in) {
    in = EngineInput{};
    // A closed engine yields the blank input set above. An open one yields the real devices' state
    // even during a replay, as this goes past the replayed copy.
    if (!core()) return;
    const eng::InputState& s = core()->input;
    // The same two bits that replayedBit tests, so a block read here can be handed back to
    // iEngineInputReplay as it is.
    for (int k = 0; k < 256; ++k)
        in.keys[k] = static_cast<uint8_t>((s.keyDown(k) ? 1 : 0) | (s.keyClick(k) ? 2 : 0));
    for (int b = 0; b < 2; ++b)
        in.buttons[b] = static_cast<uint8_t>((s.buttonDown(b) ? 1 : 0) | (s.buttonClick(b) ? 2 : 0));
    in.x = s.mouseX();
    in.y = s.mouseY();
}
// Copies the block, so the caller may reuse its own. The copy answers every query until the next
// call, so a click in it repeats until a new block is given. Null returns to the real devices.
void iEngineInputReplay(const EngineInput* input) {
    g_inputReplayed = input != nullptr;
    if (input) g_replayedInput = *input;
}
void iMouseResolutionSet(float resolution) {
    if (core()) core()->input.setResolution(resolution);
}

// ---- Camera and light ------------------------------------------------------------------------------------

iHandle iCameraCreate(float left, float top, float width, float height) {
    if (!core()) return 0;
    Camera c;
    c.viewport[0] = left;
    c.viewport[1] = top;
    c.viewport[2] = width;
    c.viewport[3] = height;
    return core()->scene.cameras.add(c);
}

void iCameraLocation(iHandle h, iVector* out) {
    if (const Camera* c = camera(h); c && out) *out = {c->position.x, c->position.y, c->position.z};
}
void iCameraLocationSet(iHandle h, const iVector* position) {
    if (Camera* c = camera(h); c && position) c->position = vec(*position);
}
// Turns the camera towards the target by a share of the remaining turn: 1 or more faces it at
// once, while 0.25 leaves 0.75 of the angle after one call and about 0.56 after two. The share is
// per call, not per second.
void iCameraLookAt(iHandle h, const iVector* target, float factor) {
    Camera* c = camera(h);
    // Written as a negated comparison so that a NaN factor is turned away along with zero and
    // negative ones.
    if (!c || !target || !(factor > 0)) return;
    const Vec3 direction = vec(*target) - c->position;
    // A target at the camera's own position gives no direction to look in, so the rotation stays.
    if (length(direction) == 0) return;
    const Mat3 goal = lookRotation(direction);
    c->rotation =
        factor >= 1 ? goal : matrixFromQuat(slerp(quatFromMatrix(c->rotation), quatFromMatrix(goal), factor));
}
void iCameraEulerOrientationSet(iHandle h, float a, float b, float c, const char* order) {
    if (Camera* cam = camera(h)) cam->rotation = eulerRotation(a, b, c, order ? order : "xyz");
}
// Either argument may be null to keep that half of the light as it is. The colour's fourth value
// is the ambient share, not an opacity.
void iLightDirectionalSet(const iVector* direction, const iColor* colour) {
    if (!core()) return;
    Light& light = core()->scene.light;
    if (direction) light.direction = vec(*direction);
    if (colour) {
        light.color[0] = colour->r;
        light.color[1] = colour->g;
        light.color[2] = colour->b;
        light.color[3] = colour->a;
    }
}

// ---- Bodies and pairs ------------------------------------------------------------------------------------

iHandle iBodySGCreate(const char* file, float) {
    if (!core() || !file) return 0;
    // The body is built from the file's collision hulls, not its drawn triangles; a file that
    // yields none makes no body.
    const auto hulls = core()->resources.collisionHulls(file);
    return hulls.empty() ? 0 : addBody(core()->physics.addHullBody(hulls));
}

// Despite the body in its name, this returns a mesh handle, for use with the iMesh calls. It draws
// one part of the model and remembers the rider's body handle.
iHandle iBodyMeshPartCreate(const char* file, int32_t part, iHandle rider) {
    if (!core() || !file || part < 0) return 0;
    const Model* model = core()->resources.model(file);
    if (!model || size_t(part) >= model->parts.size()) return 0;
    return addMesh(model, part, rider);
}

iHandle iBodySphereCreate(float radius, float) {
    // The negated comparison rejects NaN as well as zero and negative radii, and the finite test
    // rejects infinity.
    if (!core() || !(radius > 0) || !std::isfinite(radius)) return 0;
    return addBody(core()->physics.addSphereBody(radius));
}

iHandle iBodyBodyCreate(iHandle a, iHandle b) {
    const Body* first = body(a);
    const Body* second = body(b);
    if (!first || !second) return 0;
    // The physics knows the pair by its own id and the game by the handle returned here. Collision
    // response starts enabled.
    const uint32_t id = core()->physics.addPair(first->physics, second->physics);
    return id ? core()->pairs.add({id, true}) : 0;
}

void iBodyBodyCollisionResponseEnable(iHandle h, iBool enable) {
    if (PairObject* p = pair(h)) p->response = enable != 0;
}
// The physics has a single feedback switch per pair, so asking for any of the three turns it on
// and only refusing all three turns it off.
void iBodyBodyFeedbackEnable(iHandle h, iBool contacts, iBool points, iBool normals) {
    if (PairObject* p = pair(h)) core()->physics.setPairFeedback(p->physics, contacts || points || normals);
}
// Reports only whether the two bodies touched; the remaining arguments are ignored.
iBool iBodyBodyFeedback(iHandle h, iBool, iBool, float, float, float, float, float, float) {
    const PairObject* p = pair(h);
    return p && core()->physics.touched(p->physics) ? 1 : 0;
}
void iBodyEnable(iHandle h) {
    if (Body* b = body(h)) core()->physics.setEnabled(b->physics, true);
}
void iBodyDisable(iHandle h) {
    if (Body* b = body(h)) core()->physics.setEnabled(b->physics, false);
}
void iBodyLocationSet(iHandle h, const iVector* position, iBool) {
    if (Body* b = body(h); b && position) {
        b->position = vec(*position);
        // The physics holds its own pose, so each change to a body's position or rotation has to
        // be followed by this call, or the two would part.
        core()->placeBody(*b);
    }
}
void iBodyEulerOrientationSet(iHandle h, float a, float b, float c, const char* order, iBool) {
    if (Body* bd = body(h)) {
        bd->rotation = eulerRotation(a, b, c, order ? order : "xyz");
        core()->placeBody(*bd);
    }
}
// The added turn is about the body's own axes, so a tumbling ship keeps tumbling the same way.
void iBodyEulerOrientationAdd(iHandle h, float a, float b, float c, const char* order, iBool) {
    if (Body* bd = body(h)) {
        bd->rotation = bd->rotation * eulerRotation(a, b, c, order ? order : "xyz");
        core()->placeBody(*bd);
    }
}

// ---- Particles -------------------------------------------------------------------------------------------

iHandle iParticleCreate(const char* texture, int32_t maxParticles) {
    if (!core()) return 0;
    ParticleSystem s;
    // No name or a failed load gives texture 0, and the system is still created.
    s.texture = texture ? core()->resources.texture(texture, core()->mipLevels) : 0;
    // Negative limits become 0 before the cast to an unsigned size, which would otherwise turn -1
    // into an enormous reservation.
    s.maxParticles = size_t(std::max(maxParticles, 0));
    s.live.reserve(s.maxParticles);
    return core()->scene.particleSystems.add(std::move(s));
}
iHandle iParticleEmitterCreate(iHandle system) {
    if (!particles(system)) return 0;
    ParticleEmitter e;
    // The emitter keeps the system's handle, and iParticleEmitterEmit looks it up afresh at each
    // call.
    e.system = system;
    return core()->scene.emitters.add(e);
}
void iParticleEmitterLocationSet(iHandle h, const iVector* position) {
    if (ParticleEmitter* e = emitter(h); e && position) e->location = vec(*position);
}
void iParticleEmitterDirectionSet(iHandle h, const iVector* from, const iVector* to) {
    if (ParticleEmitter* e = emitter(h); e && from && to) {
        e->directionFrom = vec(*from);
        e->directionTo = vec(*to);
    }
}
void iParticleEmitterSpeedSet(iHandle h, float from, float to) {
    if (ParticleEmitter* e = emitter(h)) {
        e->speedFrom = from;
        e->speedTo = to;
    }
}
void iParticleEmitterScaleSet(iHandle h, const iVector2* start, const iVector2* end) {
    if (ParticleEmitter* e = emitter(h); e && start && end) {
        e->sizeStart[0] = start->x;
        e->sizeStart[1] = start->y;
        e->sizeEnd[0] = end->x;
        e->sizeEnd[1] = end->y;
    }
}
// Emits for the current frame's length, so it belongs in each run phase, after iCoreRunBegin has
// measured it; on the first run that length is 0. It draws on the core's one seeded generator, so
// the order of emitting calls affects the result.
void iParticleEmitterEmit(iHandle h, float rate, float period) {
    ParticleEmitter* e = emitter(h);
    if (!e) return;
    if (ParticleSystem* s = particles(e->system)) {
        emitParticles(*s, *e, rate, core()->frameSeconds(), period, core()->random);
    }
}
void iParticleGravitySet(iHandle h, const iVector* gravity) {
    if (ParticleSystem* s = particles(h); s && gravity) s->gravity = vec(*gravity);
}
void iParticleAirResistanceSet(iHandle h, float resistance) {
    if (ParticleSystem* s = particles(h); s && std::isfinite(resistance)) s->airResistance = resistance;
}
void iParticleLifeTimeSet(iHandle h, float seconds) {
    // A non-finite time is ignored and the former one stays, while a negative one is stored as 0.
    if (ParticleSystem* s = particles(h); s && std::isfinite(seconds)) s->lifetime = std::max(seconds, 0.0f);
}
void iParticleColorSet(iHandle h, const iVector* start, const iVector* end) {
    if (ParticleSystem* s = particles(h); s && start && end) {
        s->colorStart = vec(*start);
        s->colorEnd = vec(*end);
    }
}
// Mode 1 adds the particles' light to the picture; every other number selects the non-additive
// mode.
void iParticleRenderModeSet(iHandle h, int32_t mode) {
    if (ParticleSystem* s = particles(h)) s->additive = mode == 1;
}
void iParticleShow(iHandle h) {
    if (ParticleSystem* s = particles(h)) s->visible = true;
}

// ---- Geometry (pure arithmetic: usable whether or not the engine is open) --------------------------------

void iPlaneFromPoints(iPlane* plane, const iVector* p1, const iVector* p2, const iVector* p3) {
    if (!plane || !p1 || !p2 || !p3) return;
    // The order of the points picks the side the normal faces: swapping p2 and p3 flips it. For
    // (0,0,2), (1,0,2) and (0,1,2) the normal is (0,0,1) and the last term -2, so the plane
    // equation gives 0 at each point.
    const Vec3 n = normalized(cross(vec(*p2) - vec(*p1), vec(*p3) - vec(*p1)));
    *plane = {n.x, n.y, n.z, -dot(n, vec(*p1))};
}

iBool iPlaneLineIntersection(iVector* out, const iPlane* plane, const iVector* p1, const iVector* p2) {
    if (!out || !plane || !p1 || !p2) return 0;
    const Vec3 n{plane->a, plane->b, plane->c};
    const Vec3 start = vec(*p1);
    const Vec3 along = vec(*p2) - start;
    const float denominator = dot(n, along);
    // Rejects a line parallel to the plane, or two equal points, leaving out untouched. The
    // threshold grows with the lengths of the normal and the line, so that large coordinates do
    // not pass rounding noise off as a crossing.
    if (std::fabs(denominator) < 1e-9f * std::max(1.0f, length(n) * length(along))) return 0;
    // The share of the way from p1 to p2. For the plane z = 2 and points at z = 0 and z = 4 it is
    // 2 / 4 = 0.5. It is not limited to 0..1, so a hit beyond either point also counts.
    const float t = -(dot(n, start) + plane->d) / denominator;
    const Vec3 hit = start + along * t;
    *out = {hit.x, hit.y, hit.z};
    return 1;
}

// ---- The program's additions -----------------------------------------------------------------------------

void iEngineConfigure(const EngineConfig& config) {
    g_config = config;
}

void iEnginePadRouteSet(const EnginePadRoute& r) {
    // Not remembered while the engine is closed, unlike the configuration, so the route has to be
    // set after each open.
    if (core()) core()->input.setPadRoute({r.up, r.down, r.left, r.right, r.confirm, r.back, r.pause});
}

bool iEngineScreenshot(const char* path) {
    return core() && path && core()->configured() && core()->renderDevice->screenshot(path);
}

void iEngineShowFrameCounter(bool show) {
    // Kept here for the next open and passed on below to a core that already exists.
    g_showFrameCounter = show;
    if (core()) core()->showFrameCounter = show;
}

std::vector<EnginePrintTrace> iEngineFramePrints() {
    std::vector<EnginePrintTrace> out;
    if (!core()) return out;
    // The queue outlives the drawing of the picture, so this can be read after rendering, up to
    // the next iCoreRunBegin.
    for (const Print& p : core()->scene.prints) {
        EnginePrintTrace t;
        t.text = p.text;
        t.x = p.style.x;
        t.y = p.style.y;
        t.scaleX = p.style.scaleX;
        t.scaleY = p.style.scaleY;
        std::copy(std::begin(p.style.color), std::end(p.style.color), t.color);
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<std::string> iEngineSoundsStarted() {
    return core() ? core()->soundsStarted : std::vector<std::string>{};
}

const RenderFrame* iEngineLastFrame() {
    // Points into the core: the next render rewrites the frame in place, and closing or reopening
    // the engine leaves the pointer dangling. Null until the first picture has been drawn.
    return core() && core()->framePresented ? &core()->lastFrame : nullptr;
}

bool iEngineMeshShown(iHandle h) {
    const MeshObject* m = mesh(h);
    return m && m->visible;
}

float iEngineMeshAlpha(iHandle h) {
    const MeshObject* m = mesh(h);
    // An unknown handle gives 0, the same as a fully transparent mesh.
    return m ? m->alpha : 0.0f;
}

bool iEngineSpriteShown(iHandle h) {
    const Sprite* s = sprite(h);
    return s && s->visible;
}

bool iEngineParticlesShown(iHandle h) {
    const ParticleSystem* s = particles(h);
    return s && s->visible;
}

void iEngineParticlesShow(iHandle h, bool shown) {
    if (ParticleSystem* s = particles(h)) s->visible = shown;
}

bool iEngineGameFileExists(const char* gamePath) {
    // Asks the storage directly, so it works while the engine is closed.
    return gamePath && storage::ResolveGamePath(gamePath).has_value();
}

bool iEngineRestoreBodies() {
    KeptBodies kept = std::move(g_keptBodies);
    g_keptBodies = {};
    EngineCore* c = core();
    if (!c || !kept.kept || kept.bodies.size() != c->scene.bodies.size()) return false;
    size_t i = 0;
    for (Body& b : c->scene.bodies) {
        const Body& was = kept.bodies[i++];
        if (b.physics != was.physics) return false;
        b.position = was.position;
        b.rotation = was.rotation;
        c->placeBody(b);
    }
    if (!c->physics.setContacts(kept.contacts)) return false;
    c->simulationPeriod = kept.simulationPeriod;
    return true;
}

void iEngineForgetContacts() {
    if (core()) core()->physics.forgetContacts();
}

uint64_t iEngineBodiesHash() {
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 0x100000001b3ull;
    };
    const EngineCore* c = core();
    if (!c) return h;
    for (const Body& b : c->scene.bodies) {
        mix(&b.position, sizeof b.position);
        mix(b.rotation.m.data(), sizeof b.rotation.m);
    }
    const PhysicsWorld::Contacts contacts = c->physics.contacts();
    mix(contacts.enabled.data(), contacts.enabled.size());
    mix(contacts.touched.data(), contacts.touched.size());
    const bool stepping = c->simulationPeriod > 0;
    mix(&stepping, 1);
    return h;
}

int32_t iEngineNarrowPhasePairs() {
    return core() ? static_cast<int32_t>(core()->physics.narrowPhasedPairs()) : 0;
}
