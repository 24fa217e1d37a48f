// The game's entry points that the core, the menus and the input handlers call: the one place through
// which the rest of the program reaches the game object and its level flow.
#pragma once

#include <cstdint>
#include <string>

// Makes the one game, empty (nothing built); the first scene initialisation calls it.
void CreateGame();
// The game's per-frame update, in ScreenState ssPlaying.
void GameUpdate();
// After an engine restart, once the game is rebuilt: the remade bodies take the place, turn, on/off state
// and last contacts of the bodies the closed engine had. No update runs, so the restart changes nothing
// of the game (an update here once moved, fired and drew from the generator in a frame the replay of
// the game never had).
void PlaceGameAfterRestart();
// The first collision model the game's rules need that the game folder lacks ("data/Ship#1_.spg"), or
// "" when it has them all: without them the bodies touch nothing, and a game (or a replay) goes another
// way in silence.
std::string MissingRuleFile();
// Whether the game folder has every file of the rules; if not, says which one lacks in one error line.
bool GameRulesPresent();
// A game was asked to start in a game folder without the rules' files: none started, and the program
// ends (with a failure status).
bool GameRefusedToStart();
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
// Without the rules' files in the game folder no game starts: one error line, and the program ends.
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

// ---- Pause and resume -------------------------------------------------------------------------------------
// The caller sets the screen state and puts up what covers the game (pause picture or question). The game
// stands still: the physics step stops and the three game tracks stop.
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

// ---- What the game looks like now, for state dumps and traces ---------------------------------------------
struct GameSummary {
    bool exists = false;        // CreateGame has run
    bool built = false;         // the first game has built the objects
    const char* phase = "none"; // "over", "entering", "banner", "complete", "play"
    int score = 0, level = 0, lives = 0, terrain = 0;
    float heroX = 0, heroY = 0, heroZ = 0;
    float heroAlpha = 0; // opacity of the selected ship's first part: 0.4 while it re-enters
    int upgrade = 0, heroSpeed = 0;
    bool heroDying = false;
    double invulnerable = 0, fireDelay = 0, timeLeft = 0, shieldTimer = 0, manyoTimer = 0;
    bool gameOverPicture = false, pausePicture = false;
    // Objects in play per pool.
    int walls = 0, enemies = 0, bonuses = 0, heroMissiles = 0, enemyMissiles = 0;
    uint64_t hash = 0; // of the whole state of the game's rules (0 before the first game)
};
GameSummary SummarizeGame();
// The hash of the whole state of the game's rules (TGame::StateHash), 0 before the first game.
uint64_t GameStateHash();
// The game leaves play (its game over ran out, or the player left it), before the screens answer: the
// replay takes the hash of the game's end here.
void NoteGameLeavesPlay();
