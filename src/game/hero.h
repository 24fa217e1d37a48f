// The player's ship. It owns the bodies and meshes of all four selectable ships (only the selected one
// is in play), the gun meshes of the weapon upgrades, two engine flames, six debris effects and the
// pool of 20 missiles. Alive it steers, banks and fires inside a fixed rectangle of the plane z = -350;
// hit, its wreck falls toward the camera and then the ship respawns or the game ends.
#pragma once

#include "game/game_types.h"
#include "game/hero_missile.h"
#include "game/world.h"

class THero {
public:
    Slots<iHandle, 4> Bodies{};
    Slots<Slots<iHandle, 10>, 4> Parts{};
    iHandle UpperGun = 0;
    iHandle LowerGun = 0;
    Slots<iHandle, 2> OuterGuns{};
    iVector Pos{0, 0, 0};
    Ext Bank = 0;
    int8_t TiltDir = 0;
    Slots<Effect, 2> Flames{};
    Slots<DebrisPiece, 6> Debris{};
    Slots<THeroMissile, kHeroMissiles> Missiles{};
    bool Dying = false;
    Ext Invulnerable = 0; // seconds; negative: not invulnerable
    Ext Spin = 0;
    int32_t Speed = 0;   // 1, or 2 after the speed bonus
    int32_t Upgrade = 0; // 0..3
    iHandle ExplosionSound = 0;
    int32_t MouseDirX = 0; // latched pointer direction: 0 none, 1 left, 2 right
    int32_t MouseDirY = 0; // 0 none, 1 up, 2 down
    Ext FireDelay = 0;

    void Init();
    void Recreate(); // after an engine restart: new handles, same state
    void Update();   // each frame of normal play
    void Place();    // bodies, flames and guns at Pos
    void Hit();      // a wall or an enemy missile touches the selected ship
    void TakeBonus(int kind);
    void ShowShip(); // the selected ship shown and its body enabled, the other three hidden and disabled
    bool WreckGone() const; // the last ship's wreck has fallen past the camera: the game is over

    // The level start: back at (0, 50, -350), opaque, not invulnerable, missiles parked, no upgrade.
    void ResetForLevel();
    // Every missile out of play (level start, level complete).
    void ParkMissiles();
    // The four gun meshes hidden (the level-complete fly-out; the game shows them again by the upgrade).
    void HideGuns();

private:
    void makeResources(bool first);
    void launchMissile(float px, float py, Ext depth);
    void fireVolley();
    void keepInvulnerability();
    void steer();
    void bank();
    void fall();
    void endFall();
    void respawn();
    void setOpacity(float alpha, bool translucent);
};
