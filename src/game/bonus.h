// A pick-up drifting through the ship plane toward +x; touching the ship gives its effect once.
#pragma once

#include "game/game_types.h"

// What a bonus does for the ship that collects it.
enum class BonusEffect : uint8_t {
    ExtraShip, // one more ship, without an upper limit
    Speed,     // double steering speed for the rest of the level (its icon shows for 10 s)
    Shield,    // 10 s against enemy shots
    Upgrade,   // one more gun, up to three
    Prize,     // points
};

// The nine kinds: an extra life, the speed bonus, the shield, a weapon upgrade, five prizes.
struct BonusKind {
    const char* Name;           // also the model "data\<name>.x"
    const char* CollisionModel; // the five prizes share the first prize's hull
    const char* PickupSound;
    BonusEffect Effect;
    int32_t Points; // a prize's worth
};

class TBonus {
public:
    iHandle Body = 0;
    Slots<iHandle, 5> Parts{};
    int32_t Kind = 0;
    bool Active = false;
    iVector Pos{0, 0, 0};
    Ext Speed = 0; // x per frame unit (0.013 s)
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
