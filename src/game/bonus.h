// A pick-up drifting through the ship plane toward +x; touching the ship gives its effect once.
#pragma once

#include "game/game_types.h"

// The nine kinds: an extra life, the speed bonus, the shield, a weapon upgrade, five prizes.
struct BonusKind {
    const char* Name;           // also the model "data\<name>.x"
    const char* CollisionModel; // the five prizes share the first prize's hull
    const char* PickupSound;
};

class TBonus {
public:
    iHandle Body = 0;
    Slots<iHandle, 5> Parts{};
    int32_t Kind = 0;
    bool Active = false;
    iVector Pos{0, 0, 0};
    Ext Speed = 0; // x per frame, not scaled by the frame time
    Slots<iHandle, 4> HeroPairs{};
    iHandle PickupSound = 0;

    static const BonusKind& KindOf(int kind); // 1..9

    void Init(int kind); // after the hero exists
    void Recreate();     // after an engine restart: new handles, same place and state
    void Update();       // each frame while active
    // Spawned at (x, y) in the ship plane with the level's speed.
    void Place(float x, float y, Ext speed);

private:
    void makeResources();
};
