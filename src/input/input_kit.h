// What the screens' input handlers share: the keyboard read as this frame's clicks and holds, the game's
// stop under the pause picture or the leave question, and the pointer's move of a highlight.
#pragma once

#include <cstdint>

#include "menus/main_menu.h"
#include "menus/screen_kit.h"
#include "state/shared_state.h"

namespace screen {

// ---- Keys ------------------------------------------------------------------------------------------------
bool clicked(int code); // went down this frame
bool held(int code);    // is down now
// The arrow keys clicked this frame, 0..4.
int arrowsClicked();
// The first code from 1 to 255 clicked this frame, or 0. Codes after it are not asked.
int firstClicked();
// The modifiers held now: Shift 1, Alt 2, Ctrl 4.
int heldModifiers();

// The game stops under the pause picture (ssPaused) or under the leave question (ssLeaveGameConfirm).
void pauseInto(uint8_t state);

// ---- Screens --------------------------------------------------------------------------------------------
// Back to the main menu from a screen over it (Escape, its back button, its main-menu item clicked again):
// the select sound, the side panels out, the main menu's state, and the screen hidden.
template <typename Screen> void backToMenuFrom(Screen& screen) {
    G.MainMenu->BackToMenu();
    screen.Hide();
}

// ---- Pointer ---------------------------------------------------------------------------------------------
// Moves a highlight to `item`, with the move sound when it was elsewhere.
template <typename Field, ScreenItem Item> void pointAt(Field& highlight, Item item) {
    if (highlight != item) PlayMoveSound();
    highlight = ItemCode(item);
}
// The move sound of a click on an item the highlight was not on.
template <typename Field, ScreenItem Item> void moveSoundUnless(Field highlight, Item item) {
    if (highlight != item) PlayMoveSound();
}

} // namespace screen
