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
// The main menu on view with no passage under way and no game starting.
bool MainMenuAtRest();
// A game starts as from the game-start screen, once the main menu stands at rest (the side panels in view
// leave first): the game begins as they go. False (nothing done) while the menu is not at rest.
bool StartGameFromMainMenu();
