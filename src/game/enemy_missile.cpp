#include "game/enemy_missile.h"

#include "game/entity_kit.h"
#include "game/game.h"

namespace {

constexpr float kSpeed = 5;    // units per frame unit, toward +x
constexpr float kLeaveX = 500; // out of play beyond the left-hand edge
constexpr float kRadius = 15;
constexpr float kMass = 5;

// Red sparks fading to white: the hero's shot trail in the enemies' colour.
constexpr EffectSettings kTrail{{0, 0, 0}, -10, {1, 0, 0}, {1, 1, 1}, 0.1f,    {0, 0, 0},
                                {0, 0, 0}, 10,  20,        {15, 15},  {20, 20}};

} // namespace

void TEnemyMissile::makeResources() {
    Trail = MakeEffect(kTrail);
    Body = iBodySphereCreate(kRadius, kMass); // off until a launch
}

void TEnemyMissile::Init() {
    makeResources();
    Active = false;
    for (int n = 1; n <= 4; ++n)
        HeroPairs[n] = WatchPair(Body, Game().Hero.Bodies[n]);
}

// A shot in flight gets its body back where it flies; a parked one keeps it off.
void TEnemyMissile::Recreate() {
    makeResources();
    for (int n = 1; n <= 4; ++n)
        HeroPairs[n] = WatchPair(Body, Game().Hero.Bodies[n]);
    if (!Active) return;
    iBodyEnable(Body);
    iBodyLocationSet(Body, &Pos, -1);
}

void TEnemyMissile::Update() {
    if (!Active) return;
    Pos.x += static_cast<float>(kSpeed * FrameScale());
    iBodyLocationSet(Body, &Pos, -1);
    if (Pos.x > kLeaveX) {
        Active = false;
        iBodyDisable(Body);
    }
    // The shot flies on through the ship: while the contact lasts the ship is dying or invulnerable,
    // so it costs one ship only. The shield keeps enemy shots off altogether.
    TGame& game = Game();
    if (Touching(HeroPairs[SelectedShip()]) && !(game.ShieldTimer > 0)) game.Hero.Hit();
    EmitAt(Trail, Pos);
}

void TEnemyMissile::Launch(float x, float y) {
    Pos = {x, y, kShipPlane};
    Active = true;
    iBodyEnable(Body);
}

void TEnemyMissile::Park() {
    Active = false;
    iBodyDisable(Body);
}
