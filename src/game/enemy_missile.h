// One shot of an enemy: flies in the ship plane toward +x and hits the ship unless the shield runs.
#pragma once

#include "game/game_types.h"

class TEnemyMissile {
public:
    iHandle Body = 0;
    bool Active = false;
    iVector Pos{0, 0, 0};
    Effect Trail;
    Slots<iHandle, 4> HeroPairs{}; // Body with the hero's ship body n

    void Init();     // the hero must exist: the pairs use its bodies
    void Recreate(); // after an engine restart: new handles, same flight
    void Update();   // every frame, active or not
    // Fired by an enemy at (x, y): in flight in the ship plane.
    void Launch(float x, float y);
    void Park(); // out of play, body disabled

private:
    void makeResources();
};
