// The game's own keys while it runs or stands paused. The ship's flying keys are not read here: the hero
// reads them itself.
#include "game/game_link.h"
#include "input/input_kit.h"
#include "input/screens/screens.h"
#include "platform/scan_codes.h"
#include "state/shared_state.h"

namespace screen::game {

void PlayingKeys() {
    if (clicked(scan::Escape)) pauseInto(ssLeaveGameConfirm);
    if (clicked(scan::Pause) || clicked(scan::P)) pauseInto(ssPaused);
}

void PausedKeys() {
    if (clicked(scan::Pause) || clicked(scan::P)) {
        SetScreenState(ssPlaying);
        ResumeGame();
    }
    if (clicked(scan::Escape)) pauseInto(ssLeaveGameConfirm);
}

} // namespace screen::game
