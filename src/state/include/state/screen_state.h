// The screen-state codes. No other value is ever set.
#pragma once

#include <cstdint>
#include <initializer_list>

enum : uint8_t {
    ssNone = 0,
    ssStartGame = 2,
    ssPlaying = 4,
    ssMainMenu = 5,
    ssOptions = 6,
    ssHelp = 8,
    ssBindHotkey = 10,
    ssQuitConfirm = 11,
    ssRecords = 12,
    ssClearConfirm = 13,
    ssPaused = 14,
    ssLeaveGameConfirm = 16,
    ssNameEntry = 19,
    ssNameTyping = 20,
    ssCountryTyping = 21,
    ssSendOffer = 24,
    ssSending = 26,
    ssSendFailed = 27,
    ssBindUp = 30,
    ssBindDown = 31,
    ssBindRight = 32,
    ssBindLeft = 33,
    ssBindFire = 34,
    ssSelectShip = 36,
    ssPromo = 37,
};

// True when `state` is one of `states`.
bool StateIn(uint8_t state, std::initializer_list<uint8_t> states);

// Menu states {2, 5, 6, 8, 10..13, 30..34, 36}: the menu screens animate.
bool IsMenuState(uint8_t state);
// Game states {4, 14, 16, 19, 20, 21, 24, 27}: restored after an engine restart.
bool IsGameState(uint8_t state);
// In-game question states {16, 24, 26, 27}.
bool IsInGameQuestionState(uint8_t state);
// Name-entry states {19, 20, 21}.
bool IsNameEntryState(uint8_t state);
// The options screen at rest or capturing a key {6, 10, 30..34}.
bool IsOptionsState(uint8_t state);
