// The keyboard as the screens read it, and the game's stop under the pause picture or the leave question.
#include "input/input_kit.h"

#include "engine/engine.h"
#include "game/game_link.h"
#include "menus/exit_game_menu.h"
#include "platform/scan_codes.h"
#include "state/shared_state.h"

namespace screen {

bool clicked(int code) {
    return iKeyClick(code) != 0;
}
bool held(int code) {
    return iKeyDown(code) != 0;
}

int arrowsClicked() {
    return clicked(scan::Up) + clicked(scan::Down) + clicked(scan::Left) + clicked(scan::Right);
}

int firstClicked() {
    for (int code = 1; code <= 255; ++code)
        if (clicked(code)) return code;
    return 0;
}

int heldModifiers() {
    return (held(scan::LShift) || held(scan::RShift) ? 1 : 0) |
           (held(scan::LAlt) || held(scan::RAlt) ? 2 : 0) | (held(scan::LCtrl) || held(scan::RCtrl) ? 4 : 0);
}

void pauseInto(uint8_t state) {
    SetScreenState(state);
    if (state == ssPaused)
        ShowPausePicture();
    else
        G.ExitGameMenu->Show();
    PauseGame();
}

} // namespace screen
