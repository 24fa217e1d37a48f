// Small types every game object shares: 1-based fixed arrays, particle effects, the angle rule.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/engine.h"

// Timers, banner values and steering angles are kept in extended precision, as the frame clock is.
using Ext = long double;

// Degrees enter sines and cosines divided by this (a little off 180 / pi; the steering feel depends on it).
inline constexpr Ext kDegreesPerRadian = 57.23L;

// A fixed array indexed from 1 to N, as the game counts kinds, instances, parts and pieces.
template <class T, int N> struct Slots {
    T items[N]{};
    T& operator[](int i) { return items[i - 1]; }
    const T& operator[](int i) const { return items[i - 1]; }
    static constexpr int size() { return N; }
    T* begin() { return items; }
    T* end() { return items + N; }
    const T* begin() const { return items; }
    const T* end() const { return items + N; }
};

// A particle system with its one emitter.
struct Effect {
    iHandle System = 0;
    iHandle Emitter = 0;
};

// One piece of a wreck's fire debris: its effect and where its emitter stands.
struct DebrisPiece {
    Effect Fx;
    iVector Pos{0, 0, 0};
};
