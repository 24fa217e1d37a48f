#include "state/screen_state.h"

#include <algorithm>
#include <initializer_list>

namespace {
bool oneOf(uint8_t state, std::initializer_list<uint8_t> states) {
    return std::find(states.begin(), states.end(), state) != states.end();
}
} // namespace

bool IsMenuState(uint8_t s) {
    return oneOf(s, {ssStartGame, ssMainMenu, ssOptions, ssHelp, ssBindHotkey, ssQuitConfirm, ssRecords,
                     ssClearConfirm, ssBindUp, ssBindDown, ssBindRight, ssBindLeft, ssBindFire, ssSelectShip});
}

bool IsGameState(uint8_t s) {
    return oneOf(s, {ssPlaying, ssPaused, ssLeaveGameConfirm, ssNameEntry, ssNameTyping, ssCountryTyping,
                     ssSendOffer, ssSendFailed});
}

bool IsInGameQuestionState(uint8_t s) {
    return oneOf(s, {ssLeaveGameConfirm, ssSendOffer, ssSending, ssSendFailed});
}

bool IsNameEntryState(uint8_t s) { return oneOf(s, {ssNameEntry, ssNameTyping, ssCountryTyping}); }
