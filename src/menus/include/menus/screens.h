// The nine screens as one list: made at the first scene initialisation, their engine side made again after
// every restart, updated, hidden, and (in tests) destroyed, always in the list's order.
#pragma once

// Makes every screen (new, Init) into the shared state; `progress` runs after each third of the work.
void CreateScreens(void (*progress)());
// Remakes every screen's engine side (Build) after an engine restart, with the same progress steps.
void RebuildScreens(void (*progress)());
// Deletes every screen and clears its slot in the shared state.
void DestroyScreens();

// The sub-screens framed by the panels: options, help, high scores, ship selection, game start.
void HideSubScreens();
// Closes the sub-screens on view (after a web link sent the player to the desktop).
void HideScreensOnView();
