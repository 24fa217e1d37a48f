// A pick-up drifting through the ship plane toward +x; touching the ship gives its effect once.
#pragma once

#include "game/game_types.h"
#include "game_kinds/kinds.h"

using game_kinds::BonusEffect;
using game_kinds::BonusKind;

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

    static const BonusKind& KindOf(int kind); // 1..kBonusKindCount; a kind without effect else

    void Init(int kind); // after the hero exists
    void Recreate();     // after an engine restart: new handles, same place and state
    void Update();       // each frame while active
    // Spawned at (x, y) in the ship plane with the level's speed.
    void Place(float x, float y, Ext speed);

private:
    void makeResources();
};
