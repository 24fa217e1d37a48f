// The game's world in numbers that several of its objects share: the planes things fly in, where parked
// objects wait, how many of each there are, and the clocks they run by. Each number has its home here.
#pragma once

#include "engine/engine.h"
#include "state/shared_state.h"

// The ship flies in the plane z = -350; walls stand in it, and every shot is also seen there by the walls.
inline constexpr float kShipPlane = -350;
// Enemies fly nearer the far landscape, at z = -200; the hero's shots are seen there by the enemies.
inline constexpr float kEnemyPlane = -200;

// Where walls, enemies and bonuses wait out of play (beyond the left-hand edge, off every camera's view),
// and where walls and enemies go at a level start.
inline constexpr iVector kParked{2000, 50, -150};
inline constexpr iVector kParkedForLevel{2000, 50, -350};

// Pool sizes, counted from 1 as the game counts: the hero's missiles and the enemies' missiles.
inline constexpr int kHeroMissiles = 20;
inline constexpr int kEnemyMissiles = 20;

// The physics steps 75 times a second while the game runs.
inline constexpr float kPhysicsPeriod = 1.0f / 75;

// The frame unit is shared with the menus and the promotional screen (state/shared_state.h).
static_assert(kFrameUnitSeconds == 0.013L);
