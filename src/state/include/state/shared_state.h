// The program-wide state every part of the game reads and writes directly: the screen-state code, the
// one instance of each screen and of the game, the settings and high-score tables, the engine handles
// several parts share, the frame clock and the main loop's flags. One struct, one instance.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/engine.h"
#include "state/records.h"
#include "state/screen_state.h"

class TMainMenu;
class THelpMenu;
class TExitMenu;
class TExitGameMenu;
class TOptMenu;
class TSelectShipMenu;
class TStartGameMenu;
class TRecordsMenu;
class TRecordInputMenu;
class TGame;

// The screen-state byte, set on the main thread only, through SetScreenState, the one writer (the score
// exchange's worker reports how it ended and the main thread acts on it). It is atomic so that any thread
// may read it. Every part reads it as a plain byte (G.ScreenState == ssPlaying, or G.ScreenState.load()).
class ScreenStateByte {
public:
    ScreenStateByte() = default;
    ScreenStateByte(const ScreenStateByte& other) : value_(other.load()) {}
    ScreenStateByte& operator=(const ScreenStateByte& other) {
        value_.store(other.load());
        return *this;
    }
    uint8_t load() const { return value_.load(); }
    operator uint8_t() const { return load(); }

private:
    friend void SetScreenState(uint8_t state);
    std::atomic<uint8_t> value_{0};
};

struct SharedState {
    ScreenStateByte ScreenState;

    // Screen objects, created at the first scene initialisation and kept for the whole run.
    TMainMenu* MainMenu = nullptr;
    THelpMenu* HelpMenu = nullptr;
    TExitMenu* ExitMenu = nullptr;
    TExitGameMenu* ExitGameMenu = nullptr;
    TOptMenu* OptMenu = nullptr;
    TSelectShipMenu* SelectShipMenu = nullptr;
    TStartGameMenu* StartGameMenu = nullptr;
    TRecordsMenu* RecordsMenu = nullptr;
    TRecordInputMenu* RecordInputMenu = nullptr;

    TGame* Game = nullptr; // the one game, created empty at the first scene initialisation

    // Settings (current copy runs the game; the options screen edits the other until it applies it),
    // high scores (the one-shot resume record only sets the first screen state).
    GameSettings Settings;
    GameSettings EditedSettings;
    HighScoreTable HighScores;

    // Game choices.
    uint8_t Difficulty = 0;   // 0..2
    uint8_t SelectedShip = 0; // 1..4
    int32_t RecordPlace = 0;  // 1..10

    // Camera and light.
    iHandle Camera = 0;
    iVector LightDirection{0, 0, 0};
    iColor LightColour{0, 0, 0, 0};

    // Text: the first font serves the menus and messages, the second the HUD.
    iHandle Font1 = 0;
    iHandle Font2 = 0;

    // Pointer.
    iHandle PointerSprite = 0;
    iHandle Cursor3D = 0;
    long double PrevPointerX = 0;
    long double PrevPointerY = 0;
    long double CursorSpin = 0;
    uint8_t ButtonClicked = 0; // 0 none, 1 left, 2 right
    uint8_t ButtonHeld = 0;

    // Menu backdrop.
    iHandle Backdrop[3] = {0, 0, 0};

    // Loading screen.
    iHandle LoadingBackground = 0;
    iHandle ProgressSprite = 0;
    iHandle ProgressTextures[11] = {}; // [1..10]
    int32_t ProgressCounter = 0;

    // Sounds.
    iHandle MoveSound = 0;
    iHandle SelectSound = 0;
    iHandle MusicTracks[4] = {0, 0, 0, 0}; // [0] menu music, [1..3] game music per landscape

    // Frame clock: FrameScale is the last frame's length in frame units (kFrameUnitSeconds).
    int64_t ClockFrequency = 0;
    long double ClockReciprocal = 0;
    int64_t ClockPrevious = 0;
    long double FrameScale = 0;

    // Main loop.
    int32_t RestartRequested = 0; // 0 or -1 (state/restart.h)
    uint8_t RestartNeeded = 0;    // the display options changed: reopen at once with the new ones
    uint8_t ShowMinimized = 0;
    uint8_t WindowProcEnabled = 1;
    uint8_t SceneBuilt = 0;
};

extern SharedState G;

// The frame unit: what moves by a step a frame moves that step every 0.013 s (about 77 frames a second).
inline constexpr long double kFrameUnitSeconds = 0.013L;

// The one writer of G.ScreenState.
void SetScreenState(uint8_t state);

// Effects and music follow the volume rule: setting / 300 + 0.66, set right before each start.
float EffectsVolume();
float MusicVolume();
// Starts a sound at the effects volume: from its beginning, or with `restart` false only when it is not
// already playing.
void PlayAtEffectsVolume(iHandle sound, bool restart = true);
