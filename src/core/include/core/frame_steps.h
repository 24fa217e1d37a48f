// The steps the frame dispatcher and the main loop run, implemented by the modules that own them.
#pragma once

// Scene initialisation: the engine's init phase at start and after every restart.
void InitScene();

// Input handlers, once per frame in this order.
void HandleKeys();
void HandlePointer();
void HandleClicks();

// Per-frame updates of the screens.
void UpdateMenuScreens();    // main, exit, records, help, start game, options, select ship - in this order
void UpdateNameEntry();      // the name entry
void UpdateInGameDialogs();  // the in-game questions
bool GameStartRequested();   // the game-start screen's start request is pending

// The promotional screen's frame (pointer, then update).
void UpdatePromoScreen();
