/*
 * Moves, creates and samples particles, all through the live list of one system. Emitting appends
 * particles of age 0, simulating ages them and removes those past their lifetime, and collecting
 * turns age into size and colour without changing the system.
 */
#include "scene/particles.h"

#include <algorithm>
#include <cmath>

namespace eng {

void simulateParticles(ParticleSystem& system, float dt) {
    if (dt <= 0) return;
    // The exponential makes damping independent of the step: with resistance 1, two steps of 0.5 s
    // slow a particle by exp(-1), as one step of 1 s does.
    const float damping = std::exp(-system.airResistance * dt);
    const Vec3 pull = system.gravity * dt;
    auto& live = system.live;
    // The index advances only past a survivor, because a removal puts the last particle, not yet
    // aged, into the same slot.
    for (size_t i = 0; i < live.size();) {
        auto& p = live[i];
        p.age += dt;
        if (p.age >= system.lifetime) {
            p = live.back(); // order does not matter to how a cloud of particles looks
            live.pop_back();
            continue;
        }
        p.velocity = (p.velocity + pull) * damping;
        p.position = p.position + p.velocity * dt;
        ++i;
    }
}

void emitParticles(ParticleSystem& system, ParticleEmitter& emitter, float rate, float dt, float amount,
                   Random& random) {
    const float owed = rate * dt * amount + emitter.carry;
    // Written as a negation so that NaN also ends here and cannot stay in the carry.
    if (!(owed > 0)) {
        emitter.carry = 0;
        return;
    }
    // At rate 50, dt 0.05, amount 1 and carry 0.25, 2.75 are owed: 2 are made and 0.75 is carried.
    const float whole = std::floor(owed);
    emitter.carry = owed - whole;
    // The test keeps the unsigned subtraction from wrapping when the list is already over the
    // limit.
    const size_t room =
        system.maxParticles > system.live.size() ? system.maxParticles - system.live.size() : 0;
    // Whole particles that find no room are dropped, not owed to the next call.
    const size_t count = size_t(std::min(whole, float(room)));
    for (size_t n = 0; n < count; ++n) {
        const Vec3 direction{random.between(emitter.directionFrom.x, emitter.directionTo.x),
                             random.between(emitter.directionFrom.y, emitter.directionTo.y),
                             random.between(emitter.directionFrom.z, emitter.directionTo.z)};
        const float speed = random.between(emitter.speedFrom, emitter.speedTo);
        ParticleSystem::Live p{emitter.location, normalized(direction) * speed, 0, {}, {}};
        for (int k = 0; k < 2; ++k) {
            p.sizeStart[k] = emitter.sizeStart[k];
            p.sizeEnd[k] = emitter.sizeEnd[k];
        }
        system.live.push_back(p);
    }
}

void collectParticles(const ParticleSystem& system, ParticleBatch& batch) {
    batch.texture = system.texture;
    batch.additive = system.additive;
    batch.particles.clear();
    batch.particles.reserve(system.live.size());
    // With no lifetime the start look is used throughout.
    const float inverseLife = system.lifetime > 0 ? 1.0f / system.lifetime : 0.0f;
    for (const auto& p : system.live) {
        const float t = std::min(p.age * inverseLife, 1.0f);
        const Vec3 c = system.colorStart + (system.colorEnd - system.colorStart) * t;
        batch.particles.push_back({{p.position.x, p.position.y, p.position.z},
                                   {p.sizeStart[0] + (p.sizeEnd[0] - p.sizeStart[0]) * t,
                                    p.sizeStart[1] + (p.sizeEnd[1] - p.sizeStart[1]) * t},
                                   {c.x, c.y, c.z, 1}});
    }
}

} // namespace eng
