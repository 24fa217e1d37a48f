/*
 * Answers the render and audio interfaces with bookkeeping alone. The render half gives out ids
 * from running counters while it is open and counts the frames drawn. The audio half appends each
 * sound to a list and uses its position plus one as the handle, which leaves 0 for failure.
 * Playback needs no updating between calls: play stamps a start time and playing compares that
 * stamp with the clock when asked.
 */
#include "backend/headless/headless_devices.h"

#include "audio/wav.h"
#include "platform/platform.h"

namespace eng {

namespace {

double clockSeconds() {
    // A frequency of zero or less gives time 0 instead of a division by zero.
    const int64_t frequency = platform::performanceFrequency();
    return frequency > 0 ? double(platform::performanceCounter()) / double(frequency) : 0.0;
}

} // namespace

// ---- Render ---------------------------------------------------------------------------------------------

bool HeadlessRenderDevice::open(void*, const DisplaySettings& settings) {
    settings_ = settings;
    open_ = true;
    return true;
}

// The counters survive closing, so ids go on rising after a reopen and none is given out twice.
void HeadlessRenderDevice::close() {
    open_ = false;
}

uint32_t HeadlessRenderDevice::createTexture(const TextureData& texture) {
    if (!open_ || texture.width <= 0 || texture.height <= 0 || texture.mips.empty()) return 0;
    return uint32_t(++textures_);
}

uint32_t HeadlessRenderDevice::createGeometry(const GeometryData& geometry) {
    if (!open_ || geometry.vertices.empty()) return 0;
    return uint32_t(++geometries_);
}

void HeadlessRenderDevice::draw(const RenderFrame&) {
    if (open_) ++frames_;
}

void HeadlessRenderDevice::wipe(float, float, float) {}

bool HeadlessRenderDevice::screenshot(const std::string&) {
    return false;
}

int HeadlessRenderDevice::displayMode() const {
    return open_ && settings_.fullScreen ? 1 : 0;
}

// ---- Audio ----------------------------------------------------------------------------------------------

bool HeadlessAudioDevice::open() {
    return true;
}

void HeadlessAudioDevice::close() {
    // Old handles find nothing from here on, but later loads number from 1 again.
    sounds_.clear();
}

uint32_t HeadlessAudioDevice::load(const std::vector<uint8_t>& wavFile) {
    const auto info = parseWav(wavFile);
    if (!info) return 0;
    sounds_.push_back({info->seconds()});
    return uint32_t(sounds_.size());
}

uint32_t HeadlessAudioDevice::loadStream(const std::string& filePath, double seconds) {
    if (filePath.empty() || seconds <= 0) return 0;
    Sound sound;
    sound.seconds = seconds;
    sound.streamed = true;
    sounds_.push_back(sound);
    return uint32_t(sounds_.size());
}

HeadlessAudioDevice::Sound* HeadlessAudioDevice::find(uint32_t sound) {
    // The lower bound is tested first because 0 - 1 would wrap round. The pointer holds only until
    // the next load, which may move the vector's elements.
    return sound >= 1 && sound <= sounds_.size() ? &sounds_[sound - 1] : nullptr;
}

const HeadlessAudioDevice::Sound* HeadlessAudioDevice::find(uint32_t sound) const {
    return sound >= 1 && sound <= sounds_.size() ? &sounds_[sound - 1] : nullptr;
}

double HeadlessAudioDevice::duration(uint32_t sound) const {
    const Sound* s = find(sound);
    return s ? s->seconds : 0.0;
}

void HeadlessAudioDevice::play(uint32_t sound, bool loop, float volume) {
    if (Sound* s = find(sound)) {
        // This clears the sound's own flag too, which is set again just below; sounds that are not
        // streamed play on.
        if (s->streamed) // as on the real device: one streamed sound at a time
            for (Sound& other : sounds_)
                if (other.streamed) other.started = false;
        s->started = true;
        s->loop = loop;
        s->startedAt = clockSeconds();
        s->volume = volume;
    }
}

void HeadlessAudioDevice::stop(uint32_t sound) {
    if (Sound* s = find(sound)) s->started = false;
}

bool HeadlessAudioDevice::playing(uint32_t sound) const {
    const Sound* s = find(sound);
    if (!s || !s->started) return false;
    // A 2 second sound started at 10 plays until the clock reaches 12. A looping one plays until
    // stopped, unless it has no length.
    return s->loop ? s->seconds > 0 : clockSeconds() - s->startedAt < s->seconds;
}

void HeadlessAudioDevice::setVolume(uint32_t sound, float volume) {
    if (Sound* s = find(sound)) s->volume = volume;
}

float HeadlessAudioDevice::volume(uint32_t sound) const {
    const Sound* s = find(sound);
    return s ? s->volume : 0.0f;
}

std::unique_ptr<RenderDevice> makeHeadlessRenderDevice() {
    return std::make_unique<HeadlessRenderDevice>();
}
std::unique_ptr<AudioDevice> makeHeadlessAudioDevice() {
    return std::make_unique<HeadlessAudioDevice>();
}

} // namespace eng
