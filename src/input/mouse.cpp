// The mouse buttons, once per frame: the button state the game reads, then a left click on the main
// menu's items (in every state) and on the screen on view.
#include "engine/engine.h"
#include "input/handlers.h"
#include "input/pointer.h"
#include "input/screen_table.h"
#include "input/screens/screens.h"
#include "state/shared_state.h"

void HandleClicks() {
    if (!G.MainMenu) return;
    const std::optional<PointerPos> at = PointerPosition();
    // The buttons are noted even outside the window: the ship's fire reads them.
    G.ButtonClicked = iMouseButtonClick(0) ? 1 : iMouseButtonClick(1) ? 2 : 0;
    G.ButtonHeld = iMouseButtonDown(0) ? 1 : iMouseButtonDown(1) ? 2 : 0;
    if (!at || G.ButtonClicked != 1) return;
    screen::main_menu::ClickItems(*at);
    // The state is read after the main menu's items, which may have changed it.
    const ScreenInput* row = ScreenInputFor(G.ScreenState);
    if (row && row->click) row->click(*at);
}
