// The game's sound effects, each made from oscillators, noise, envelopes and filters.
#include "assets.h"
#include "synth.h"

namespace ag {

namespace {

Buffer mono(double seconds) {
    return Buffer(size_t(seconds * kRate));
}

// 1.wav: the engine hum under normal play. Every tone completes whole cycles in the loop and the noise
// is cross-faded over the seam, so the file repeats without a click.
Buffer engineHum() {
    const double loop = 4.0, fade = 0.5;
    Buffer b = mono(loop + fade);
    Rng rng(1);
    Svf f;
    OnePole rumble;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double wob = 0.5 + 0.5 * std::sin(2 * kPi * 0.5 * t); // 2 cycles per loop
        double tone = 0.5 * oscSaw(55 * t, 55.0 / kRate) + 0.3 * oscSine(110 * t) +
                      0.15 * oscSine(165 * t + 0.3 * std::sin(2 * kPi * 2 * t));
        double body = f.run(tone, 380 + 180 * wob, 1.2);
        double noise = rumble.lowpass(rng.signedUnit(), 300) * 1.6;
        b.l[i] = float(0.7 * body + 0.35 * noise * (0.7 + 0.3 * wob));
    }
    Buffer out = mono(loop);
    size_t nf = size_t(fade * kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        out.l[i] = b.l[i];
        if (i < nf) { // blend the overhang past the loop end into the start
            double w = double(i) / nf;
            out.l[i] = float(b.l[i] * w + b.l[i + out.size()] * (1 - w));
        }
    }
    normalise(out, 0.3); // a drone under the action, not over it
    return out;
}

Buffer explosion() {
    Buffer b = mono(1.8);
    Rng rng(2);
    Svf f;
    OnePole crackle;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double env = std::exp(-t * 2.0) * std::min(1.0, t * 200);
        double n = rng.signedUnit();
        double low = f.run(n, 2200 * std::exp(-t * 2.2) + 120, 0.9);
        double boom = std::sin(2 * kPi * (70 * t - 20 * t * t)) * std::exp(-t * 4);
        double cr = (rng.uniform() < 0.004 * std::exp(-t * 2) ? rng.signedUnit() : 0);
        // soft clipping gives the blast body without letting the first crack dominate
        b.l[i] = float(std::tanh(2.5 * (env * (0.8 * low + 0.6 * boom) + crackle.lowpass(cr, 3000) * 3)));
    }
    normalise(b, 0.55); // several at once in a busy moment
    return b;
}

struct Laser {
    double f0, f1, len, curve; // start and end pitch, seconds, sweep curvature
    int wave;                  // 0 square, 1 saw, 2 sine with FM, 3 pulse with vibrato
    double res;
};

// Row k becomes the file numbered k + 3 with seed 30 + k, so the third row is 5.wav, a sine with
// FM. Reordering the rows changes which file gets which sound.
constexpr Laser kLasers[] = {{1900, 240, 0.22, 2.5, 0, 2}, {1300, 330, 0.26, 1.5, 1, 4},
                             {2600, 500, 0.18, 3.0, 2, 1}, {900, 180, 0.3, 1.2, 3, 3},
                             {3200, 900, 0.14, 2.0, 2, 1}, {1600, 200, 0.28, 2.2, 1, 6}};

Buffer laser(const Laser& L, uint32_t seed) {
    Buffer b = mono(L.len + 0.05);
    Rng rng(seed);
    Svf f;
    double phase = 0, fm = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate, x = std::min(1.0, t / L.len);
        double hz = L.f1 + (L.f0 - L.f1) * std::exp(-L.curve * 3 * x);
        if (L.wave == 3) hz *= 1 + 0.04 * std::sin(2 * kPi * 38 * t);
        double dt = hz / kRate;
        phase += dt;
        fm += hz * 1.5 / kRate;
        double s = L.wave == 0   ? oscSquare(phase, dt)
                   : L.wave == 1 ? oscSaw(phase, dt)
                   : L.wave == 2 ? oscSine(phase + 0.8 * std::exp(-x * 3) * oscSine(fm))
                                 : oscSquare(phase, dt, 0.25);
        double env = adsr(t, L.len * 0.55, 0.004, L.len * 0.3, 0.5, L.len * 0.45);
        double v = f.run(s + 0.05 * rng.signedUnit(), hz * 2.5 + 600, L.res);
        b.l[i] = float(env * v);
    }
    normalise(b, 0.28); // a volley starts several at once
    return b;
}

// Notes as (midi note, start, length) played by a bright plucked tone with a little echo.
Buffer jingle(const std::vector<std::array<double, 3>>& notes, double total, double bright, uint32_t seed) {
    Buffer b = mono(total);
    Rng rng(seed);
    for (auto& n : notes) {
        double hz = midiHz(n[0]);
        size_t s0 = size_t(n[1] * kRate), len = size_t((n[2] + 0.3) * kRate);
        double phase = 0;
        for (size_t i = 0; i < len && s0 + i < b.size(); ++i) {
            double t = double(i) / kRate, dt = hz / kRate;
            phase += dt;
            double env = adsr(t, n[2], 0.005, 0.12, 0.55, 0.25);
            double v =
                0.55 * oscSquare(phase, dt, 0.3) * bright + 0.6 * oscSine(phase) + 0.25 * oscSine(2 * phase);
            b.l[s0 + i] += float(env * v * 0.5);
        }
    }
    // echo
    size_t d = size_t(0.16 * kRate);
    for (size_t i = d; i < b.size(); ++i)
        b.l[i] += b.l[i - d] * 0.32f;
    normalise(b, 0.6);
    fadeEdges(b, 0.0, 0.05);
    return b;
}

Buffer blip(double hz, double len, double endHz, double width) {
    Buffer b = mono(len);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate, x = t / len;
        double f = hz + (endHz - hz) * x, dt = f / kRate;
        phase += dt;
        double env = std::min(1.0, t * 800) * std::pow(1 - x, 2);
        b.l[i] = float(env * (0.6 * oscSquare(phase, dt, width) + 0.4 * oscSine(phase)));
    }
    normalise(b, 0.5);
    return b;
}

} // namespace

// Writes every effect under sound/ with a numbered name. Generators with noise take fixed seeds.
void makeSounds(Assets& a) {
    auto wav = [&](const std::string& name, const Buffer& b) { a.out.write("sound/" + name, encodeWav(b)); };
    wav("1.wav", engineHum());
    wav("2.wav", explosion());
    for (int k = 0; k < 6; ++k)
        wav(std::to_string(k + 3) + ".wav", laser(kLasers[k], uint32_t(30 + k)));
    wav("9.wav",
        jingle({{72, 0, 0.09}, {76, 0.09, 0.09}, {79, 0.18, 0.09}, {84, 0.27, 0.35}, {88, 0.27, 0.35}}, 1.1,
               1.0, 9));
    // The last note starts at 0.06 and runs 0.18 + 0.3 s, ending at 0.54, just inside the 0.55 s
    // total.
    wav("10.wav", jingle({{84, 0, 0.06}, {91, 0.06, 0.18}}, 0.55, 0.6, 10));
    wav("11.wav", jingle({{67, 0, 0.14},
                          {72, 0.14, 0.14},
                          {76, 0.28, 0.14},
                          {79, 0.42, 0.3},
                          {76, 0.72, 0.14},
                          {79, 0.86, 0.9},
                          {84, 0.86, 0.9},
                          {88, 0.86, 0.9}},
                         2.3, 0.8, 11));
    // Four notes step down by semitones, then three sound together from 1.3 s as a low minor
    // chord.
    wav("12.wav", jingle({{69, 0, 0.3},
                          {68, 0.3, 0.3},
                          {67, 0.6, 0.3},
                          {66, 0.9, 0.35},
                          {57, 1.3, 1.2},
                          {62, 1.3, 1.2},
                          {65, 1.3, 1.2}},
                         3.2, 0.5, 12));
    // The capital extension is part of the name: where file names are case-sensitive, 13.wav would
    // be a different file.
    wav("13.WAV", blip(1400, 0.05, 1800, 0.5));
    wav("14.wav", jingle({{79, 0, 0.05}, {86, 0.05, 0.1}}, 0.35, 0.8, 14));
}

} // namespace ag
