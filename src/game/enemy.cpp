#include "game/enemy.h"

#include <cmath>
#include <numbers>

#include "engine/engine_ext.h"
#include "game/entity_kit.h"
#include "game/game.h"
#include "game_kinds/kinds.h"
#include "state/random.h"
#include "state/shared_state.h"

namespace {

constexpr float kSpawnX = -500;
constexpr float kLeaveX = 400;       // patterns 1 and 4 leave play beyond the left-hand edge
constexpr float kExhaustFromZ = -75; // a falling wreck stops trailing fire this near the camera
constexpr float kWreckGoneZ = 100;
constexpr float kMass = 100;
constexpr iVector kParkedAfterFall{2000, 300, -200};

constexpr EffectSettings kExhaust{{-5000, 0, 0}, 10.5f, {0, 0, 1}, {0, 0, 1}, 0.15f,   {1, -0.1f, 0},
                                  {1, 0.1f, 0},  100,   200,       {20, 20},  {20, 20}};

EffectSettings debrisSettings(int piece, float lifeTime) {
    const bool odd = piece % 2 == 1;
    return {{0, 50, 0},   0.5f,     odd ? iVector{1, 1, 1} : iVector{1, 0.5f, 0},
            {1, 0, 0},    lifeTime, {1, -0.1f, 0},
            {1, 0.1f, 0}, 10,       20,
            {15, 15},     {60, 60}};
}

using game_kinds::Attitude;
using game_kinds::EnemyKind;
using game_kinds::EnemyShape;

// An unknown kind flies as the first.
const EnemyKind& kindOf(int kind) {
    return game_kinds::kEnemyKinds[kind >= 1 && kind <= game_kinds::kEnemyKindCount ? kind - 1 : 0];
}

Attitude flightAttitude(int kind) {
    return kindOf(kind).Flight;
}

// The fall turns the wreck about two axes (the discs only about one).
Attitude fallAttitude(int kind, Ext a1, Ext a2) {
    const EnemyKind& k = kindOf(kind);
    return {static_cast<float>(a1), k.Flight.B, k.Shape == EnemyShape::Disc ? 90 : static_cast<float>(a2)};
}

void orient(iHandle body, const Attitude& a) {
    iBodyEulerOrientationSet(body, a.A, a.B, a.C, "xyz", -1);
}

int currentDifficulty() {
    return G.Difficulty <= 2 ? G.Difficulty : 2;
}

} // namespace

// The three largest kinds are cruisers far wider than the first dart: with the dart's hull only their
// middle could be hit while their wings stand plainly on screen.
std::string EnemyCollisionModel(int kind) {
    const std::string own = ModelName(game_kinds::kEnemyModelPrefix, kind, "_.spg").Text;
    if (kindOf(kind).HullFallback && !iEngineGameFileExists(own.c_str()))
        return ModelName(game_kinds::kEnemyModelPrefix, 1, "_.spg").Text;
    return own;
}

Ext DrawEnemyFireTimer(int difficulty) {
    return Random(500) / static_cast<Ext>(difficulty + 1) / 100 + 1.5L;
}

bool TEnemy::HasExhaust() const {
    return kindOf(Kind).Exhaust;
}

void TEnemy::makeResources(float debrisLife) {
    ExplosionSound = iSoundCreate(game_kinds::kEnemyExplosionSound, 0);
    Body = iBodySGCreate(EnemyCollisionModel(Kind).c_str(), kMass);
    iBodyEnable(Body);
    MakeParts(Parts, ModelName(game_kinds::kEnemyModelPrefix, Kind, ".x"), Body);
    ShowParts(Parts);
    TGame& game = Game();
    for (int i = 1; i <= kHeroMissiles; ++i)
        HitPairs[i] = WatchPair(game.Hero.Missiles[i].HitBody, Body);
    Exhaust = MakeEffect(kExhaust);
    for (int j = 1; j <= 6; ++j)
        Debris[j].Fx = MakeEffect(debrisSettings(j, debrisLife));
}

void TEnemy::Init(int kind) {
    Kind = kind;
    makeResources(0.25f);
    Pos = kParked;
    iBodyLocationSet(Body, &Pos, -1);
    Active = false;
}

// Keeps the place and the state; the debris of a remade enemy burns twice as long. The new body goes
// where the old one was, turned as it was: a new body stands at the origin, where every remade enemy
// and shot would overlap the others on every physics step.
void TEnemy::Recreate() {
    makeResources(0.5f);
    iBodyLocationSet(Body, &Pos, -1);
    orient(Body, Dying ? fallAttitude(Kind, TumbleAngles[1], TumbleAngles[2]) : flightAttitude(Kind));
}

void TEnemy::Spawn(int difficulty) {
    Active = true;
    Dying = false;
    const int sign = RandomSign();
    Pos = {kSpawnX, static_cast<float>(150 + sign * Random(30)), kEnemyPlane};
    iBodyLocationSet(Body, &Pos, -1);
    orient(Body, flightAttitude(Kind));
    HitPoints = Kind + difficulty;
    Pattern = 1 + Random(4);
    switch (Pattern) {
    case 2:
        Rising = true, BobCount = 1, Pos.y = 100;
        break;
    case 3:
        Rising = true, BobCount = 1 + Random(3), Pos.y = 100;
        break;
    case 4:
        Rising = true, BobCount = 1, Pos.y = -50;
        break;
    default:
        break;
    }
    // The fire timer runs on from the level start (or from the instance's last flight).
}

void TEnemy::ParkForLevel() {
    Active = false;
    Pos = kParkedForLevel;
    iBodyLocationSet(Body, &Pos, -1);
    Dying = false;
    TumbleAngles[1] = TumbleAngles[2] = 0;
    FireTimer = Random(10) / 10.0L;
}

void TEnemy::Update() {
    if (!Active) return;
    if (Dying)
        fall();
    else
        fly();
}

void TEnemy::fly() {
    if (HasExhaust()) EmitAt(Exhaust, {Pos.x - 10, Pos.y, Pos.z});
    fire();
    move();
    iBodyLocationSet(Body, &Pos, -1);
    takeHits();
}

void TEnemy::fire() {
    FireTimer -= FrameSeconds();
    if (!(FireTimer < 0)) return;
    TGame& game = Game();
    game.PlayShotSound();
    for (TEnemyMissile& shot : game.EnemyMissiles) {
        if (shot.Active) continue;
        shot.Launch(Pos.x, Pos.y);
        break;
    }
    FireTimer = DrawEnemyFireTimer(currentDifficulty());
}

void TEnemy::move() {
    const float run = static_cast<float>(2 * FrameScale());
    const float climb = static_cast<float>(0.5L * FrameScale());
    switch (Pattern) {
    case 1: // across and slowly down
        Pos.x += run;
        Pos.y -= climb;
        if (Pos.x > kLeaveX) Active = false;
        break;
    case 2: // sinks while flying in, halts at x = -50, climbs back to y = 100, flies on
        if (Pos.x <= -50 || Pos.y >= 100) Pos.x += run;
        if (Pos.x < -50)
            Pos.y -= climb;
        else if (Pos.y < 100)
            Pos.y += climb;
        break;
    case 3: // halts at x = 0 and swings between y = -50 and 150 BobCount times, then flies on
        if (Pos.x <= 0 || BobCount == 0) Pos.x += run;
        if (Pos.x > 0 && BobCount > 0) bob(climb);
        break;
    case 4: // across and slowly up
        Pos.x += run;
        Pos.y += climb;
        if (Pos.x > kLeaveX) Active = false;
        break;
    default:
        break;
    }
}

void TEnemy::bob(float climb) {
    if (Rising) {
        Pos.y += climb;
        if (Pos.y >= 150) Rising = false;
    } else {
        Pos.y -= climb;
        if (Pos.y <= -50) {
            Rising = true;
            --BobCount;
        }
    }
}

// Every shot in contact counts, each frame it touches: a shot that finds hit points left flies on, and
// each shot that touches an enemy with its last hit point left is spent on it and scores.
void TEnemy::takeHits() {
    TGame& game = Game();
    for (int i = 1; i <= kHeroMissiles; ++i) {
        THeroMissile& shot = game.Hero.Missiles[i];
        if (!shot.Active || !Touching(HitPairs[i])) continue;
        if (HitPoints > 1) {
            --HitPoints;
            continue;
        }
        shotDown(shot);
    }
}

void TEnemy::shotDown(THeroMissile& shot) {
    Dying = true;
    AddScore(10 * Kind);
    shot.Active = false;
    iBodyDisable(shot.HitBody);
    PlayAtEffectsVolume(ExplosionSound);
    for (int j = 1; j <= 6; ++j) {
        const int sign = RandomSign();
        Debris[j].Pos = {Pos.x - 10 * (j - 3), static_cast<float>(Pos.y + sign * Random(30) / 10.0L), Pos.z};
        iParticleEmitterLocationSet(Debris[j].Fx.Emitter, &Debris[j].Pos);
    }
}

// The wreck tumbles toward the camera, trailing fire until it is close, and is parked once past it.
void TEnemy::fall() {
    const Ext fs = FrameScale();
    if (Pos.z < kExhaustFromZ) {
        for (int j = 1; j <= 6; ++j) {
            Emit(Debris[j].Fx);
            const double angle = j * std::numbers::pi / 3;
            Debris[j].Pos.x += static_cast<float>(std::cos(angle) * fs);
            Debris[j].Pos.y += static_cast<float>(std::sin(angle) * fs);
            iParticleEmitterLocationSet(Debris[j].Fx.Emitter, &Debris[j].Pos);
        }
    }
    TumbleAngles[1] += 2 * fs;
    TumbleAngles[2] += 2 * fs;
    orient(Body, fallAttitude(Kind, TumbleAngles[1], TumbleAngles[2]));
    Pos.z += static_cast<float>(5 * fs);
    iBodyLocationSet(Body, &Pos, -1);
    if (Pos.z > kWreckGoneZ) {
        Dying = false;
        TumbleAngles[1] = TumbleAngles[2] = 0;
        Active = false;
        Pos = kParkedAfterFall;
        iBodyEulerOrientationSet(Body, 0, 180, 0, "xyz", -1);
    }
}
