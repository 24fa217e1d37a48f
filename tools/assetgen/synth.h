// Sound making: oscillators, noise, envelopes, filters and a 16-bit PCM WAV writer.
#pragma once

#include "common.h"

namespace ag {

constexpr int kRate = 22050;

struct Buffer {
    std::vector<float> l, r; // r empty for mono
    explicit Buffer(size_t n = 0, bool stereo = false) : l(n, 0.f), r(stereo ? n : 0, 0.f) {}
    size_t size() const { return l.size(); }
    bool stereo() const { return !r.empty(); }
};

Bytes encodeWav(const Buffer& b);
// Scales the buffer so its loudest sample reaches `peak`.
void normalise(Buffer& b, double peak);
void fadeEdges(Buffer& b, double inSec, double outSec);

// Naive band-limited-enough oscillators, phase in cycles.
double oscSaw(double phase, double dt);
double oscSquare(double phase, double dt, double width = 0.5);
inline double oscSine(double phase) {
    return std::sin(2 * kPi * phase);
}
inline double oscTri(double phase) {
    double p = phase - std::floor(phase);
    return 4 * std::abs(p - 0.5) - 1;
}

// Resonant state-variable filter (Chamberlin, oversampled twice).
struct Svf {
    double low = 0, band = 0;
    // returns low-pass; band-pass and high-pass available after the call
    double high = 0;
    double run(double in, double cutoff, double q);
};

struct OnePole {
    double y = 0;
    double lowpass(double in, double cutoff) {
        double a = 1 - std::exp(-2 * kPi * cutoff / kRate);
        y += a * (in - y);
        return y;
    }
};

// Attack-decay-sustain-release envelope value at time t of a note held for `hold` seconds.
double adsr(double t, double hold, double a, double d, double s, double r);

inline double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

} // namespace ag
