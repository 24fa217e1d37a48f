/*
 * Sorts screen states into groups by looking them up in fixed lists, so a state may be in several
 * groups or none. The options states are all menu states, and the name entry states all game
 * states. ssSending counts as an in-game question but not as a game state.
 */
#include "state/screen_state.h"

#include <algorithm>

bool StateIn(uint8_t state, std::initializer_list<uint8_t> states) {
    return std::find(states.begin(), states.end(), state) != states.end();
}

bool IsMenuState(uint8_t s) {
    return StateIn(s,
                   {ssStartGame, ssMainMenu, ssOptions, ssHelp, ssBindHotkey, ssQuitConfirm, ssRecords,
                    ssClearConfirm, ssBindUp, ssBindDown, ssBindRight, ssBindLeft, ssBindFire, ssSelectShip});
}

bool IsGameState(uint8_t s) {
    return StateIn(s, {ssPlaying, ssPaused, ssLeaveGameConfirm, ssNameEntry, ssNameTyping, ssCountryTyping,
                       ssSendOffer, ssSendFailed});
}

bool IsInGameQuestionState(uint8_t s) {
    return StateIn(s, {ssLeaveGameConfirm, ssSendOffer, ssSending, ssSendFailed});
}

bool IsNameEntryState(uint8_t s) {
    return StateIn(s, {ssNameEntry, ssNameTyping, ssCountryTyping});
}

bool IsOptionsState(uint8_t s) {
    return StateIn(s, {ssOptions, ssBindHotkey, ssBindUp, ssBindDown, ssBindRight, ssBindLeft, ssBindFire});
}
