// The game's entry points. The music switch is complete here. The game itself (the TGame object with its
// pools, level flow, HUD meshes and pictures) is later work that replaces the stand-in below: until then a
// "game" is its three counters and its landscape number, so that the menus' whole flow around a game
// (start, pause, leave, high-score test, name entry) runs for real.
#include "game/game_link.h"

#include "state/camera_poses.h"
#include "state/shared_state.h"

namespace {

struct StandInGame {
    int score = 0;
    int lives = 0;
    int level = 0;
    int terrain = 0;
    bool built = false;
};
StandInGame g_game;
GameScreenHooks g_hooks;

constexpr int kStartLives[3] = {5, 3, 2};

} // namespace

// ---- Music ------------------------------------------------------------------------------------------------

void StopMusic() {
    for (iHandle track : G.MusicTracks) iSoundStop(track, 0);
}

void PlayMusic(const std::string& which) {
    StopMusic();
    int track = -1;
    if (which == "1") track = 0;
    if (which == "2" && GameTerrain() >= 1 && GameTerrain() <= 3) track = GameTerrain();
    if (track < 0) return;
    iSoundVolumeSet(G.MusicTracks[track], MusicVolume());
    iSoundPlayNow(G.MusicTracks[track], -1);
}

// ---- The stand-in game ---------------------------------------------------------------------------------------

void GameUpdate() {}
bool GameIsOver() { return false; }
int GetScore() { return g_game.score; }
int GetLives() { return g_game.lives; }
int GetLevel() { return g_game.level; }

void SetScore(int score) {
    if (score >= 0) g_game.score = score;
}

void StartNewGame() {
    g_game.built = true;
    g_game.lives = kStartLives[G.Difficulty <= 2 ? G.Difficulty : 1];
    g_game.level = 1;
    g_game.score = 0;
    g_game.terrain = 1;
    GameCameraPose();
    iSimulationFrqSet(0.013333f);
    PlayMusic("2");
}

void ResetCounters() {
    StopMusic();
    g_game.score = 0;
    g_game.lives = 3;
    g_game.level = 0;
}

void ShowGameScene() {}
void HideGamePictures() {}
void ShowPausePicture() {}
void HidePausePicture() {}
void HideGameOverPicture() {}
int GameTerrain() { return g_game.terrain; }
bool GameBuilt() { return g_game.built; }
void GameRebuild() {}
void SetGameScreenHooks(const GameScreenHooks& hooks) { g_hooks = hooks; }
