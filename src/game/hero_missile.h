// One shot of the player's ship. It flies toward -x in the enemies' plane z = -200 and carries two
// bodies: HitBody, put each frame where the line from the shot's point in the ship plane to the camera
// crosses the enemies' plane (so a shot hits an enemy where the two overlap on screen), and WallBody,
// which stays in the ship plane for the walls.
#pragma once

#include "game/game_types.h"

class THeroMissile {
public:
    iHandle HitBody = 0;
    iHandle WallBody = 0;
    bool Active = false;
    iVector Pos{0, 0, 0};
    Effect Trail;
    Ext Depth = 0; // the trail's depth offset from the ship plane: +25, -25 or 0

    void Init();
    void Recreate(); // after an engine restart: new handles, same flight
    void Update();   // every frame, active or not
    // Launched by the hero: in flight from (px, py) with its trail at the given depth offset.
    void Launch(float px, float py, Ext depth);
    // Taken out of play: parked, both bodies disabled.
    void Park();

private:
    void makeResources(float radius);
    void placeHitBody();
    void placeWallBody();
    void placeBodies();
};
