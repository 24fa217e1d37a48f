// The SDL2_mixer sound device. Every sound remembers the channel it last started on, so stopping,
// querying and changing the volume of one sound never touches another sound's voice; enough channels
// are allocated that rapid shots do not cut each other off.
//
// Long sounds (the music tracks) go through the mixer's music stream instead: read from their file and
// converted a little at a time as they play. Decoded whole and widened to the mixer's format, a
// four-minute track at 22 kHz would take some 36 MB; streamed it takes the mixer's small buffers. The
// mixer has one music stream, so starting a streamed sound stops the streamed sound playing before;
// the game never plays two tracks at once.
//
// Sounds made from the same bytes share one decoded chunk (every enemy and shot copy loads its own
// handle of the same few files), found by a digest of the bytes; a chunk plays on any number of channels
// at once. Which handle started
// a channel is recorded, so a shared chunk on a channel never counts as another handle's voice.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "../../audio/mix_limiter.h"
#include "../../devices/device.h"
#include "log/log.h"

namespace eng {

namespace {

// The output runs at 44 100 Hz whatever the files' rate: a sound recorded at a higher rate keeps its top
// octave, and the game's own 22 050 Hz files convert by an exact factor of two.
constexpr int kFrequency = 44100;
constexpr int kChannels = 64;
constexpr int kChunkSize = 1024;

struct Sound {
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
    float volume = 1.0f;
    Mix_Music* music = nullptr; // a streamed sound: no chunk, no channel
    double seconds = 0;
};

// A voice's share of the mixer's sum: the volume it was given, at the headroom the limiter restores.
int mixVolume(float volume) {
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * kMixHeadroom * MIX_MAX_VOLUME));
}

// The mixer's last step, on its own thread: the limiter over the whole mix.
void limitMix(void* limiter, Uint8* stream, int bytes) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!limiter || bytes <= 0 || !Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS)
        return;
    static_cast<MixLimiter*>(limiter)->process(reinterpret_cast<int16_t*>(stream), size_t(bytes) / 2,
                                               channels);
}

class SdlAudioDevice final : public AudioDevice {
public:
    ~SdlAudioDevice() override { close(); }

    bool open() override;
    void close() override;
    uint32_t load(const std::vector<uint8_t>& wavFile) override;
    uint32_t loadStream(const std::string& filePath, double seconds) override;
    double duration(uint32_t sound) const override;
    void play(uint32_t sound, bool loop, float volume) override;
    void stop(uint32_t sound) override;
    bool playing(uint32_t sound) const override;
    void setVolume(uint32_t sound, float volume) override;

private:
    bool openMixer();
    const Sound* find(uint32_t handle) const {
        return open_ && handle >= 1 && handle <= sounds_.size() ? &sounds_[handle - 1] : nullptr;
    }
    Sound* find(uint32_t handle) { return const_cast<Sound*>(std::as_const(*this).find(handle)); }
    bool holds(const Sound& s) const {
        const std::ptrdiff_t handle = &s - sounds_.data() + 1;
        if (s.music) return streaming_ == handle;
        return s.channel >= 0 && size_t(s.channel) < channelOwner_.size() &&
               channelOwner_[size_t(s.channel)] == handle && Mix_GetChunk(s.channel) == s.chunk;
    }
    using ChunkKey = std::tuple<size_t, uint64_t, uint64_t>; // the file's length and two hashes of it
    static ChunkKey chunkKey(const std::vector<uint8_t>& wavFile);
    static void fitToSound(Mix_Chunk& chunk);
    Mix_Chunk* sharedChunk(const std::vector<uint8_t>& wavFile);
    void playStream(uint32_t handle, Sound& s, bool loop);

    bool open_ = false;
    std::unique_ptr<MixLimiter> limiter_;
    std::ptrdiff_t streaming_ = 0;             // handle of the streamed sound last started, 0 for none
    std::vector<std::ptrdiff_t> channelOwner_; // the handle that last started each channel
    std::map<ChunkKey, Mix_Chunk*> chunks_;    // by the wave file's bytes
    std::vector<Sound> sounds_;
};

// ALSA writes its own lines to stderr while SDL looks for a device (eight of them on a machine with no
// sound card), ahead of the game's one line that says the game plays silently. SDL loads the library
// itself; loaded here first, the same library gets a handler that says nothing while the device is
// opened (with NOVAVANGUARD_LOG=debug its lines stay). No library, nothing to quiet.
extern "C" void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

class AlsaQuiet {
public:
    AlsaQuiet() {
        const char* log = std::getenv("NOVAVANGUARD_LOG");
        if (log && std::strcmp(log, "debug") == 0) return;
        library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (library_)
            setHandler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(quietAlsa);
    }
    ~AlsaQuiet() {
        if (setHandler_) setHandler_(nullptr); // ALSA's own handler again
        if (library_) dlclose(library_);
    }
    AlsaQuiet(const AlsaQuiet&) = delete;
    AlsaQuiet& operator=(const AlsaQuiet&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* library_ = nullptr;
    SetHandler setHandler_ = nullptr;
};

bool SdlAudioDevice::openMixer() {
    AlsaQuiet quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

bool SdlAudioDevice::open() {
    close();
    if (!openMixer()) {
        // No sound card (a server, a container): the game runs on silently with SDL's dummy output.
        static bool told = false;
        if (!told)
            nv::log(nv::Level::Warn, "sound", "no audio device (%s); playing silently", SDL_GetError());
        told = true;
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool ok = openMixer();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!ok) return false;
    }
    Mix_AllocateChannels(kChannels);
    int frequency = kFrequency, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    limiter_ = std::make_unique<MixLimiter>(frequency);
    Mix_SetPostMix(limitMix, limiter_.get());
    open_ = true;
    return true;
}

void SdlAudioDevice::close() {
    if (!open_) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (Sound& s : sounds_)
        if (s.music) Mix_FreeMusic(s.music);
    for (auto& [bytes, chunk] : chunks_)
        Mix_FreeChunk(chunk);
    chunks_.clear();
    channelOwner_.clear();
    streaming_ = 0;
    sounds_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    limiter_.reset();
    open_ = false;
}

uint32_t SdlAudioDevice::load(const std::vector<uint8_t>& wavFile) {
    if (!open_ || wavFile.empty()) return 0;
    Mix_Chunk* chunk = sharedChunk(wavFile);
    if (!chunk) return 0;
    sounds_.push_back({chunk, -1, 1.0f});
    return uint32_t(sounds_.size());
}

uint32_t SdlAudioDevice::loadStream(const std::string& filePath, double seconds) {
    if (!open_ || filePath.empty()) return 0;
    Mix_Music* music = Mix_LoadMUS(filePath.c_str());
    if (!music) return 0;
    Sound sound;
    sound.music = music;
    sound.seconds = seconds;
    sounds_.push_back(sound);
    return uint32_t(sounds_.size());
}

// Two independent 64-bit hashes of the file and its length: files that differ get different keys (a
// chance of about one in 2^128 that two of the game's few dozen sounds collide), and no copy of the
// bytes is kept for it.
SdlAudioDevice::ChunkKey SdlAudioDevice::chunkKey(const std::vector<uint8_t>& wavFile) {
    uint64_t fnv = 14695981039346656037ull, mix = 0x9e3779b97f4a7c15ull;
    for (uint8_t b : wavFile) {
        fnv = (fnv ^ b) * 1099511628211ull;
        mix = (mix ^ b) * 0xff51afd7ed558ccdull;
        mix ^= mix >> 29;
    }
    return {wavFile.size(), fnv, mix};
}

// The mixer converts a sound to its own rate and channels in a buffer sized for the worst case of its
// converter (16 times a 22 050 Hz mono file's bytes going to 44 100 Hz stereo, where 4 times is used)
// and keeps that buffer for as long as the sound lives; it is cut to what the sound holds.
void SdlAudioDevice::fitToSound(Mix_Chunk& chunk) {
    if (!chunk.allocated || !chunk.abuf || chunk.alen == 0) return;
    if (auto* fitted = static_cast<Uint8*>(SDL_realloc(chunk.abuf, chunk.alen))) chunk.abuf = fitted;
}

Mix_Chunk* SdlAudioDevice::sharedChunk(const std::vector<uint8_t>& wavFile) {
    const ChunkKey key = chunkKey(wavFile);
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second;
    SDL_RWops* source = SDL_RWFromConstMem(wavFile.data(), int(wavFile.size()));
    Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
    if (!chunk) return nullptr;
    fitToSound(*chunk);
    chunks_.emplace(key, chunk);
    return chunk;
}

double SdlAudioDevice::duration(uint32_t handle) const {
    const Sound* s = find(handle);
    if (s && s->music) return s->seconds;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!s || !Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return 0;
    const int bytesPerFrame = int(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    return bytesPerFrame > 0 ? double(s->chunk->alen) / (double(bytesPerFrame) * frequency) : 0;
}

void SdlAudioDevice::play(uint32_t handle, bool loop, float volume) {
    Sound* s = find(handle);
    if (!s) return;
    s->volume = std::clamp(volume, 0.0f, 1.0f);
    if (s->music) {
        playStream(handle, *s, loop);
        return;
    }
    if (holds(*s)) Mix_HaltChannel(s->channel);
    int channel = Mix_PlayChannel(-1, s->chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every voice busy: grow the mixer rather than lose the sound.
        Mix_AllocateChannels(Mix_AllocateChannels(-1) * 2);
        channel = Mix_PlayChannel(-1, s->chunk, loop ? -1 : 0);
    }
    s->channel = channel;
    if (channel < 0) return;
    if (size_t(channel) >= channelOwner_.size()) channelOwner_.resize(size_t(channel) + 1, 0);
    channelOwner_[size_t(channel)] = std::ptrdiff_t(handle);
    Mix_Volume(channel, mixVolume(s->volume));
}

void SdlAudioDevice::playStream(uint32_t handle, Sound& s, bool loop) {
    Mix_HaltMusic();
    streaming_ = 0;
    Mix_VolumeMusic(mixVolume(s.volume));
    if (Mix_PlayMusic(s.music, loop ? -1 : 0) == 0) streaming_ = std::ptrdiff_t(handle);
}

void SdlAudioDevice::stop(uint32_t handle) {
    const Sound* s = find(handle);
    if (!s || !holds(*s)) return;
    if (s->music) {
        Mix_HaltMusic();
        streaming_ = 0;
    } else {
        Mix_HaltChannel(s->channel);
    }
}

bool SdlAudioDevice::playing(uint32_t handle) const {
    const Sound* s = find(handle);
    if (!s || !holds(*s)) return false;
    return s->music ? Mix_PlayingMusic() != 0 : Mix_Playing(s->channel) != 0;
}

void SdlAudioDevice::setVolume(uint32_t handle, float volume) {
    Sound* s = find(handle);
    if (!s) return;
    s->volume = std::clamp(volume, 0.0f, 1.0f);
    if (!holds(*s)) return;
    if (s->music)
        Mix_VolumeMusic(mixVolume(s->volume));
    else
        Mix_Volume(s->channel, mixVolume(s->volume));
}

} // namespace

std::unique_ptr<AudioDevice> makeSdlAudioDevice() {
    return std::make_unique<SdlAudioDevice>();
}

} // namespace eng
