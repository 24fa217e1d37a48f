/*
 * Writes generated files below a root folder and supplies repeatable value noise. The noise hashes
 * lattice points into fixed values, blends the four around a position, and sums octaves of that.
 * It keeps no state, so equal arguments give equal results.
 */
#include "common.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace ag {

void Output::write(const std::string& relPath, const Bytes& bytes) {
    std::filesystem::path p = std::filesystem::path(root_) / relPath;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open ends up here too, and the totals below count successful writes only.
    if (!f) throw std::runtime_error("cannot write " + p.string());
    total_ += bytes.size();
    ++count_;
}

void Output::write(const std::string& relPath, const std::string& text) {
    write(relPath, Bytes(text.begin(), text.end()));
}

static double lattice(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits, giving 0 to 1 with both ends included.
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

double periodicNoise(double x, double y, int periodX, int periodY, uint32_t seed) {
    double fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // The % operator keeps the sign, so -1 with period 4 goes through 3 to 3. A period of 0 or
    // less turns wrapping off.
    auto wrap = [](int v, int p) { return p > 0 ? ((v % p) + p) % p : v; };
    int x0 = wrap(ix, periodX), x1 = wrap(ix + 1, periodX);
    int y0 = wrap(iy, periodY), y1 = wrap(iy + 1, periodY);
    double a = lattice(x0, y0, seed), b = lattice(x1, y0, seed);
    double c = lattice(x0, y1, seed), d = lattice(x1, y1, seed);
    return lerp(lerp(a, b, tx), lerp(c, d, tx), ty);
}

double fbm(double x, double y, int periodX, int periodY, uint32_t seed, int octaves) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * periodicNoise(x, y, periodX, periodY, seed + uint32_t(o) * 1013u);
        norm += amp;
        x *= 2;
        y *= 2;
        // Periods double along with the coordinates, so each octave still tiles over the original
        // period.
        periodX *= 2;
        periodY *= 2;
        amp *= 0.5;
    }
    return sum / norm;
}

} // namespace ag
