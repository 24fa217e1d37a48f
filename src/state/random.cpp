#include "state/random.h"

#include <random>

namespace {
// The generator's position: its seed and the numbers drawn since (which fix its state between them).
struct Position {
    uint32_t seed = 20261215u;
    uint64_t draws = 0;
};
Position g_position;

// Counts what the distributions draw, so that the position is known without reading the state.
class CountingEngine {
public:
    using result_type = std::mt19937::result_type;
    static constexpr result_type min() { return std::mt19937::min(); }
    static constexpr result_type max() { return std::mt19937::max(); }
    result_type operator()() {
        ++g_position.draws;
        return generator_();
    }
    void seed(uint32_t s) { generator_.seed(s); }

private:
    std::mt19937 generator_{20261215u};
};

CountingEngine& engine() {
    static CountingEngine generator;
    return generator;
}
} // namespace

void SeedRandom(uint32_t seed) {
    engine().seed(seed);
    g_position = {seed, 0};
}

uint64_t RandomStateHash() {
    return (uint64_t{g_position.seed} << 40) ^ g_position.draws;
}

int32_t Random(int32_t n) {
    if (n <= 0) return 0;
    std::uniform_int_distribution<int32_t> pick(0, n - 1);
    return pick(engine());
}

int32_t RandomSign() {
    return 1 - 2 * Random(2);
}
