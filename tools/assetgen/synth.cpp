/*
 * Builds sound from pure oscillator and envelope functions plus a filter that keeps state between
 * calls, then packs the finished buffer as WAV bytes. The buffer helpers work in place. Where the
 * exact peak matters, normalise after fading, because a fade can lower the loudest sample.
 */
#include "synth.h"

#include <algorithm>

#include "formats/byte_io.h"

namespace ag {

Bytes encodeWav(const Buffer& b) {
    uint16_t ch = b.stereo() ? 2 : 1;
    // Two bytes per sample and channel: 100 stereo frames give 400, and the RIFF size field
    // becomes 436.
    uint32_t dataBytes = uint32_t(b.size() * ch * 2);
    eng::ByteWriter out;
    out.text("RIFF");
    out.u32(36 + dataBytes);
    out.text("WAVEfmt ");
    out.u32(16);
    out.u16(1); // PCM
    out.u16(ch);
    out.u32(kRate);
    out.u32(kRate * ch * 2);
    out.u16(uint16_t(ch * 2));
    out.u16(16);
    out.text("data");
    out.u32(dataBytes);
    // Clamping comes first because a float outside the int16 range can't be converted reliably; -1
    // maps to -32767.
    auto s16 = [](float v) { return int16_t(std::lround(std::clamp(double(v), -1.0, 1.0) * 32767)); };
    for (size_t i = 0; i < b.size(); ++i) {
        out.i16(s16(b.l[i]));
        if (ch == 2) out.i16(s16(b.r[i]));
    }
    return out.take();
}

void normalise(Buffer& b, double peak) {
    // The tiny floor keeps a silent buffer from dividing by zero. Both channels share one gain,
    // which preserves their balance.
    float m = 1e-9f;
    for (float v : b.l)
        m = std::max(m, std::abs(v));
    for (float v : b.r)
        m = std::max(m, std::abs(v));
    float k = float(peak / m);
    for (float& v : b.l)
        v *= k;
    for (float& v : b.r)
        v *= k;
}

void fadeEdges(Buffer& b, double inSec, double outSec) {
    size_t ni = size_t(inSec * kRate), no = size_t(outSec * kRate), n = b.size();
    for (size_t i = 0; i < n; ++i) {
        double g = 1;
        if (i < ni) g = double(i) / ni;
        // Where the fades overlap the smaller gain wins. The last sample gets 1/no, not zero; a
        // zero length never enters its branch, so nothing divides by zero.
        if (i + no > n) g = std::min(g, double(n - i) / no);
        b.l[i] *= float(g);
        if (b.stereo()) b.r[i] *= float(g);
    }
}

// polyBLEP softens the jumps of the saw and pulse
static double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double oscSaw(double phase, double dt) {
    double p = phase - std::floor(phase);
    return 2 * p - 1 - blep(p, dt);
}

double oscSquare(double phase, double dt, double width) {
    double p = phase - std::floor(phase);
    double v = p < width ? 1 : -1;
    v += blep(p, dt);
    double q = p - width;
    // Phase measured from the falling edge, wrapped so the correction also works across the
    // cycle's end.
    q -= std::floor(q);
    v -= blep(q, dt);
    return v;
}

double Svf::run(double in, double cutoff, double q) {
    // Two passes per sample halve the step, hence 2.0 * kRate. The cap at 4410 Hz holds f to about
    // 0.62.
    double f = 2 * std::sin(kPi * std::min(cutoff, kRate * 0.2) / (2.0 * kRate));
    double damp = 1.0 / std::max(0.5, q);
    for (int i = 0; i < 2; ++i) {
        low += f * band;
        high = in - low - damp * band;
        band += f * high;
    }
    return low;
}

double adsr(double t, double hold, double a, double d, double s, double r) {
    auto held = [&](double x) {
        if (x < a) return x / a;
        if (x < a + d) return 1 - (1 - s) * (x - a) / d;
        return s;
    };
    if (t < 0) return 0;
    if (t < hold) return held(t);
    double e = t - hold;
    // Release starts from the level reached, so a note let go halfway up its attack fades from 0.5
    // without a jump.
    return e < r ? held(hold) * (1 - e / r) : 0;
}

} // namespace ag
