// The menus' per-frame steps, as the frame dispatcher calls them.
#pragma once

void UpdateMenuScreens();   // main, exit, records, help, options, ship selection, game start
void UpdateNameEntry();     // the name entry
void UpdateInGameDialogs(); // the in-game questions
bool GameStartRequested();  // the game-start screen's start request is pending
