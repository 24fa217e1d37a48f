// The main menu's passages, as the screens it frames start them: the screens below the main menu reach it
// only through these, never through its class.
#pragma once

#include <cstdint>

// The side panels leave; once they are gone the main menu goes on to `pending` (0: back to the menu).
void PanelsOutTo(uint8_t pending);
// Back from a framed screen to the main menu, with the select sound (the caller hides its screen).
void BackToMainMenu();
// The high-score table after the panels' motion, without highlight or sound.
void OpenScoresQuietly();
