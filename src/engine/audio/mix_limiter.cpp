#include "mix_limiter.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kReleaseSeconds = 0.25f; // from full reduction most of the way back to none
constexpr float kFullScale = 32768.0f;
} // namespace

MixLimiter::MixLimiter(int sampleRate)
    : releasePerFrame_(1.0f / (kReleaseSeconds * float(std::max(1, sampleRate)))) {}

// The gain for a block is chosen before any of it is let out, from the block's loudest sample: the block
// is the stage's look-ahead, so the reduction is in force when a peak arrives and no sample passes the
// ceiling. Within the block the gain comes back toward 1 no faster than the release allows and never
// above what the block's peak permits.
void MixLimiter::process(int16_t* samples, size_t count, int channels) {
    if (channels <= 0 || count == 0) return;
    const float makeUp = 1.0f / kMixHeadroom;
    int peak = 0;
    for (size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    const float level = float(peak) / kFullScale * makeUp;
    const float allowed = level > kCeiling ? kCeiling / level : 1.0f;
    gain_ = std::min(gain_, allowed);
    const size_t frames = count / size_t(channels);
    for (size_t f = 0; f < frames; ++f) {
        gain_ = std::min(allowed, gain_ + releasePerFrame_ * (1.0f - gain_ + 0.05f));
        const float k = gain_ * makeUp;
        for (int c = 0; c < channels; ++c) {
            int16_t& s = samples[f * size_t(channels) + size_t(c)];
            s = int16_t(std::lround(std::clamp(float(s) * k, -kCeiling * kFullScale, kCeiling * kFullScale)));
        }
    }
}

} // namespace eng
