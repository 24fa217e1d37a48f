#include "menus/records_menu.h"

#include <cstdio>

#include "menus/exit_menu.h"
#include "menus/screen_kit.h"
#include "state/records.h"
#include "state/shared_state.h"

namespace layout = menu_layout::records;

std::string FormatScoreRow(const std::string& name, int score) {
    char line[64];
    std::snprintf(line, sizeof line, "%10s   %6d", name.c_str(), score);
    return line;
}

void TRecordsMenu::Init() {
    Build();
    Highlight = 1;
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
    if (Highlight == 0) Highlight = 2;
}

void TRecordsMenu::MoveHighlight(Direction direction) {
    const bool onTab = Highlight >= 4 && Highlight <= 6;
    switch (direction) {
    case Direction::Up:
        if (Highlight == 1)
            Highlight = 4;
        else if (Highlight == 2)
            Highlight = 6;
        break;
    case Direction::Down:
        if (onTab) Highlight = 1;
        break;
    case Direction::Left:
        if (onTab)
            Highlight = Highlight == 4 ? 6 : Highlight - 1;
        else if (Highlight == 1 || Highlight == 2)
            Highlight = 3 - Highlight;
        break;
    case Direction::Right:
        if (onTab)
            Highlight = Highlight == 6 ? 4 : Highlight + 1;
        else if (Highlight == 1 || Highlight == 2)
            Highlight = 3 - Highlight;
        break;
    }
    if (Highlight >= 4 && Highlight <= 6) Table = Highlight - 4;
}

void TRecordsMenu::Update() {
    Fade(Levels[0], Highlight == 1, Buttons[1], FadeStep());
    Fade(Levels[1], Highlight == 2, Buttons[3], FadeStep());
    const bool onView = G.ScreenState == ssRecords;
    for (int t = 0; t < 3; ++t)
        ShowMesh(Tabs[3 * t + 2], onView && t == Table);
    for (int t = 0; t < 3; ++t)
        Fade(Levels[2 + t], Highlight == 4 + t, Tabs[3 * t + 1], FadeStep());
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
    }
}

void ClearScores() {
    // The whole table is written atomically over the old file, so a failure never loses the old tables.
    G.HighScores = DefaultHighScores(false);
    SaveHighScores(G.HighScores);
    G.RecordsMenu->NewEntryRow = 0;
    iPrintsHide();
    G.ExitMenu->Hide();
    SetScreenState(ssRecords);
    G.RecordsMenu->Show();
    PlaySelectSound();
}
