/*
 * Draws whole numbers from one shared generator; its fixed first seed makes runs repeat until
 * SeedRandom sets another.
 */
#include "state/random.h"

#include <random>

namespace {
std::mt19937& engine() {
    static std::mt19937 generator(20261215u);
    return generator;
}
} // namespace

void SeedRandom(uint32_t seed) {
    engine().seed(seed);
}

int32_t Random(int32_t n) {
    if (n <= 0) return 0;
    std::uniform_int_distribution<int32_t> pick(0, n - 1);
    return pick(engine());
}

int32_t RandomSign() {
    return 1 - 2 * Random(2);
}
