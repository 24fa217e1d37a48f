// An enemy ship of one of twelve kinds: flies in from the right in the plane z = -200 on one of four
// movement patterns, fires at intervals, takes hits from the hero's missiles and, shot down, tumbles
// toward the camera trailing fire debris before it is parked again.
#pragma once

#include <string>

#include "game/game_types.h"
#include "game/world.h"

class THeroMissile;

class TEnemy {
public:
    iHandle Body = 0;
    Slots<iHandle, 10> Parts{};
    int32_t Kind = 0;
    bool Active = false;
    iVector Pos{0, 0, 0};
    Slots<iHandle, kHeroMissiles> HitPairs{}; // Body with hero missile i's HitBody
    Slots<Ext, 2> TumbleAngles{};
    bool Dying = false;
    iHandle ExplosionSound = 0;
    Ext FireTimer = 0;
    int32_t HitPoints = 0;
    int32_t Pattern = 0; // 1..4
    bool Rising = false;
    int32_t BobCount = 0;
    Effect Exhaust;
    Slots<DebrisPiece, 6> Debris{};

    void Init(int kind); // after the hero's missiles exist
    void Recreate();     // after an engine restart: new handles, same place and state
    void Update();       // each frame while active
    // Spawned at x = -500 at the given difficulty with a random height and movement pattern.
    void Spawn(int difficulty);
    // Parked for a level start at (2000, 50, -350), with a fresh fire timer.
    void ParkForLevel();
    bool HasExhaust() const;

private:
    void makeResources(float debrisLife);
    void fly();
    void fire();
    void move();
    void bob(float climb);
    void takeHits();
    void shotDown(THeroMissile& shot);
    void fall();
};

// The collision model of a kind: its own, but for kinds 10 to 12 only when the game folder has it (the
// first kind's otherwise).
std::string EnemyCollisionModel(int kind);
// Seconds to an enemy's next shot at a difficulty: 1.5 plus a random share of 5 s, divided by D + 1.
Ext DrawEnemyFireTimer(int difficulty);
