// Particle systems simulated in the core: each system owns its live particles and its look (texture,
// colour and size over life, additive or blended); emitters feed particles into one system.
#pragma once

#include <cstdint>
#include <vector>

#include "base/math3d.h"
#include "devices/device.h"

namespace eng {

// A small, fast generator so that a headless run with the same inputs makes the same particles.
class Random {
public:
    explicit Random(uint64_t seed = 0x9e3779b97f4a7c15ull) : state_(seed ? seed : 1) {}
    float uniform() { // 0 .. 1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return float(state_ >> 40) / float(1ull << 24);
    }
    float between(float a, float b) { return a + (b - a) * uniform(); }

private:
    uint64_t state_;
};

struct ParticleSystem {
    uint32_t texture = 0;
    size_t maxParticles = 0;
    Vec3 gravity;
    float airResistance = 0; // velocity damping per second; negative speeds particles up
    float lifetime = 1;
    Vec3 colorStart{1, 1, 1}, colorEnd{1, 1, 1};
    bool additive = false;
    bool visible = false;

    struct Live {
        Vec3 position, velocity;
        float age = 0;
        float sizeStart[2], sizeEnd[2];
    };
    std::vector<Live> live;
};

struct ParticleEmitter {
    int32_t system = 0;
    Vec3 location;
    Vec3 directionFrom, directionTo;
    float speedFrom = 0, speedTo = 0;
    float sizeStart[2] = {1, 1}, sizeEnd[2] = {1, 1};
    float carry = 0; // the fraction of a particle owed from earlier emits
};

// Ages, moves and retires the particles of one system over dt seconds.
void simulateParticles(ParticleSystem& system, float dt);
// Emits rate x dt x amount particles (the fraction carried to the next call) up to the system's limit.
void emitParticles(ParticleSystem& system, ParticleEmitter& emitter, float rate, float dt, float amount,
                   Random& random);
// The system's particles as the device draws them.
void collectParticles(const ParticleSystem& system, ParticleBatch& batch);

} // namespace eng
