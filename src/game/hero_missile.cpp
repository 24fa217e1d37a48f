#include "game/hero_missile.h"

#include "game/entity_kit.h"
#include "state/shared_state.h"

namespace {

constexpr float kSpeed = 5;     // units per frame unit, toward -x
constexpr float kLeaveX = -500; // out of play beyond the right-hand edge
constexpr float kMass = 5;
constexpr float kRadius = 8;

// Green sparks fading to white, fast and short-lived, so the shot reads as a streak.
constexpr EffectSettings kTrail{{0, 0, 0}, -10, {0, 1, 0}, {1, 1, 1}, 0.1f,    {0, 0, 0},
                                {0, 0, 0}, 10,  20,        {15, 15},  {20, 20}};

} // namespace

void THeroMissile::makeResources(float radius) {
    Trail = MakeEffect(kTrail);
    // New bodies are off: a shot's bodies are on only in flight.
    HitBody = iBodySphereCreate(radius, kMass);
    WallBody = iBodySphereCreate(radius, kMass);
}

void THeroMissile::Init() {
    makeResources(kRadius);
    Active = false;
}

// After an engine restart the spheres are remade as they were first made (once they came back at half
// the radius, so that a game resumed after a restart hit less than the same game without one, and its
// replay went another way). A shot in flight gets its bodies back where it flies; a parked one keeps them
// off (left on at the origin, every parked shot would overlap every remade enemy there).
void THeroMissile::Recreate() {
    makeResources(kRadius);
    if (!Active) return;
    iBodyEnable(HitBody);
    iBodyEnable(WallBody);
    placeBodies();
}

// The enemies see the shot where the line from its point in the ship plane to the camera crosses its own
// plane, so a shot hits an enemy exactly where the two overlap on screen.
void THeroMissile::placeHitBody() {
    const iVector p1{Pos.x, Pos.y, Pos.z}, p2{Pos.x - 10, Pos.y, Pos.z}, p3{Pos.x, Pos.y - 10, Pos.z};
    iPlane plane{};
    iPlaneFromPoints(&plane, &p1, &p2, &p3);
    iVector camera{0, 0, 0};
    iCameraLocation(G.Camera, &camera);
    const iVector onShipPlane{Pos.x, Pos.y, kShipPlane};
    iVector seen{0, 0, 0};
    iPlaneLineIntersection(&seen, &plane, &onShipPlane, &camera);
    iBodyLocationSet(HitBody, &seen, -1);
}

// The walls see the shot in the ship's plane.
void THeroMissile::placeWallBody() {
    const iVector wallAt{Pos.x, Pos.y, kShipPlane};
    iBodyLocationSet(WallBody, &wallAt, -1);
}

void THeroMissile::placeBodies() {
    placeHitBody();
    placeWallBody();
}

void THeroMissile::Update() {
    if (!Active) return;
    Pos.x -= static_cast<float>(kSpeed * FrameScale());
    placeHitBody();
    if (Pos.x < kLeaveX) {
        Active = false;
        iBodyDisable(HitBody);
    }
    placeWallBody();
    const iVector trailAt{Pos.x, Pos.y, static_cast<float>(Pos.z - 150 + Depth)};
    EmitAt(Trail, trailAt);
}

void THeroMissile::Launch(float px, float py, Ext depth) {
    Pos = {px, py, kEnemyPlane};
    Active = true;
    iBodyEnable(HitBody);
    iBodyEnable(WallBody);
    Depth = depth;
    placeWallBody();
    // The enemies poll their contacts before the ship moves its shots, so the enemies' body goes to the
    // launch point now: left where the shot last ended, it could hit an enemy passing there.
    placeHitBody();
}

void THeroMissile::Park() {
    Active = false;
    iBodyDisable(HitBody);
    iBodyDisable(WallBody);
}
