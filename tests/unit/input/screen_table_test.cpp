#include <gtest/gtest.h>

#include <set>

#include "input/screen_table.h"
#include "names.h"

namespace {

// Every screen state the program sets.
constexpr uint8_t kAllStates[] = {
    ssNone,          ssStartGame, ssPlaying,      ssMainMenu,   ssOptions,          ssHelp,      ssBindHotkey,
    ssQuitConfirm,   ssRecords,   ssClearConfirm, ssPaused,     ssLeaveGameConfirm, ssNameEntry, ssNameTyping,
    ssCountryTyping, ssSendOffer, ssSending,      ssSendFailed, ssBindUp,           ssBindDown,  ssBindRight,
    ssBindLeft,      ssBindFire,  ssSelectShip,   ssPromo};

// No key acts before the screens exist, while a result is being sent, or on the promotional screen.
bool takesNoInput(uint8_t state) {
    return state == ssNone || state == ssSending || state == ssPromo;
}

} // namespace

TEST(ScreenTable, EveryStateThatTakesInputHasOneRowWithKeys) {
    for (uint8_t state : kAllStates) {
        const ScreenInput* row = ScreenInputFor(state);
        if (takesNoInput(state)) {
            EXPECT_EQ(row, nullptr) << "state " << int(state);
            continue;
        }
        ASSERT_NE(row, nullptr) << "state " << int(state) << " has no row";
        EXPECT_EQ(row->state, state);
        EXPECT_NE(row->keys, nullptr) << "state " << int(state) << " has no keys";
    }
}

TEST(ScreenTable, RowsAreForKnownStatesAndNoStateTwice) {
    const std::set<uint8_t> known(std::begin(kAllStates), std::end(kAllStates));
    std::set<uint8_t> seen;
    for (const ScreenInput& row : ScreenInputs()) {
        EXPECT_TRUE(known.count(row.state)) << "row for unknown state " << int(row.state);
        // A second row for a state would never be reached.
        EXPECT_TRUE(seen.insert(row.state).second) << "state " << int(row.state) << " has two rows";
    }
}
