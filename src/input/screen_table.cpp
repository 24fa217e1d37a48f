// The one table from screen states to the screens' input handlers. Adding a screen state that takes input
// is one row here, next to the screen's own file in screens/.
#include "input/screen_table.h"

#include "input/screens/screens.h"
#include "state/screen_state.h"

namespace {

using namespace screen;

// clang-format off
constexpr ScreenInput kRows[] = {
    // state               keys                          hover                  click
    {ssStartGame,          start_game::Keys,             start_game::Hover,     start_game::Click},
    {ssPlaying,            game::PlayingKeys,            nullptr,               nullptr},
    {ssMainMenu,           main_menu::Keys,              nullptr,               nullptr},
    {ssOptions,            options::Keys,                options::Hover,        options::Click},
    {ssHelp,               help::Keys,                   help::Hover,           help::Click},
    {ssBindHotkey,         options::HotkeyCaptureKeys,   nullptr,               nullptr},
    {ssQuitConfirm,        menu_question::QuitKeys,      menu_question::Hover,  menu_question::QuitClick},
    {ssRecords,            records::Keys,                records::Hover,        records::Click},
    {ssClearConfirm,       menu_question::ClearKeys,     menu_question::Hover,  menu_question::ClearClick},
    {ssPaused,             game::PausedKeys,             nullptr,               nullptr},
    {ssLeaveGameConfirm,   game_question::LeaveKeys,     game_question::Hover,  game_question::LeaveClick},
    {ssNameEntry,          name_entry::Keys,             name_entry::Hover,     name_entry::Click},
    {ssNameTyping,         name_entry::TypingKeys,       name_entry::Hover,     name_entry::Click},
    {ssCountryTyping,      name_entry::TypingKeys,       name_entry::Hover,     name_entry::Click},
    {ssSendOffer,          game_question::SendKeys,      game_question::Hover,  game_question::SendClick},
    {ssSendFailed,         game_question::SendKeys,      game_question::Hover,  game_question::SendClick},
    {ssBindUp,             options::MovementCaptureKeys, options::Hover,        options::Click},
    {ssBindDown,           options::MovementCaptureKeys, options::Hover,        options::Click},
    {ssBindRight,          options::MovementCaptureKeys, options::Hover,        options::Click},
    {ssBindLeft,           options::MovementCaptureKeys, options::Hover,        options::Click},
    {ssBindFire,           options::FireCaptureKeys,     nullptr,               nullptr},
    {ssSelectShip,         select_ship::Keys,            select_ship::Hover,    select_ship::Click},
};
// clang-format on

} // namespace

// The table is searched by value, not indexed by it, so its rows may stand in any order and need
// not follow the numbering of the states. The pointer leads into the static table: it is not the
// caller's to free, and it stays good after the screen state has moved on, though it then
// describes the old state.
const ScreenInput* ScreenInputFor(uint8_t state) {
    // The row is bound by reference because its address is returned; a copy would be gone once the
    // loop ends. The first match wins, so a second row for the same state would never be reached.
    for (const ScreenInput& row : kRows)
        if (row.state == state) return &row;
    // A state such as ssPromo has no row and ends here. Callers test twice, the row and then the
    // handler: ssPlaying is found, yet its hover and click are null.
    return nullptr;
}

// The span views the table itself and takes its length from the array, so a row added to kRows
// appears here with no count to adjust.
std::span<const ScreenInput> ScreenInputs() {
    return kRows;
}
