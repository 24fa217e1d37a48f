// Pause and resume of a running game.
#include "game/game_link.h"
#include "game/world.h"
#include "state/shared_state.h"

namespace {}

void PauseGame() {
    iSimulationFrqSet(0);
    for (int t = 1; t <= 3; ++t)
        iSoundStop(G.MusicTracks[t], 0);
}

void ResumeGame() {
    HidePausePicture();
    iSimulationFrqSet(kPhysicsPeriod);
    PlayMusic("2");
}
