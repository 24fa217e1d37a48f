#include "menus/records_menu.h"

#include <cstdio>

#include "menus/exit_menu.h"
#include "menus/screen_kit.h"
#include "state/records.h"
#include "state/replay_store.h"
#include "state/shared_state.h"

namespace layout = menu_layout::records;

namespace {
// The mark before the entry R plays, and the line that says so under the table.
constexpr float kWatchMarkX = -3.5f;
constexpr const char* kWatchHint = "R: WATCH REPLAY   PG UP / PG DN: CHOOSE";
constexpr float kWatchHintX = -5.5f, kWatchHintY = -7.4f; // under the two buttons
} // namespace

std::string FormatScoreRow(const std::string& name, int score) {
    char line[64];
    std::snprintf(line, sizeof line, "%10s   %6d", name.c_str(), score);
    return line;
}

void TRecordsMenu::Init() {
    Build();
    Highlight = ItemCode(RecordsItem::Clear);
}

void TRecordsMenu::Build() {
    Background = MakeElement(layout::kBackground);
    MakeElements(Buttons, layout::kButtons);
    MakeElements(Tabs, layout::kTabs);
    Shown = 0;
    Levels[0] = Levels[1] = 0;
    iMeshAlphaSet(Buttons[1], 0);
    iMeshAlphaSet(Buttons[3], 0);
}

void TRecordsMenu::Show() {
    Shown = 1;
    if (NewEntryRow >= 1 && NewEntryRow <= 10 && NewEntryTable == Table) WatchRow = NewEntryRow;
    iMeshShow(Background);
    for (iHandle b : Buttons)
        iMeshShow(b);
    for (int t = 0; t < 3; ++t) {
        iMeshShow(Tabs[3 * t]);
        iMeshShow(Tabs[3 * t + 1]);
    }
}

void TRecordsMenu::Hide() {
    Shown = 0;
    iMeshHide(Background);
    for (iHandle b : Buttons)
        iMeshHide(b);
    for (iHandle t : Tabs)
        iMeshHide(t);
    if (Highlight == 0) Highlight = ItemCode(RecordsItem::World);
}

void TRecordsMenu::MoveHighlight(Direction direction) {
    using I = RecordsItem;
    const bool onTab = ItemIn(Highlight, I::Tab0, I::Tab2);
    const bool onButton = ItemIn(Highlight, I::Clear, I::World);
    auto set = [this](I item) { Highlight = ItemCode(item); };
    // Up leads from a button to the tab above it; left and right run round the tabs, or swap the buttons.
    switch (direction) {
    case Direction::Up:
        if (Highlight == I::Clear)
            set(I::Tab0);
        else if (Highlight == I::World)
            set(I::Tab2);
        break;
    case Direction::Down:
        if (onTab) set(I::Clear);
        break;
    case Direction::Left:
        if (Highlight == I::Tab0)
            set(I::Tab2);
        else if (onTab)
            --Highlight;
        else if (onButton)
            set(Highlight == I::Clear ? I::World : I::Clear);
        break;
    case Direction::Right:
        if (Highlight == I::Tab2)
            set(I::Tab0);
        else if (onTab)
            ++Highlight;
        else if (onButton)
            set(Highlight == I::Clear ? I::World : I::Clear);
        break;
    }
    if (ItemIn(Highlight, I::Tab0, I::Tab2)) Table = static_cast<uint8_t>(Highlight - ItemCode(I::Tab0));
}

void TRecordsMenu::MoveWatchRow(int rows) {
    WatchRow = (WatchRow - 1 + rows + 10) % 10 + 1;
}

void TRecordsMenu::Update() {
    Fade(Levels[0], Highlight == RecordsItem::Clear, Buttons[1], FadeStep());
    Fade(Levels[1], Highlight == RecordsItem::World, Buttons[3], FadeStep());
    const bool onView = G.ScreenState == ssRecords;
    for (int t = 0; t < 3; ++t)
        ShowMesh(Tabs[3 * t + 2], onView && t == Table);
    for (int t = 0; t < 3; ++t)
        Fade(Levels[2 + t], Highlight == ItemCode(RecordsItem::Tab0) + t, Tabs[3 * t + 1], FadeStep());
    if (!onView) return;
    iPrintsHide();
    SetMenuTextColour();
    if (!Shown) return;
    const int table = Table > 2 ? 0 : Table;
    for (int r = 1; r <= 10; ++r) {
        const HighScoreEntry& e = G.HighScores.at(table, r);
        const bool isNew = NewEntryRow == r && NewEntryTable == table;
        if (isNew) iPrintColorSet(1.0f, 0.78f, 0.3f, 1);
        // Tall small prints, a glyph as far from the next as the table's columns were laid out for; the
        // capitals' middle on the middle of the row's strip.
        PrintTextScaled(FormatScoreRow(e.EntryName.str(), e.EntryScore), -2.8f, 3.4f - 0.79f * r, 0.4f, 0.42f,
                        0.14f);
        if (isNew) SetMenuTextColour();
        if (r == WatchRow) PrintTextScaled(">", kWatchMarkX, 3.4f - 0.79f * r, 0.4f, 0.42f, 0.14f);
    }
    PrintTextScaled(kWatchHint, kWatchHintX, kWatchHintY, 0.3f, 0.32f, 0.1f);
}

void ClearScores() {
    // The whole table is written atomically over the old file, so a failure never loses the old tables.
    G.HighScores = DefaultHighScores(false);
    SaveHighScores(G.HighScores);
    replay::ForgetEntries();
    G.RecordsMenu->NewEntryRow = 0;
    iPrintsHide();
    G.ExitMenu->Hide();
    SetScreenState(ssRecords);
    G.RecordsMenu->Show();
    PlaySelectSound();
}
