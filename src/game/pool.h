// The game's fixed object pools: every object of a kind is made once and parked when not in play.
// Kinds and instances count from 1; taking a free instance scans them in order and gives nothing
// when all are in play (the spawn then simply does not happen).
#pragma once

#include <array>

template <class T, int Kinds, int PerKind> class Pool {
public:
    static constexpr int kKinds = Kinds;
    static constexpr int kPerKind = PerKind;

    T& At(int kind, int instance) { return objects_[index(kind, instance)]; }
    const T& At(int kind, int instance) const { return objects_[index(kind, instance)]; }

    // The first parked instance of the kind, or null when every one is active.
    T* TakeFree(int kind) {
        for (int i = 1; i <= PerKind; ++i) {
            T& object = At(kind, i);
            if (!object.Active) return &object;
        }
        return nullptr;
    }

    int ActiveCount() const {
        int n = 0;
        for (const T& object : objects_)
            n += object.Active ? 1 : 0;
        return n;
    }

    // Kind by kind, instance by instance: the order in which the game updates and tests them.
    auto begin() { return objects_.begin(); }
    auto end() { return objects_.end(); }
    auto begin() const { return objects_.begin(); }
    auto end() const { return objects_.end(); }

private:
    static constexpr int index(int kind, int instance) { return (kind - 1) * PerKind + (instance - 1); }
    std::array<T, Kinds * PerKind> objects_{};
};
