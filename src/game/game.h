// The one game of the program: its scrambled counters, the fixed pools of every game object, the
// scrolling landscape and space backdrop, the pause and game-over pictures, the HUD meshes and the
// game's sounds. Made empty at the first scene initialisation; Build makes every object at the first
// game start, Rebuild remakes their engine side after an engine restart, and nothing else is ever
// created or destroyed.
#pragma once

#include <string>

#include "game/bonus.h"
#include "game/enemy.h"
#include "game/enemy_missile.h"
#include "game/game_link.h"
#include "game/game_types.h"
#include "game/hero.h"
#include "game/pool.h"
#include "game/wall.h"

// A growing, pulsing and fading banner text ("LEVEL 3", "LEVEL COMPLETE!").
struct Banner {
    bool Active = false;
    bool Growing = false;
    Ext Scale = 0;
    Ext Alpha = 0;
    Ext Angle = 0;
    Ext Shown = -1; // 2 while on screen, -1 once faded out
};

// Which of the five phases of a frame runs (the first that applies, in this order).
enum class GamePhase { GameOver, HeroEntering, LevelBanner, LevelComplete, Play };

class TGame {
public:
    using WallPool = Pool<TWall, 8, 8>;
    using EnemyPool = Pool<TEnemy, game_kinds::kEnemyKindCount, 3>;
    using BonusPool = Pool<TBonus, game_kinds::kBonusKindCount, 3>;

    Slots<Slots<iHandle, 4>, 3> TerrainMeshes{};
    Slots<Slots<iVector, 4>, 3> TerrainPos{};
    THero Hero;
    iHandle AmbientSound = 0;
    Slots<Slots<iHandle, 3>, 6> ShotSounds{};
    WallPool Walls;
    Ext WaveTimer = 0;
    BonusPool Bonuses;
    Ext BonusTimer = 0;
    EnemyPool Enemies;
    Ext EnemyTimer = 0;
    Slots<TEnemyMissile, kEnemyMissiles> EnemyMissiles{};
    Slots<iHandle, 4> SpaceMeshes{};
    Slots<iVector, 4> SpacePos{};
    iHandle PauseSprite = 0;
    iHandle GameOverSprite = 0;
    bool Built = false;
    uint8_t Terrain = 0; // 1..3; also picks the game music
    bool GameOver = false;
    bool HeroEntering = false;
    iHandle GameOverSound = 0;
    iHandle LevelCompleteSound = 0;
    Banner CompleteBanner;
    iVector FlyOutPos{0, 0, 0};
    Banner LevelBanner;
    Ext GameOverCountdown = 0;
    Ext TimeLeft = 0;
    Ext TimeTotal = 0;
    Ext ManyoTimer = 0;
    Ext ShieldTimer = 0;
    iHandle HudPanel = 0, ShieldIcon = 0, ManyoIcon = 0;
    Slots<iHandle, 3> UpgradeIcons{};
    iHandle ProgressBase = 0, ProgressShip = 0;

    // Level building.
    void Build();
    void Rebuild();
    // One frame of a running game.
    void Update();
    // Level flow.
    void StartNewGame();
    // A 64-bit hash of everything the rules read and write: counters, timers, banners, every object's
    // place and state, the random generator's position and the bodies as the physics sees them. Two runs
    // of a game agree frame by frame exactly when their hashes do.
    uint64_t StateHash() const;
    void StartLevel();
    GamePhase Phase() const;

    // Counters: stored scrambled; only these accessors see the plain values.
    int32_t GetScore() const { return score_ ^ kCounterMask; }
    int32_t GetLevel() const { return level_ ^ kCounterMask; }
    int32_t GetLives() const { return lives_ ^ kCounterMask; }
    void SetScore(int32_t v) { // a negative score is ignored
        if (v >= 0) score_ = v ^ kCounterMask;
    }
    void SetLevel(int32_t v) { level_ = v ^ kCounterMask; }
    void SetLives(int32_t v) { lives_ = v ^ kCounterMask; }
    void ResetCounters(); // game music off; score 0, lives 3, level 0
    void StopGameMusic();

    // One of six shot sounds, on the first idle of its three copies (the third always restarts).
    void PlayShotSound();
    // The current landscape's tiles, the hero's ship, the HUD meshes (and the pause picture while paused).
    void ShowGameScene();
    void HideGamePictures();

private:
    // Building (game_build.cpp).
    void placeSceneryAtBuild();
    void makePictures();
    void makeHud();
    void makeBackdrop();
    void makeLandscape();
    void makeSounds();
    // One frame (game_update.cpp).
    void updateHud(Ext seconds);
    void showBonusIcons(); // each lit while its bonus lasts
    void scrollScenery(Ext frameScale);
    void updateObjects();
    void runPhase(Ext frameScale, Ext seconds);
    void normalPlay(Ext frameScale);
    void placeProgressShip(Ext share);
    // Spawning (spawning.cpp).
    void runSpawners(Ext seconds);
    void releaseWave();
    void releaseEnemy();
    void releaseBonus();
    void placeWall(int kind, float x, float y);
    void placeBonus(int kind, float x, float y);
    // A game after the first starts from the state the first started from (game_state.cpp).
    void resetForNewGame();
    // Level flow (level_flow.cpp).
    void parkForLevel(int level);
    void enableSelectedShipBody();
    void loadingWait();
    void heroEntry(Ext frameScale);
    void levelBannerPhase(Ext frameScale);
    void startLevelComplete();
    void levelCompletePhase(Ext frameScale);
    void gameOverPhase(Ext seconds);

    static constexpr int32_t kCounterMask = 0x5A3C96E1;
    int32_t score_ = kCounterMask;
    int32_t level_ = kCounterMask;
    int32_t lives_ = kCounterMask;
};

// The level's speed: walls and bonuses move this far per frame, approaching 5 as levels go on.
Ext LevelSpeed(int level);
// The level's length in seconds of level clock: 15 per level plus 40, at most 130.
Ext LevelDuration(int level);
// Ships at the start of a game: 5, 3 or 2 by difficulty.
int StartLives(int difficulty);

// One frame of a banner: it grows by growStep, pulses while its angle advances by pulseStep up to two
// full turns, then shrinks by 0.05 a frame and ends (Shown -1). Answers whether it is still on screen.
bool StepBanner(Banner& banner, Ext growStep, Ext pulseStep);
// A banner at its start: growing from nothing.
void RaiseBanner(Banner& banner);

// The spawners' draws, each from the program's one random generator.
int DrawWavePattern(int level); // 7..14; fewer layouts on the first two levels
int DrawEnemyKind(int level);   // 1..kEnemyKindCount; three more kinds with each of the first levels
Ext DrawWaveInterval(int pattern, int level); // seconds to the next wave, shorter as levels go on
Ext EnemyInterval(int difficulty, int level); // seconds to the next enemy
Ext DrawBonusInterval();                      // seconds to the next free-flying bonus

// What the game asks of the screens around it (set by the program when it makes the screens).
const GameScreenHooks& GameHooks();
