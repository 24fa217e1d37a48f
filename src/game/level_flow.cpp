// The flow of a game: a new game, each level's start behind the loading pictures, the level banner,
// the level-complete fly-out, the hero's re-entry after a lost ship, and the game-over picture that
// ends in the name entry or back at the main menu.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "game/entity_kit.h"
#include "game/game.h"
#include "platform/platform.h"
#include "state/camera_poses.h"
#include "state/loading_screen.h"
#include "state/random.h"
#include "state/shared_state.h"

namespace {

constexpr Ext kTwoTurns = 4 * std::numbers::pi_v<Ext>;
constexpr Ext kShrinkStep = 0.05L; // a banner always shrinks by this much a frame
constexpr Ext kGameOverSeconds = 3.0L;

// The level start shows five loading pictures half a second apart. The wait is cut into slices so
// that the window keeps answering the window system, and a close asked for meanwhile ends it early.
constexpr int kLoadingPictures = 5;
constexpr uint32_t kLoadingPictureMs = 500;
constexpr uint32_t kWaitSliceMs = 50;

void printBanner(const std::string& text, const Banner& b, float x) {
    iPrintColorSet(1, 1, 0, static_cast<float>(b.Alpha));
    const iVector2 at{x, 0};
    const iVector2 size{static_cast<float>(b.Scale), static_cast<float>(b.Scale)};
    iPrint(text.c_str(), &at, &size, 0.2f, G.Font1);
    iPrintColorSet(1, 1, 1, 1);
}

} // namespace

// ---- Banners ----------------------------------------------------------------------------------------------

void RaiseBanner(Banner& b) {
    b.Active = true;
    b.Shown = 2.0L;
    b.Scale = 0;
    b.Angle = 0;
    b.Alpha = 0;
    b.Growing = true;
}

bool StepBanner(Banner& b, Ext growStep, Ext pulseStep) {
    if (b.Growing) {
        if (b.Scale < 1) {
            b.Scale += growStep;
            b.Alpha += growStep;
        } else if (b.Angle < kTwoTurns) {
            b.Alpha = 0.6L + 0.4L * std::cos(b.Angle);
            b.Angle += pulseStep;
        } else {
            b.Growing = false;
        }
    } else {
        b.Scale -= kShrinkStep;
        b.Alpha -= kShrinkStep;
        if (b.Scale <= 0) b.Shown = -1; // gone: never printed at a size below nothing
    }
    if (b.Shown > 0) return true;
    b.Active = false;
    return false;
}

// ---- A new game and each level's start --------------------------------------------------------------------

void TGame::StartNewGame() {
    ShowLoading();
    iRender();
    if (Built)
        resetForNewGame();
    else
        Build();
    SetLives(StartLives(G.Difficulty));
    SetLevel(0);
    SetScore(0);
    StartLevel();
    // A question or name entry left on view by the previous game must not stand over the new one.
    if (GameHooks().hideGameQuestions) GameHooks().hideGameQuestions();
    ShowGameScene();
    GameCameraPose();
    G.LightDirection = {0, -1, 1};
    iLightDirectionalSet(&G.LightDirection, &G.LightColour);
    iSimulationFrqSet(kPhysicsPeriod);
}

void TGame::enableSelectedShipBody() {
    const int s = SelectedShip();
    for (int n = 1; n <= 4; ++n)
        n == s ? iBodyEnable(Hero.Bodies[n]) : iBodyDisable(Hero.Bodies[n]);
}

// Walls and enemies leave play at a level start; bonuses keep flying into the new level.
void TGame::parkForLevel(int level) {
    for (TWall& wall : Walls)
        wall.ParkForLevel(level);
    for (TEnemy& enemy : Enemies)
        enemy.ParkForLevel();
    for (TEnemyMissile& missile : EnemyMissiles)
        missile.Park();
}

void TGame::loadingWait() {
    bool closing = platform::pumpMessages();
    for (int picture = 0; picture < kLoadingPictures; ++picture) {
        for (uint32_t waited = 0; waited < kLoadingPictureMs && !closing; waited += kWaitSliceMs) {
            platform::sleepMs(kWaitSliceMs);
            closing = platform::pumpMessages();
        }
        AdvanceLoading();
    }
}

void TGame::StartLevel() {
    SetLevel(GetLevel() + 1);
    const int level = GetLevel();
    GameCameraPose();
    HeroEntering = false;
    Hero.ResetForLevel();
    ShieldTimer = 0;
    ManyoTimer = 0;
    enableSelectedShipBody();
    for (int i = 1; i <= 4; ++i) {
        SpacePos[i] = {4010.0f * static_cast<float>(i) - 8020.0f, 60, -2200};
        iMeshLocationSet(SpaceMeshes[i], SpacePos[i].x, SpacePos[i].y, SpacePos[i].z);
    }
    parkForLevel(level);
    WaveTimer = 2 + Random(30) / 10.0L;
    EnemyTimer = 5 + Random(30) / 10.0L;
    GameOver = false;
    GameOverCountdown = kGameOverSeconds;

    ShowLoading();
    SetLoadingStep(1);
    iRender();
    Terrain = static_cast<uint8_t>(1 + Random(3));
    AdvanceLoading();
    AdvanceLoading();
    TimeLeft = LevelDuration(level);
    TimeTotal = TimeLeft + 0.1L;
    CompleteBanner.Active = false;
    CompleteBanner.Shown = -1;
    RaiseBanner(LevelBanner);
    loadingWait();
    HideLoading();

    ShowGameScene();
    iMeshLocationSet(ProgressShip, 16, 91, -20);
    PlayMusic("2");
}

// ---- Phases -----------------------------------------------------------------------------------------------

void TGame::levelBannerPhase(Ext frameScale) {
    if (StepBanner(LevelBanner, 0.05L * frameScale, 0.1L * frameScale))
        printBanner("LEVEL " + std::to_string(GetLevel()), LevelBanner,
                    static_cast<float>((1 - LevelBanner.Scale) * 3 - 3));
}

void TGame::heroEntry(Ext frameScale) {
    Hero.Pos.y -= static_cast<float>(frameScale);
    Hero.Place();
    if (Hero.Pos.y < 50) HeroEntering = false;
}

void TGame::startLevelComplete() {
    RaiseBanner(CompleteBanner);
    FlyOutPos = Hero.Pos;
    iBodyEulerOrientationAdd(Hero.Bodies[SelectedShip()], 50, 40, 0, "xyz", -1);
    Hero.HideGuns();
    PlayAtEffectsVolume(LevelCompleteSound, false);
    Hero.ParkMissiles();
}

// The ship spins off toward the camera while the banner runs (the banner's steps are per frame here);
// then the next level starts behind the loading pictures.
void TGame::levelCompletePhase(Ext frameScale) {
    const iHandle body = Hero.Bodies[SelectedShip()];
    FlyOutPos.x -= static_cast<float>(frameScale);
    FlyOutPos.z += static_cast<float>(2 * frameScale);
    iBodyLocationSet(body, &FlyOutPos, -1);
    iBodyEulerOrientationAdd(body, 50, 80, -40, "xyz", -1);
    if (StepBanner(CompleteBanner, 0.05L, 0.1L)) {
        printBanner("LEVEL COMPLETE!", CompleteBanner,
                    static_cast<float>((1 - CompleteBanner.Scale) * 5 - 8));
        return;
    }
    HideGamePictures();
    ShowLoading();
    iRender();
    StopGameMusic();
    StartLevel();
}

// The last wreck's fall leaves the camera turned by its shake; the game-over picture shows the scene
// (and the HUD panel with it) straight again.
void TGame::gameOverPhase(Ext seconds) {
    GameCameraPose();
    GameOverCountdown -= seconds;
    if (GameOverCountdown >= 0) return;
    iSpriteHide(GameOverSprite);
    NoteGameLeavesPlay();
    const auto& enterRecord = GameHooks().enterRecordIfBeaten;
    if (!(enterRecord && enterRecord(GetScore(), G.Difficulty))) {
        HideGamePictures();
        MenuCameraPose();
        ResetCounters();
        SetScreenState(ssMainMenu);
        StopMusic();
        PlayMusic("1");
    }
    iSpriteShow(G.PointerSprite);
    GameOver = false;
    GameOverCountdown = kGameOverSeconds;
}
