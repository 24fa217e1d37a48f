// Scene initialisation: the engine's init phase, at start and after every restart. The first run makes the
// program's objects (screens, game); later runs remake only their engine side, so the screen state, the
// menus' choices and a paused game survive a restart. A loading picture advances through ten stages.
#include "app/scene_init.h"
#include "app/frame_clock.h"
#include "game/game_link.h"
#include "menus/exit_game_menu.h"
#include "menus/main_menu.h"
#include "menus/opt_menu.h"
#include "menus/record_entry.h"
#include "menus/record_input_menu.h"
#include "menus/screen_kit.h"
#include "menus/screens.h"
#include "menus/texture_pack.h"
#include "promo/promo_screen.h"
#include "state/camera_poses.h"
#include "state/loading_screen.h"
#include "state/shared_state.h"

namespace {

constexpr const char* kSprite = "data\\sprite.x";

void setSpriteScale(iHandle sprite, float x, float y) {
    const iVector2 scale{x, y};
    iSpriteScaleSet(sprite, &scale);
}

void makeCamera() {
    G.Camera = iCameraCreate(0, 0, 1, 1);
    iCameraEulerOrientationSet(G.Camera, 0, 0, 0, "xyz");
    MenuCameraPose();
}

// A sprite of the loading screen at its place; its picture comes separately.
iHandle makeLoadingSprite(const menu_layout::Sprite& s) {
    const iHandle sprite = iSpriteCreate(kSprite, G.Camera);
    setSpriteScale(sprite, static_cast<float>(s.sx), static_cast<float>(s.sy));
    const iVector2 at{static_cast<float>(s.x), static_cast<float>(s.y)};
    iSpriteLocationSet(sprite, &at);
    return sprite;
}

void makeLoadingScreen() {
    namespace loading = menu_layout::loading;
    G.LoadingBackground = makeLoadingSprite(loading::kBackground);
    iSpriteTextureSet(
        G.LoadingBackground,
        LoadPackTexture(loading::kBackground.pack, loading::kBackground.index, loading::kBackground.tag));
    iSpriteShow(G.LoadingBackground);
    G.ProgressSprite = makeLoadingSprite(loading::kBar);
    for (int i = 1; i <= loading::kSteps; ++i)
        G.ProgressTextures[i] =
            LoadPackTexture(loading::kBar.pack, static_cast<uint16_t>(loading::kBar.index + i - 1),
                            loading::kBar.tag + i - 1);
    SetLoadingStep(1);
    iSpriteShow(G.ProgressSprite);
    iRender();
}

void makeBackdrops() {
    for (int i = 0; i < 3; ++i) {
        G.Backdrop[i] = MakeElement(menu_layout::backdrop::kPieces[i]);
        iMeshShow(G.Backdrop[i]);
    }
}

void makeFonts() {
    iTextureMipLevelsSet(0);
    G.Font1 = iFontCreate("data\\_fontg\\RedadUVO.wid", G.Camera);
    G.Font2 = iFontCreate("data\\_fontg\\RedadUVO.wid", G.Camera);
    iTextureMipLevelsSet(1);
}

// Steps 2 to 6, the same on both paths.
void makeCommonScene() {
    iEscEnable(0);
    makeCamera();
    makeLoadingScreen();
    iTextureMipLevelsSet(1);
    CreatePromoScreen();
    makeBackdrops();
    AdvanceLoading();
    makeFonts();
    AdvanceLoading();
}

void createScreens() {
    CreateScreens(AdvanceLoading);
    GameScreenHooks hooks;
    hooks.enterRecordIfBeaten = EnterRecordIfBeaten;
    hooks.hideGameQuestions = [] {
        G.ExitGameMenu->Hide();
        HideNameEntry();
    };
    SetGameScreenHooks(hooks);
}

void makeSoundsPointerLight() {
    G.MoveSound = iSoundCreate("sound\\13.WAV", 0);
    G.SelectSound = iSoundCreate("sound\\14.wav", 0);
    constexpr const char* tracks[4] = {"sound\\Rezivoze Zurizi1.wav", "sound\\Rezivoze Zurizi2.wav",
                                       "sound\\Rezivoze Zurizi3.wav", "sound\\Rezivoze Zurizi4.wav"};
    for (int i = 0; i < 4; ++i)
        G.MusicTracks[i] = iSoundCreate(tracks[i], 0);
    AdvanceLoading();
    AdvanceLoading();

    G.PointerSprite = iSpriteCreate(kSprite, G.Camera);
    iSpriteTextureSwap(G.PointerSprite, iTextureCreate("data\\cursor.png"));
    G.Cursor3D = iMeshCreate("data\\Kursor.x");
    iMeshLocationSet(G.Cursor3D, 0, 10, 2);
    iMeshScaleSet(G.Cursor3D, 0.003f, 0.003f, 0.003f);
    G.LightDirection = {-1, -1, 1};
    G.LightColour = {1, 1, 1, 0.3f};
    iLightDirectionalSet(&G.LightDirection, &G.LightColour);
    iMouseResolutionSet(800);
}

void showMenu() {
    G.MainMenu->Show();
    iSpriteShow(G.PointerSprite);
    iMeshShow(G.Cursor3D);
}

// The loading pictures go away, ready for the level start's use.
void finishLoading() {
    G.SceneBuilt = 1;
    HideLoading();
}

// The game's states, and the wait for the score exchange, which stands over the game scene as well.
bool showsGameView(uint8_t state) {
    return IsGameState(state) || state == ssSending;
}

// The game as it was before the restart: its bodies as they were, the scene, and the question or entry on
// view. Nothing of the game changes, so it goes on exactly as it would have without the restart, and its
// replay (which holds no restart) plays the same game.
void restoreGameView(uint8_t state) {
    GameCameraPose();
    ShowGameScene();
    if (IsInGameQuestionState(state)) G.ExitGameMenu->Show();
    if (IsNameEntryState(state)) G.RecordInputMenu->Show();
    PlayMusic("2");
}

} // namespace

void InitScene() {
    iRenderingDisable();
    iPhysicsAccuracySet(5.0f);
    StartFrameClock();
    const bool firstBuild = G.SceneBuilt == 0;

    makeCommonScene();
    if (firstBuild)
        createScreens();
    else
        RebuildScreens(AdvanceLoading);
    makeSoundsPointerLight();
    showMenu();
    if (firstBuild) SetScreenState(ssMainMenu);
    AdvanceLoading();
    if (firstBuild)
        CreateGame();
    else if (GameBuilt()) {
        GameRebuild();
        PlaceGameAfterRestart();
    }
    AdvanceLoading();
    finishLoading();
    ApplyFrameCounterSetting();

    if (!firstBuild && showsGameView(G.ScreenState))
        restoreGameView(G.ScreenState);
    else
        PlayMusic("1");
}
