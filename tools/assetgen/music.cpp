// The four music tracks: a small sequencer with pads, bass, arpeggios, bells, lead and drums, mixed in
// stereo with an echo and a room. Every track is a whole number of bars; the echo and room tails that
// run past the end are folded back onto the start, so a track loops without a click.
#include "assets.h"
#include "synth.h"

namespace ag {

namespace {

// start and len are in seconds, with start counted from the beginning of the track.
struct Note {
    double start, len, midi, vel;
};

enum class Inst { Pad, Bass, Arp, Bell, Lead, Kick, Snare, Hat, Tom };

// pan runs from -1 (left) to 1 (right); values outside that would put a negative number under the
// square root in render. send and echo are the shares fed to the room and the echo, on top of the
// dry sound.
struct Track {
    Inst inst;
    std::vector<Note> notes;
    double pan = 0, send = 0, echo = 0, gain = 1;
};

struct Song {
    std::string file;
    double bpm;
    int bars;
    int root;                 // midi note of the key's tonic
    std::vector<int> scale;   // semitone steps of the mode
    std::vector<int> chords;  // scale degree of each bar's chord, cycled
    std::vector<int> chordsB; // the B section's chords
    int style;                // 0 menu, 1 canyon, 2 ice, 3 lava
    uint32_t seed;
};

// A bar is always four of these: at 120 bpm a beat lasts 0.5 s and a bar 2 s.
double beatSec(const Song& s) {
    return 60.0 / s.bpm;
}

// Scale degree d (may be negative or above 7) of the song's mode, as a midi note.
int degree(const Song& s, int d) {
    int n = int(s.scale.size());
    // Rounds down for negative degrees too, where plain division would round toward zero. In a
    // seven-step mode d = -1 gives octave -1 and index 6, so with root 57 and a top step of 10 the
    // note is 57 - 12 + 10 = 55.
    int oct = (d >= 0 ? d / n : -((-d + n - 1) / n));
    int idx = d - oct * n;
    return s.root + 12 * oct + s.scale[size_t(idx)];
}

int chordOf(const Song& s, int bar) {
    // Bars 8 to 15 of every 24 use the B chords. The chord is picked by the absolute bar number,
    // so a section doesn't restart the cycle unless its length divides 8.
    bool sectionB = !s.chordsB.empty() && (bar / 8) % 3 == 1;
    const auto& c = sectionB ? s.chordsB : s.chords;
    return c[size_t(bar) % c.size()];
}

// ---- voices: each renders one note into a mono scratch buffer at the note's start
double voice(Inst inst, double t, double len, double hz, double vel, Rng& rng, Svf& f) {
    // Called once per sample with t in seconds since the note began. The filter f carries state
    // from sample to sample, so it must belong to one note and t must move forward steadily.
    switch (inst) {
    case Inst::Pad: {
        double env = adsr(t, len, 0.35, 0.4, 0.8, 0.8);
        double v = 0;
        // Three slightly detuned saws beat against each other for width; the det * 13 offset keeps
        // them from starting in step.
        for (double det : {-0.007, 0.0, 0.006}) {
            double fh = hz * (1 + det);
            v += oscSaw(fh * t + det * 13, fh / kRate);
        }
        return env * vel * f.run(v / 3, 900 + 500 * std::sin(t * 0.7), 0.8);
    }
    case Inst::Bass: {
        double env = adsr(t, len, 0.004, 0.15, 0.7, 0.06);
        double s = 0.7 * oscSaw(hz * t, hz / kRate) + 0.5 * oscSquare(hz * 0.5 * t, hz * 0.5 / kRate);
        // Falls from 1580 at the start toward 180, which gives the note a bright pluck that
        // darkens quickly.
        double cut = 180 + 1400 * std::exp(-t * 14);
        return env * vel * f.run(s, cut, 2.2);
    }
    case Inst::Arp: {
        double env = adsr(t, len, 0.002, 0.12, 0.15, 0.08);
        return env * vel * f.run(oscSquare(hz * t, hz / kRate, 0.35), 900 + 2500 * std::exp(-t * 18), 1.4);
    }
    case Inst::Bell: {
        // The factor t * 500 ramps the level up over 2 ms to avoid a click. The sound stops 1.2 s
        // after the note's length, within the 1.3 s that tailOf allows.
        double env = std::exp(-t * 2.8) * std::min(1.0, t * 500) * (t < len + 1.2 ? 1 : 0);
        // The modulation dies away faster than the level, so a metallic strike fades into a plain
        // sine.
        double mod = std::sin(2 * kPi * hz * 3.5 * t) * 2.2 * std::exp(-t * 5);
        return env * vel * std::sin(2 * kPi * hz * t + mod);
    }
    case Inst::Lead: {
        double env = adsr(t, len, 0.012, 0.2, 0.75, 0.12);
        // Vibrato is faded in after the attack, so short notes stay steady.
        double vib = 1 + 0.006 * std::sin(2 * kPi * 5.5 * t) * smoothstep(0.12, 0.35, t);
        double fh = hz * vib;
        double s = 0.5 * oscSquare(fh * t, fh / kRate, 0.4) + 0.5 * oscSaw(fh * 1.004 * t, fh / kRate);
        return env * vel * f.run(s, 2600, 1.1);
    }
    case Inst::Kick: {
        double env = std::exp(-t * 9);
        // The phase is the integral of a pitch that drops from 150 to 45 Hz. Multiplying the
        // falling pitch by t directly would give a different sweep.
        double ph = 45 * t + (150 - 45) / 30.0 * (1 - std::exp(-t * 30));
        return vel * (env * std::sin(2 * kPi * ph) + 0.3 * std::exp(-t * 300) * rng.signedUnit());
    }
    case Inst::Snare: {
        double n = f.run(rng.signedUnit(), 5000, 0.7);
        // The high output is read only after run() has processed this sample.
        double hp = f.high;
        return vel * (std::exp(-t * 18) * (0.6 * hp + 0.2 * n) +
                      0.4 * std::exp(-t * 25) * std::sin(2 * kPi * 185 * t));
    }
    case Inst::Hat: {
        // Run just to update the filter; the hat uses its high output and ignores the returned
        // value.
        f.run(rng.signedUnit(), 7000, 0.8);
        return vel * std::exp(-t * 55) * f.high;
    }
    case Inst::Tom: {
        // The same integral form as the kick: the pitch starts 20 Hz above hz and settles onto it.
        double ph = hz * t + 20 * (1 - std::exp(-t * 20)) / 20;
        return vel * std::exp(-t * 7) * std::sin(2 * kPi * ph);
    }
    }
    return 0;
}

// Seconds to keep rendering after a note's length. Too small a value would cut the voice off while
// it still sounds, so a longer release in voice needs a longer tail here.
double tailOf(Inst inst) {
    switch (inst) {
    case Inst::Pad:
        return 0.9;
    case Inst::Bell:
        return 1.3;
    case Inst::Kick:
    case Inst::Tom:
        return 0.5;
    case Inst::Snare:
        return 0.3;
    case Inst::Hat:
        return 0.12;
    default:
        return 0.15;
    }
}

// ---- parts
void addDrums(const Song& s, int fromBar, int toBar, std::vector<Track>& out) {
    Track kick{Inst::Kick, {}, 0, 0.05, 0, 1.0}, snare{Inst::Snare, {}, 0.05, 0.2, 0, 0.7},
        hat{Inst::Hat, {}, -0.3, 0.05, 0, 0.35}, tom{Inst::Tom, {}, 0.25, 0.2, 0, 0.6};
    double b = beatSec(s);
    for (int bar = fromBar; bar < toBar; ++bar) {
        double t0 = bar * 4 * b;
        // The last bar of each group of eight; outside the menu style its final four steps add
        // toms.
        bool fill = bar % 8 == 7;
        for (int step = 0; step < 16; ++step) {
            // Sixteen steps to the bar, so each is a quarter of a beat: 0.125 s at 120 bpm.
            double t = t0 + step * b / 4;
            switch (s.style) {
            case 0: // menu: gentle
                if (step == 0 || step == 10) kick.notes.push_back({t, 0.3, 0, 0.7});
                if (step == 8) snare.notes.push_back({t, 0.2, 0, 0.45});
                if (step % 4 == 2) hat.notes.push_back({t, 0.05, 0, 0.5});
                break;
            case 1: // canyon: four on the floor
                if (step % 4 == 0) kick.notes.push_back({t, 0.3, 0, 1});
                if (step == 4 || step == 12) snare.notes.push_back({t, 0.2, 0, 0.9});
                hat.notes.push_back({t, 0.05, 0, step % 2 ? 0.5 : 0.8});
                break;
            case 2: // ice: half time
                if (step == 0 || step == 6) kick.notes.push_back({t, 0.3, 0, 0.9});
                if (step == 8) snare.notes.push_back({t, 0.2, 0, 0.8});
                if (step % 2 == 0) hat.notes.push_back({t, 0.05, 0, step % 4 ? 0.4 : 0.7});
                break;
            default: // lava: driving with double kicks
                if (step % 4 == 0 || step == 7 || step == 14) kick.notes.push_back({t, 0.3, 0, 1});
                if (step == 4 || step == 12) snare.notes.push_back({t, 0.2, 0, 1});
                if (step % 2 == 0) hat.notes.push_back({t, 0.05, 0, 0.6});
                break;
            }
            if (fill && step >= 12 && s.style != 0) tom.notes.push_back({t, 0.2, double(step - 12), 0.8});
        }
    }
    for (auto& n : tom.notes)
        n.midi = 0; // toms carry their pitch in the voice call below
    out.push_back(kick);
    out.push_back(snare);
    out.push_back(hat);
    out.push_back(tom);
}

// A two-bar phrase of (sixteenth, length in sixteenths, step from the chord root), reused over chords.
std::vector<std::array<int, 3>> makeMotif(Rng& rng, int density) {
    std::vector<std::array<int, 3>> m;
    // pos counts sixteenths up to 32, the length of two bars.
    int pos = 0, step = 2 * rng.below(3);
    while (pos < 30) {
        int len = density == 0 ? 4 + 4 * rng.below(2) : (rng.below(3) == 0 ? 4 : 2 + 2 * rng.below(2));
        if (rng.below(6) == 0 && pos > 0) {
            pos += 2; // a rest
            continue;
        }
        // Trims the last note to the phrase: at pos 28 a length of 8 becomes 4.
        m.push_back({pos, std::min(len, 32 - pos), step});
        int move = rng.below(5) - 2;
        // A move of 0 is replaced by 2 so the melody keeps going; only the clamp at -2 or 7 can
        // hold it on one step.
        step = std::clamp(step + (move == 0 ? 2 : move), -2, 7);
        pos += len;
    }
    return m;
}

std::vector<Track> arrange(const Song& s) {
    // Seeded from the song, so the arrangement is repeatable. Adding or reordering draws changes
    // the melodies that follow.
    Rng rng(s.seed);
    double b = beatSec(s), bar = 4 * b;
    std::vector<Track> tr;
    Track pad{Inst::Pad, {}, 0, 0.5, 0, s.style == 0 ? 0.55 : 0.35};
    Track bass{Inst::Bass, {}, 0, 0.05, 0, s.style == 3 ? 0.75 : 0.6};
    Track arp{Inst::Arp, {}, 0.35, 0.25, 0.3, 0.3};
    Track bell{Inst::Bell, {}, -0.35, 0.5, 0.35, 0.35};
    Track lead{Inst::Lead, {}, -0.1, 0.3, 0.35, s.style == 0 ? 0.3 : 0.38};
    auto motifA = makeMotif(rng, s.style == 0 ? 0 : 1), motifB = makeMotif(rng, s.style == 0 ? 0 : 1);
    for (int i = 0; i < s.bars; ++i) {
        double t0 = i * bar;
        int c = chordOf(s, i);
        // Stacks every other degree of the mode. With root 57 in minor, chord 0 gives 57, 60, 64
        // and chord 5 gives 65, 69, 72.
        int triad[3] = {degree(s, c), degree(s, c + 2), degree(s, c + 4)};
        for (int k = 0; k < 3; ++k)
            pad.notes.push_back({t0, bar * 0.98, double(triad[k]), 0.6});
        // bass
        int root = degree(s, c) - 24;
        // With root 57 and chord 0 the bass starts at 33 and is lifted to 45.
        while (root < 36)
            root += 12; // keep the bass above 65 Hz, where small speakers still sound
        if (s.style == 0 || s.style == 2) {
            bass.notes.push_back({t0, bar * 0.48, double(root), 0.9});
            // In odd bars the second half moves up seven semitones, a fifth, for some motion.
            bass.notes.push_back({t0 + bar / 2, bar * 0.45, double(root + (i % 2 ? 7 : 0)), 0.8});
        } else {
            int per = s.style == 3 ? 16 : 8;
            for (int k = 0; k < per; ++k) {
                // Style 1 alternates with the octave above; style 3 leans a semitone up on the
                // seventh of every eight notes.
                int n = root + ((s.style == 1 && k % 2) ? 12 : 0) + ((s.style == 3 && k % 8 == 6) ? 1 : 0);
                bass.notes.push_back(
                    {t0 + k * bar / per, bar / per * 0.8, double(n), k % 4 == 0 ? 1.0 : 0.75});
            }
        }
        // arpeggio or bells
        bool arpOn = s.style == 2 || (s.style == 0 && i >= 2) || (s.style != 0 && i >= 4);
        if (arpOn) {
            int per = s.style == 0 ? 8 : 16;
            for (int k = 0; k < per; ++k) {
                // 0 to 2 are chord notes an octave up, and 3 is the root two octaves up: the triad
                // 57, 60, 64 plays as 69, 72, 76, 81, 76, 72, 69, 76.
                const int pattern[] = {0, 1, 2, 3, 2, 1, 0, 2};
                int idx = pattern[k % 8];
                int n = idx < 3 ? triad[idx] + 12 : triad[0] + 24;
                Track& t = s.style == 2 ? bell : arp;
                // Bells play only every second step of the pattern, leaving room for their long
                // decay.
                if (s.style == 2 && k % 2) continue;
                t.notes.push_back({t0 + k * bar / per, bar / per * 0.9, double(n), k % 4 == 0 ? 0.9 : 0.6});
            }
        }
        // lead: the motif over the chord, section by section
        bool leadOn = s.style == 0 ? (i >= 4 && i % 8 < 6) : (i >= 4 && (i % 8) < 7);
        // Phrases last two bars, so they start on even bars only; the second bar keeps the pitches
        // built on the first bar's chord.
        if (leadOn && i % 2 == 0) {
            const auto& m = ((i / 8) % 2) ? motifB : motifA;
            for (auto& n : m) {
                double st = t0 + n[0] * b / 4, len = n[1] * b / 4;
                int pitch = degree(s, c + n[2]) + 12;
                lead.notes.push_back({st, len * 0.92, double(pitch), 0.8});
            }
        }
    }
    tr.push_back(pad);
    tr.push_back(bass);
    tr.push_back(arp);
    tr.push_back(bell);
    tr.push_back(lead);
    // Drums come in at bar 4 for the menu, bar 2 for ice and bar 1 for the other two.
    addDrums(s, s.style == 0 ? 4 : (s.style == 2 ? 2 : 1), s.bars, tr);
    return tr;
}

Buffer render(const Song& s) {
    double b = beatSec(s);
    double length = s.bars * 4 * b;
    size_t n = size_t(std::llround(length * kRate));
    size_t tail = size_t(3.0 * kRate);
    Buffer dry(n + tail, true), wet(n + tail, true), echo(n + tail, true);
    std::vector<Track> tracks = arrange(s);
    Rng rng(s.seed + 99);
    for (const Track& t : tracks) {
        double gl = std::sqrt(0.5 * (1 - t.pan)), gr = std::sqrt(0.5 * (1 + t.pan));
        for (const Note& note : t.notes) {
            Svf f;
            double hz = t.inst == Inst::Tom ? 110 - note.midi * 12 : midiHz(note.midi);
            size_t s0 = size_t(note.start * kRate), len = size_t((note.len + tailOf(t.inst)) * kRate);
            for (size_t i = 0; i < len && s0 + i < dry.size(); ++i) {
                double v = voice(t.inst, double(i) / kRate, note.len, hz, note.vel, rng, f) * t.gain;
                size_t k = s0 + i;
                dry.l[k] += float(v * gl);
                dry.r[k] += float(v * gr);
                wet.l[k] += float(v * t.send * gl);
                wet.r[k] += float(v * t.send * gr);
                echo.l[k] += float(v * t.echo * gl);
                echo.r[k] += float(v * t.echo * gr);
            }
        }
    }
    // ping-pong echo of three sixteenths
    size_t d = size_t(b * 0.75 * kRate);
    for (size_t i = d; i < echo.size(); ++i) {
        echo.l[i] += echo.r[i - d] * 0.45f;
        echo.r[i] += echo.l[i - d] * 0.45f;
    }
    // a small room: parallel combs then two all-passes per side
    auto room = [&](std::vector<float>& in, double spread) {
        std::vector<float> out(in.size(), 0.f);
        const double combs[] = {0.0297, 0.0371, 0.0411, 0.0437};
        for (double c : combs) {
            size_t D = size_t((c + spread) * kRate);
            std::vector<float> buf(in.size(), 0.f);
            float lp = 0;
            for (size_t i = 0; i < in.size(); ++i) {
                float fb = i >= D ? buf[i - D] : 0.f;
                lp = lp + 0.4f * (fb - lp);
                buf[i] = in[i] + lp * 0.82f;
                out[i] += buf[i] * 0.25f;
            }
        }
        for (double ap : {0.005, 0.0017}) {
            size_t D = size_t(ap * kRate);
            std::vector<float> y(out.size(), 0.f);
            for (size_t i = 0; i < out.size(); ++i) {
                float xd = i >= D ? out[i - D] : 0.f, yd = i >= D ? y[i - D] : 0.f;
                y[i] = -0.7f * out[i] + xd + 0.7f * yd;
            }
            out.swap(y);
        }
        return out;
    };
    std::vector<float> rl = room(wet.l, 0), rr = room(wet.r, 0.0011);
    Buffer mix(n, true);
    for (size_t i = 0; i < dry.size(); ++i) {
        float l = dry.l[i] + echo.l[i] * 0.6f + rl[i] * 0.5f, r = dry.r[i] + echo.r[i] * 0.6f + rr[i] * 0.5f;
        size_t k = i % n; // the part past the end wraps onto the start
        mix.l[k] += l;
        mix.r[k] += r;
    }
    // gentle saturation keeps peaks round
    for (size_t i = 0; i < n; ++i) {
        mix.l[i] = float(std::tanh(mix.l[i] * 0.6));
        mix.r[i] = float(std::tanh(mix.r[i] * 0.6));
    }
    normalise(mix, 0.7); // room above it for the effects of play
    return mix;
}

} // namespace

void makeMusic(Assets& a) {
    const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10}, phrygian = {0, 1, 3, 5, 7, 8, 10};
    // Every bar count is even, so the last two-bar lead phrase ends with the loop. The length
    // follows from bars and tempo: 20 bars at 90 bpm last 20 * 4 * 60 / 90 = 53.3 s.
    const Song songs[] = {
        {"Rezivoze Zurizi1.wav", 90, 20, 57, minor, {0, 5, 2, 6, 0, 5, 6, 4}, {3, 0, 5, 6}, 0, 101},
        {"Rezivoze Zurizi2.wav", 128, 28, 50, minor, {0, 5, 6, 4}, {3, 0, 5, 4}, 1, 102},
        {"Rezivoze Zurizi3.wav", 120, 24, 52, minor, {0, 5, 2, 6}, {3, 5, 0, 6}, 2, 103},
        {"Rezivoze Zurizi4.wav", 140, 28, 48, phrygian, {0, 1, 0, 6}, {5, 6, 0, 1}, 3, 104},
    };
    // Songs share no state, each having its own seed, so editing one leaves the sound of the
    // others unchanged.
    for (const Song& s : songs)
        a.out.write("sound/" + s.file, encodeWav(render(s)));
}

} // namespace ag
