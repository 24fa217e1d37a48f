// An obstacle of one of eight kinds drifting through the ship plane toward +x, most kinds with jets.
// It hits the ship and absorbs every missile that touches it; nothing destroys it.
#pragma once

#include "game/game_types.h"
#include "game/world.h"

class TWall {
public:
    iHandle Body = 0;
    Slots<iHandle, 10> Parts{};
    Slots<iHandle, 4> HeroPairs{};
    Slots<iHandle, kHeroMissiles> MissilePairs{};       // hero missile i's WallBody with Body
    Slots<iHandle, kEnemyMissiles> EnemyMissilePairs{}; // enemy missile i's Body with Body
    int32_t Kind = 0;
    bool Active = false;
    iVector Pos{0, 0, 0};
    Ext Speed = 0; // x per frame unit (0.013 s)
    Slots<Effect, 4> Jets{};

    void Init(int kind); // after the hero and the enemy missiles exist
    void Recreate();     // after an engine restart: new handles, same place and state
    void Update();       // each frame while active
    // Spawned at (x, y) in the ship plane with the level's speed.
    void Place(float x, float y, Ext speed);
    // Parked for a level start at (2000, 50, -350); kinds 1 and 2 get the level's jet gravity.
    void ParkForLevel(int level);
    int JetCount() const;

private:
    void makeResources();
    void makeJets();
};

// The gravity of the jets of kinds 1 and 2 at a level: they lean further back as the levels (and the
// walls) get faster.
iVector WallJetGravity(int level);
