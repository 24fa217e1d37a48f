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

// ---- Called by the menus, the input handlers and scene initialisation ----------------------------------
// Starts a game at the shared difficulty with the selected ship (the caller sets ScreenState playing).
void StartNewGame();
// Stops the game music; score 0, lives 3, level 0.
void ResetCounters();
void SetScore(int score); // a negative score is ignored
// Shows the game's scene for the current landscape (the pause picture too while paused).
void ShowGameScene();
// Hides the game-over and pause pictures.
void HideGamePictures();
void ShowPausePicture();
void HidePausePicture();
void HideGameOverPicture();
// The landscape of the running game, 1..3 (0 before the first game); it chooses the game's music track.
int GameTerrain();
// The game's engine side exists (built at the first game start); Rebuild makes it again after a restart.
bool GameBuilt();
void GameRebuild();

// ---- Pause and resume ---------------------------------------------------------------------------------------
// The caller sets the screen state and puts up what covers the game (pause picture or question).
// The game stands still: the physics step stops and the three game tracks stop.
void PauseGame();
// The game runs on: the pause picture goes, the physics steps every 1/75 s, the landscape's music plays.
void ResumeGame();

// ---- What the game asks of the screens around it --------------------------------------------------------
// The menus call the game, so the game cannot call them back directly; the program connects these when
// it makes the screens.
struct GameScreenHooks {
    // At the end of a game: when the score beats an entry of the difficulty's table, opens the name
    // entry (record place, remembered country, ScreenState) and answers true.
    bool (*enterRecordIfBeaten)(int score, int difficulty) = nullptr;
    // A new game hides the in-game exit question and the name entry.
    void (*hideGameQuestions)() = nullptr;
};
void SetGameScreenHooks(const GameScreenHooks& hooks);

