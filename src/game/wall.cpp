#include "game/wall.h"

#include "game/entity_kit.h"
#include "game/game.h"

namespace {

constexpr float kLeaveX = 350;
constexpr float kMass = 100;

// The jets of a kind: how many, their particles, and where each stands relative to the wall (x and z
// per jet, one height for all).
struct JetLayout {
    int Count;
    iVector Gravity;
    float LifeTime;
    float SpeedFrom, SpeedTo;
    float Scale; // start and end size
    float Y;
    float X[4];
    float Z[4];
};

constexpr iVector kSteepGravity{-3500, -4666.6665f, 0};

constexpr JetLayout kJets[9] = {
    {},
    {4, {-3000, -5000, 0}, 0.15f, 100, 200, 25, -80, {-15, -15, 15, 15}, {40, -40, -40, 40}},
    {4, {-3000, -5000, 0}, 0.15f, 100, 200, 25, 10, {-18, -18, 18, 18}, {40, -40, -40, 40}},
    {}, // kind 3 has no jets
    {2, kSteepGravity, 0.12f, 100, 100, 10, 10, {-21, -21}, {32, -32}},
    {2, kSteepGravity, 0.12f, 100, 100, 20, -3, {-25, -25}, {45, -45}},
    {2, kSteepGravity, 0.12f, 100, 100, 15, 5, {-23, -23}, {45, -45}},
    {4, kSteepGravity, 0.12f, 100, 100, 10, 0, {-11, -11, 154, 154}, {25, -25, -25, 25}},
    {4, kSteepGravity, 0.12f, 100, 100, 10, 0, {-11, -11, 154, 154}, {25, -25, -25, 25}},
};

const JetLayout& jetsOf(int kind) {
    return kJets[kind >= 1 && kind <= 8 ? kind : 3];
}

EffectSettings jetSettings(const JetLayout& j) {
    return {j.Gravity,    10.5f,       {1, 1, 0}, {0, 1, 0},          j.LifeTime,        {1, -0.1f, 0},
            {1, 0.1f, 0}, j.SpeedFrom, j.SpeedTo, {j.Scale, j.Scale}, {j.Scale, j.Scale}};
}

// The long towers of kinds 7 and 8 are drawn at half their model's size (their collision model is made
// at that size too).
constexpr bool drawnAtHalfSize(int kind) {
    return kind == 7 || kind == 8;
}

} // namespace

int TWall::JetCount() const {
    return jetsOf(Kind).Count;
}

void TWall::makeResources() {
    Body = iBodySGCreate(ModelName("Wall", Kind, "_.spg"), kMass);
    iBodyEnable(Body);
    MakeParts(Parts, ModelName("Wall", Kind, ".x"), Body);
    for (iHandle part : Parts) {
        if (!part) continue;
        if (drawnAtHalfSize(Kind)) iMeshScaleSet(part, 0.5f, 0.5f, 0.5f);
        iMeshShow(part);
    }
    TGame& game = Game();
    for (int n = 1; n <= 4; ++n)
        HeroPairs[n] = WatchPair(game.Hero.Bodies[n], Body);
    for (int i = 1; i <= kHeroMissiles; ++i)
        MissilePairs[i] = WatchPair(game.Hero.Missiles[i].WallBody, Body);
    for (int i = 1; i <= kEnemyMissiles; ++i)
        EnemyMissilePairs[i] = WatchPair(game.EnemyMissiles[i].Body, Body);
}

void TWall::Init(int kind) {
    Kind = kind;
    makeResources();
    Pos = kParked;
    iBodyLocationSet(Body, &Pos, -1);
    Active = false;
    makeJets();
}

void TWall::makeJets() {
    const JetLayout& layout = jetsOf(Kind);
    for (int j = 1; j <= 4; ++j)
        Jets[j] = j <= layout.Count ? MakeEffect(jetSettings(layout)) : Effect{};
}

// Keeps Pos and Active; the new body goes where the old one was.
void TWall::Recreate() {
    makeResources();
    iBodyLocationSet(Body, &Pos, -1);
    makeJets();
}

void TWall::Update() {
    if (!Active) return;
    // The level speed is a step per frame unit (0.013 s), so a wall crosses in the same time at any frame
    // rate, like everything else that moves.
    Pos.x += static_cast<float>(Speed * FrameScale());
    iBodyLocationSet(Body, &Pos, -1);
    const JetLayout& layout = jetsOf(Kind);
    for (int j = 1; j <= layout.Count; ++j)
        EmitAt(Jets[j], {Pos.x + layout.X[j - 1], Pos.y + layout.Y, Pos.z + layout.Z[j - 1]});
    if (Pos.x > kLeaveX) Active = false; // the game disables the body from the next frame on

    TGame& game = Game();
    // The shield is against enemy shots only: a wall still hits a shielded ship.
    if (Touching(HeroPairs[SelectedShip()])) game.Hero.Hit();
    for (int i = 1; i <= kHeroMissiles; ++i) {
        THeroMissile& shot = game.Hero.Missiles[i];
        if (shot.Active && Touching(MissilePairs[i])) shot.Park();
    }
    for (int i = 1; i <= kEnemyMissiles; ++i) {
        TEnemyMissile& shot = game.EnemyMissiles[i];
        if (shot.Active && Touching(EnemyMissilePairs[i])) shot.Park();
    }
}

void TWall::Place(float x, float y, Ext speed) {
    Active = true;
    Speed = speed;
    Pos = {x, y, kShipPlane};
    iBodyLocationSet(Body, &Pos, -1);
}

iVector WallJetGravity(int level) {
    const Ext lean = 1 - 0.84L * (5 - 10.0L / (level + 1));
    return {static_cast<float>(-3000 - 200 * lean), -5000, 0};
}

void TWall::ParkForLevel(int level) {
    Active = false;
    Pos = kParkedForLevel;
    iBodyLocationSet(Body, &Pos, -1);
    if (Kind != 1 && Kind != 2) return;
    const iVector gravity = WallJetGravity(level);
    for (int j = 1; j <= JetCount(); ++j)
        iParticleGravitySet(Jets[j].System, &gravity);
}
