// Pause and resume of a running game.
#include "game/game_link.h"
#include "state/shared_state.h"

namespace {
constexpr float kPhysicsPeriod = 0.0133333f; // 1/75 s
}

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
