// The local high-score tables, one per difficulty, framed by the bottom panel.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "menus/screen_kit.h"

// The items, as Highlight keeps them: the two buttons, then the tabs of tables 0..2 (3 is no item).
enum class RecordsItem : uint8_t { Clear = 1, World, Tab0 = 4, Tab1, Tab2 };
template <> inline constexpr bool kScreenItem<RecordsItem> = true;

class TRecordsMenu {
public:
    uint8_t Highlight = 0; // a RecordsItem
    iHandle Background = 0;
    uint8_t Table = 0; // table on view, 0..2
    uint8_t Shown = 0;
    // The entry the player entered last (table 0..2, row 1..10), drawn in its own colour so it is found at
    // a glance; NewEntryRow 0 when there is none (none yet, or the tables were cleared).
    uint8_t NewEntryTable = 0;
    int NewEntryRow = 0;
    // The entry whose replay R plays (1..10), moved with Page Up and Page Down; a new entry takes it.
    int WatchRow = 1;
    iHandle Buttons[4] = {};    // clear plain, clear lit, world plain, world lit
    iHandle Tabs[9] = {};       // per tab: plain, lit, selected
    long double Levels[5] = {}; // clear, world, tabs 1..3

    void Init();
    void Build();
    void Show();
    void Hide();
    void Update();

    enum class Direction { Up, Down, Left, Right };
    // The arrow keys' move of the highlight; the table on view follows a tab.
    void MoveHighlight(Direction direction);
    // Page Up and Page Down: the entry to watch moves up or down a row, round the ends.
    void MoveWatchRow(int rows);
};

// Refills every table with "Anonymous", 10000 down to 1000, writes the file and shows the tables again.
void ClearScores();
// One line of a table: the name right-aligned in 10 characters, three spaces, the score in 6.
std::string FormatScoreRow(const std::string& name, int score);
