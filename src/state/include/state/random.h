// The program's one random generator. Every draw of the game comes from here, so the same seed and
// the same input give the same game, frame by frame.
#pragma once

#include <cstdint>

void SeedRandom(uint32_t seed);
// Where the generator stands (its seed and how far it has drawn since), for the game's state hash.
uint64_t RandomStateHash();
// A uniform integer 0 .. n-1 (0 when n is not positive).
int32_t Random(int32_t n);
// +1 or -1, as 1 - 2 * Random(2).
int32_t RandomSign();
