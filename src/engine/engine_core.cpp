#include "engine_core.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "audio/wav.h"

#include "log/log.h"
#include "log/media_report.h"
#include "platform/platform.h"
#include "storage/storage.h"

namespace eng {

namespace {

struct Resolution {
    int32_t pixels;
    int width, height;
};
constexpr Resolution kResolutions[] = {{307200, 640, 480}, {480000, 800, 600}, {786432, 1024, 768}};
constexpr int kDepths[] = {16, 32};
constexpr int32_t kVerticalSyncFlag = 2;
// A frame that stalls (loading, a dragged window) moves particles as if this much time had passed at most,
// so that emitters do not burst and clouds do not jump.
constexpr float kLongestParticleStep = 0.1f;
constexpr float kFrameCounterScale = 0.4f;
// Without a frame period of its own the loop still rests between frames rather than spin a whole core.
constexpr double kDefaultFramePeriod = 1.0 / 200;

} // namespace

DisplaySettings displaySettingsFromBlock(const int32_t* block) {
    DisplaySettings s;
    s.colorBits = 32;
    for (const Resolution& r : kResolutions) {
        for (int bits : kDepths) {
            if (int64_t(r.pixels) * bits == block[2]) {
                s.width = r.width;
                s.height = r.height;
                s.colorBits = bits;
            }
        }
    }
    s.vsync = (block[3] & kVerticalSyncFlag) != 0;
    s.fullScreen = block[4] != 0;
    return s;
}

EngineCore::EngineCore(std::unique_ptr<RenderDevice> render, std::unique_ptr<AudioDevice> audio,
                       uint64_t seed)
    : renderDevice(std::move(render)), audioDevice(std::move(audio)), resources(*renderDevice),
      random(seed ? seed : 0x9e3779b97f4a7c15ull) {
    openedAt_ = platform::performanceCounter();
    platform::setInputSink([this](const platform::InputEvent& e) { handleInput(e); });
}

EngineCore::~EngineCore() {
    platform::setInputSink(nullptr);
    if (audioDevice) audioDevice->close();
    if (renderDevice) renderDevice->close();
}

bool EngineCore::applySettings(void* window, const int32_t* block) {
    if (!block) return false;
    if (configured_) renderDevice->close();
    configured_ = false;
    if (!renderDevice->open(window, displaySettingsFromBlock(block))) return false;
    if (!audioDevice->open()) {
        // No sound card is no reason to stop the game: it goes on silently, sounds still keep time.
        nv::log(nv::Level::Warn, "engine", "no sound output; continuing without sound");
        audioDevice = makeHeadlessAudioDevice();
        audioDevice->open();
    }
    configured_ = true;
    return true;
}

void EngineCore::mainPass() {
    executing_ = configured_ && rendering_;
    skipRun_ = initPending_;
    if (executing_ && !skipRun_) pace();
}

// Waits out what is left of the frame period since the last pass. The headless clock is virtual, so
// there the loop never waits: frames are as long as the platform says.
void EngineCore::pace() {
    const int64_t frequency = std::max<int64_t>(1, platform::performanceFrequency());
    if (platform::mode() != platform::Mode::Headless && lastPass_ != 0) {
        const double elapsed = double(platform::performanceCounter() - lastPass_) / double(frequency);
        const double refresh = unpaced ? 0 : renderDevice->syncPeriod();
        const double period =
            refreshPacing_.period(framePeriod > 0 ? framePeriod : kDefaultFramePeriod, refresh, elapsed);
        if (elapsed < period) platform::sleepMs(uint32_t((period - elapsed) * 1000));
    }
    lastPass_ = platform::performanceCounter();
}

void EngineCore::initEnd() {
    initPending_ = false;
}

void EngineCore::runBegin() {
    platform::beginFrame();
    soundsStarted.clear();
    // Texts belong to the frame that prints them: the HUD and the banners print anew every frame.
    scene.prints.clear();

    const int64_t now = platform::performanceCounter();
    const int64_t frequency = std::max<int64_t>(1, platform::performanceFrequency());
    frameSeconds_ = firstRun_ ? 0.0f : float(double(now - lastRunBegin_) / double(frequency));
    frameSeconds_ = std::max(frameSeconds_, 0.0f);
    lastRunBegin_ = now;
    if (firstRun_) counterSince_ = now;
    firstRun_ = false;

    const float step = std::min(frameSeconds_, kLongestParticleStep);
    for (ParticleSystem& system : scene.particleSystems)
        simulateParticles(system, step);

    ++counterFrames_;
    const double counted = double(now - counterSince_) / double(frequency);
    if (counted >= 1.0) {
        framesPerSecond_ = float(counterFrames_ / counted);
        counterFrames_ = 0;
        counterSince_ = now;
    }
}

void EngineCore::runEnd() {
    if (simulationPeriod > 0) physics.step();
    input.endFrame();
}

void EngineCore::render() {
    if (!configured_) return;
    scene.buildFrame(lastFrame);
    if (showFrameCounter) appendFrameCounter(lastFrame);
    renderDevice->draw(lastFrame);
    framePresented = true;
}

void EngineCore::wipe(float r, float g, float b) {
    if (configured_) renderDevice->wipe(r, g, b);
}

void EngineCore::appendFrameCounter(RenderFrame& frame) const {
    const Font* font = scene.fonts.get(1);
    if (!font) return;
    char text[32];
    std::snprintf(text, sizeof text, "%.0f fps", double(framesPerSecond_));
    TextStyle style;
    style.scaleX = style.scaleY = kFrameCounterScale;
    std::vector<DrawQuad> quads;
    const float width = layoutText(font->font, font->texture, text, style, quads);
    const float dx = 15.8f - width, dy = 11.8f;
    for (DrawQuad& q : quads) {
        q.x0 += dx;
        q.x1 += dx;
        q.y0 += dy;
        q.y1 += dy;
        frame.overlay.push_back(q);
    }
}

void EngineCore::handleInput(const platform::InputEvent& event) {
    input.handle(event);
    if (escEnabled && event.kind == platform::InputEvent::Kind::KeyDown &&
        event.code == InputState::kEscape) {
        rendering_ = false;
    }
}

double EngineCore::secondsSinceOpen() const {
    const int64_t frequency = std::max<int64_t>(1, platform::performanceFrequency());
    return double(platform::performanceCounter() - openedAt_) / double(frequency);
}

// A wave file of at least this many bytes is music: it is streamed from its file while it plays. Short
// effects, which start often and overlap, stay decoded in memory.
constexpr uint64_t kStreamedSoundBytes = 1 << 20;
// Enough of a wave file's start to hold its format and the header of its data.
constexpr size_t kWavHeaderBytes = 4096;

uint32_t EngineCore::loadStreamedSound(const std::string& path, uint64_t fileSize) {
    std::vector<uint8_t> head(size_t(std::min<uint64_t>(fileSize, kWavHeaderBytes)));
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return 0;
    head.resize(std::fread(head.data(), 1, head.size(), in));
    std::fclose(in);
    const std::optional<WavInfo> info = parseWavPrefix(head, fileSize);
    return info ? audioDevice->loadStream(path, info->seconds()) : 0;
}

int32_t EngineCore::createSound(const std::string& file) {
    const std::optional<std::string> path = storage::ResolveGamePath(file);
    std::error_code error;
    const uint64_t size = path ? std::filesystem::file_size(*path, error) : 0;
    std::optional<std::vector<uint8_t>> bytes;
    if (path && !error && size < kStreamedSoundBytes) bytes = storage::ReadGameFile(file);
    if (!path || error || (size < kStreamedSoundBytes && !bytes)) {
        nv::reportBadMedia(file, "no such file");
        return 0;
    }
    const uint32_t id = bytes ? audioDevice->load(*bytes) : loadStreamedSound(*path, size);
    if (!id) {
        nv::reportBadMedia(file, "not a playable wave file");
        return 0;
    }
    return sounds.add({id, file, 1.0f});
}

void EngineCore::playSound(int32_t handle, int32_t loops, bool restart) {
    SoundObject* sound = sounds.get(handle);
    if (!sound) return;
    if (!restart && audioDevice->playing(sound->device)) return;
    audioDevice->play(sound->device, loops < 0, sound->volume);
    soundsStarted.push_back(sound->file);
}

void EngineCore::placeBody(Body& body) {
    physics.setPose(body.physics, {body.position.x, body.position.y, body.position.z}, body.rotation.m);
}

} // namespace eng
