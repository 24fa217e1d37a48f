// Shared helpers of the asset generator: deterministic random numbers, file output, small maths.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ag {

using Bytes = std::vector<uint8_t>;

constexpr double kPi = 3.14159265358979323846;

// Every asset draws from its own seeded generator so that adding one asset never changes another.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) { next(); }
    uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uniform(); }
    int below(int n) { return int(next() % uint64_t(n)); }
    double signedUnit() { return uniform() * 2.0 - 1.0; }

private:
    uint64_t state_;
};

// Output tree: every file goes below the game folder; folders are made as needed.
class Output {
public:
    explicit Output(std::string root) : root_(std::move(root)) {}
    const std::string& root() const { return root_; }
    void write(const std::string& relPath, const Bytes& bytes);
    void write(const std::string& relPath, const std::string& text);
    size_t totalBytes() const { return total_; }
    size_t fileCount() const { return count_; }

private:
    std::string root_;
    size_t total_ = 0;
    size_t count_ = 0;
};

inline double clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
inline double smoothstep(double a, double b, double x) {
    double t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Periodic value noise on a lattice: tiles seamlessly with the given period (in lattice cells).
double periodicNoise(double x, double y, int periodX, int periodY, uint32_t seed);
double fbm(double x, double y, int periodX, int periodY, uint32_t seed, int octaves);

} // namespace ag
