// The game's entry points that the core, the menus and the input handlers call. The game object and
// its level flow live in this module; until they are built, the calls below are the one place that
// connects them, so nothing outside the game needs to change when they arrive.
#pragma once

#include <string>

// The game's per-frame update, in ScreenState ssPlaying.
void GameUpdate();
// True once the game-over picture is up (the HUD is not printed then).
bool GameIsOver();
int GetScore();
int GetLives();
int GetLevel();

// Music: "1" the menu track, "2" the game track of the current landscape.
void PlayMusic(const std::string& which);
void StopMusic();
