/*
 * Makes particle effects, polls body contacts and hands the game objects the selected ship, the
 * frame time and the score through the shared state G. An effect from MakeEffect is later fed by
 * EmitAt or Emit, and a pair from WatchPair is what Touching asks about.
 */
#include "game/entity_kit.h"

#include <limits>

#include "game/game.h"
#include "state/shared_state.h"

namespace {

constexpr const char* kSparkTexture = "data\\particle_clot.dds";
constexpr int kMaxParticles = 100;
constexpr int kAdditive = 1;
// Every emitter of the game emits at this rate for one period per frame.
constexpr float kEmitRate = 100;
constexpr float kEmitPeriod = 1;

} // namespace

Effect MakeEffect(const EffectSettings& s) {
    Effect fx;
    fx.System = iParticleCreate(kSparkTexture, kMaxParticles);
    iParticleRenderModeSet(fx.System, kAdditive);
    iParticleGravitySet(fx.System, &s.Gravity);
    iParticleAirResistanceSet(fx.System, s.AirResistance);
    iParticleColorSet(fx.System, &s.StartColour, &s.EndColour);
    iParticleLifeTimeSet(fx.System, s.LifeTime);
    fx.Emitter = iParticleEmitterCreate(fx.System);
    const iVector start{0, -3, 0};
    iParticleEmitterLocationSet(fx.Emitter, &start);
    iParticleEmitterDirectionSet(fx.Emitter, &s.DirectionFrom, &s.DirectionTo);
    iParticleEmitterSpeedSet(fx.Emitter, s.SpeedFrom, s.SpeedTo);
    iParticleEmitterScaleSet(fx.Emitter, &s.ScaleStart, &s.ScaleEnd);
    iParticleShow(fx.System);
    return fx;
}

// The emitter moves before it emits, so new particles start at the given position, not the
// previous one.
void EmitAt(const Effect& effect, const iVector& position) {
    iParticleEmitterLocationSet(effect.Emitter, &position);
    Emit(effect);
}

void Emit(const Effect& effect) {
    iParticleEmitterEmit(effect.Emitter, kEmitRate, kEmitPeriod);
}

iHandle WatchPair(iHandle bodyA, iHandle bodyB) {
    const iHandle pair = iBodyBodyCreate(bodyA, bodyB);
    iBodyBodyCollisionResponseEnable(pair, 0);
    iBodyBodyFeedbackEnable(pair, -1, -1, -1);
    return pair;
}

bool Touching(iHandle pair) {
    return iBodyBodyFeedback(pair, -1, -1, 0, 0, 0, 0, 0, 0) != 0;
}

int SelectedShip() {
    return G.SelectedShip >= 1 && G.SelectedShip <= 4 ? G.SelectedShip : 1;
}

// G.Game is dereferenced unchecked, so it must be set before this or AddScore is called.
TGame& Game() {
    return *G.Game;
}

Ext FrameSeconds() {
    return G.FrameScale * kFrameUnitSeconds;
}

Ext FrameScale() {
    return G.FrameScale;
}

void AddScore(int32_t points) {
    TGame& game = Game();
    // Adding in 64 bits cannot wrap: 2147483600 + 100 gives 2147483700, above the limit
    // 2147483647, so the score stays as it was.
    const int64_t sum = int64_t{game.GetScore()} + points;
    // A negative sum still fits the cast, and SetScore ignores it.
    if (sum <= std::numeric_limits<int32_t>::max()) game.SetScore(static_cast<int32_t>(sum));
}
