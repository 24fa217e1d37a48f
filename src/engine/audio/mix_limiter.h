// The last stage of the sound mix. Every voice is mixed at half its level (kMixHeadroom), so the mixer's
// own 16-bit sum has 6 dB to spare before it saturates; this stage brings the mix back to full level and
// holds its peaks under kCeiling, so that the busiest moments of play (a volley, explosions and the
// music at once) are turned down for a moment instead of clipped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace eng {

constexpr float kMixHeadroom = 0.5f; // every voice's share of the mixer's sum
constexpr float kCeiling = 0.89f;    // -1 dBFS: the loudest sample the stage lets out

class MixLimiter {
public:
    explicit MixLimiter(int sampleRate = 44100);

    // Interleaved 16-bit samples of `channels` channels, in place. The channels share one gain, so the
    // stereo picture stays where it was.
    void process(int16_t* samples, size_t count, int channels);

    float gain() const { return gain_; } // the reduction now in force, 1 when none

private:
    float releasePerFrame_; // how fast the gain comes back after a peak
    float gain_ = 1.0f;
};

} // namespace eng
