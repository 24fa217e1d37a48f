// The screens' operations: options, high scores, name entry, ship and difficulty choice, help, questions.
#include <cstring>
#include <fstream>

#include "game/game_link.h"
#include "menu_fixture.h"

namespace {

// A file of the fixture's game folder.
std::string fileBytes(const char* path) {
    // A missing file reads as an empty string, so the comparison fails instead of throwing.
    std::ifstream in(storage::GameFile(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

using Options = MenuFixture;

TEST_F(Options, ResolutionWrapsBothWays) {
    // Resolutions run from 0 to 2, so one step up from 2 gives 0 and one step down from 0 gives 2.
    // ResolutionUp keeps the direction of the last step.
    G.EditedSettings.Resolution = 2;
    G.OptMenu->StepResolution(true);
    EXPECT_EQ(G.EditedSettings.Resolution, 0);
    EXPECT_EQ(G.OptMenu->ResolutionUp, 1);
    G.OptMenu->StepResolution(false);
    EXPECT_EQ(G.EditedSettings.Resolution, 2);
    EXPECT_EQ(G.OptMenu->ResolutionUp, 0);
}

// Each case changes one field of otherwise default settings, so the restart can be put down to
// that field alone. The defaults are windowed, which is why resolution and depth do not count
// until the full-screen part below.
TEST_F(Options, ApplyRestartsOnlyForDisplayChanges) {
    struct Case {
        const char* what;
        void (*change)(GameSettings&);
        bool restart;
    };
    const Case cases[] = {
        {"nothing", [](GameSettings&) {}, false},
        {"window mode", [](GameSettings& s) { s.WindowMode = 0; }, true},
        {"vsync", [](GameSettings& s) { s.VideoSwitch1 = 0; }, true},
        {"frame counter", [](GameSettings& s) { s.VideoSwitch2 = 1; }, true},
        {"resolution in a window", [](GameSettings& s) { s.Resolution = 2; }, false},
        {"depth in a window", [](GameSettings& s) { s.ColourDepth = 1; }, false},
        {"hotkey", [](GameSettings& s) { s.HotkeyCode = 60; }, false},
    };
    for (const Case& c : cases) {
        G.Settings = GameSettings{};
        G.EditedSettings = G.Settings;
        c.change(G.EditedSettings);
        // Apply moves to the main menu when a restart is due, so the state has to be set again for
        // each case.
        SetScreenState(ssOptions);
        G.RestartRequested = 0;
        G.OptMenu->Apply();
        EXPECT_EQ(G.RestartNeeded != 0, c.restart) << c.what;
        EXPECT_EQ(G.RestartRequested != 0, c.restart) << c.what;
        EXPECT_EQ(G.ScreenState, c.restart ? ssMainMenu : ssOptions) << c.what;
        // The edits are taken over and saved whether or not a restart follows. The file is the raw
        // bytes of GameSettings, so a change to that struct's layout changes the file format too.
        EXPECT_EQ(std::memcmp(&G.Settings, &G.EditedSettings, sizeof(GameSettings)), 0) << c.what;
        EXPECT_EQ(fileBytes("data/settings.dat"),
                  std::string(reinterpret_cast<const char*>(&G.Settings), sizeof(GameSettings)))
            << c.what;
        // Cleared by hand, so that a flag left from this case cannot decide the next one.
        G.RestartNeeded = 0;
    }
    // In full screen a new resolution or depth needs the display re-created.
    G.Settings = GameSettings{};
    // Both records are put in full screen before the edit, which leaves the colour depth as their
    // only difference.
    G.Settings.WindowMode = 0;
    G.EditedSettings = G.Settings;
    G.EditedSettings.ColourDepth = 1;
    G.OptMenu->Apply();
    EXPECT_TRUE(G.RestartNeeded);
    G.RestartNeeded = 0;
}

// A restart rebuilds the options on page 1: a highlight page 1 has stays, one it lacks goes to the first row,
// so the arrow keys and Enter act on a row that is there.
TEST_F(Options, RebuildKeepsOnlyAHighlightThePageShownHas) {
    struct Case {
        uint8_t page, highlight, kept;
    };
    // Row 7 of page 3 has no counterpart on page 1 and falls back to 1, while row 6 has one and
    // stays. The tab row is kept as well.
    constexpr Case cases[] = {{3, 7, 1}, {3, 6, 6}, {3, 2, 2},
                              {2, 2, 2}, {1, 6, 6}, {3, TOptMenu::kTabRow, TOptMenu::kTabRow}};
    for (const Case& c : cases) {
        G.OptMenu->Page = c.page;
        G.OptMenu->Highlight = c.highlight;
        G.OptMenu->Build();
        EXPECT_EQ(G.OptMenu->Page, 1);
        EXPECT_EQ(G.OptMenu->Highlight, c.kept) << "page " << int(c.page) << " row " << int(c.highlight);
        // kTabRow is a marker rather than a row number, so it is counted as 0 before the
        // comparison with the row count.
        EXPECT_LE(G.OptMenu->Highlight == TOptMenu::kTabRow ? 0 : G.OptMenu->Highlight,
                  TOptMenu::RowsOnPage(1));
    }
}

TEST_F(Options, SliderVolumeFromThePointer) {
    struct Case {
        long double x;
        int volume;
    };
    // The slider runs from -2.3 to 7.4, 9.7 units for 100 steps, and fractions are dropped: 2.55
    // is 4.85 units along and gives 50, while 7.39 gives 99.9 and so 99. Positions beyond the ends
    // are held at 0 and 100.
    constexpr Case cases[] = {{-3, 0},     {-2.3L, 0},  {-2.2L, 1}, {2.55L, 50},
                              {7.39L, 99}, {7.4L, 100}, {9, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(TOptMenu::VolumeAt(c.x), c.volume) << static_cast<double>(c.x);
}

TEST_F(Options, HotkeyTextPrefixesCtrlAltShift) {
    EXPECT_EQ(HotkeyText(scan::F12, false, false, false), "F12");
    EXPECT_EQ(HotkeyText(scan::F12, true, true, true), "CTRL+ALT+SHIFT+F12");
    EXPECT_EQ(HotkeyText(scan::F, true, false, true), "CTRL+SHIFT+F");
    EXPECT_EQ(HotkeyText(scan::NumLock, false, true, false),
              "ALT+"); // a key without a name shows its prefixes
}

TEST_F(Options, SaveCurrentDropsUnappliedEdits) {
    G.EditedSettings.WindowMode = 0;
    G.Settings.MusicVolume = 77;
    G.OptMenu->SaveCurrent();
    EXPECT_EQ(G.EditedSettings.WindowMode, 1);
    EXPECT_EQ(G.EditedSettings.MusicVolume, 77);
    G.OptMenu->RestoreDefaultKeys();
    EXPECT_EQ(G.Settings.KeyFire, scan::Space);
    EXPECT_EQ(G.Settings.HotkeyCode, scan::F12);
}

using HighScores = MenuFixture;

TEST_F(HighScores, PlaceIsTheBestEntryStrictlyBeaten) {
    // Table 1 holds 10000, 9000, ..., 1000.
    struct Case {
        int score, place;
    };
    // A tie does not beat an entry: 5000 equals the sixth score and takes place 7, 5001 takes
    // place 6. 1000 only equals the tenth, so it gets 0, which means no place.
    constexpr Case cases[] = {{1000, 0}, {1001, 10}, {5000, 7}, {5001, 6}, {10000, 2}, {10001, 1}, {-5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RecordPlaceFor(c.score, 1), c.place) << c.score;
    // Tables are numbered 0 to 2; a number outside that range gives no place, however high the
    // score.
    EXPECT_EQ(RecordPlaceFor(999999, 3), 0);
}

TEST_F(HighScores, ConfirmInsertsAndShiftsAndWritesTheFile) {
    G.Difficulty = 1;
    // 9500 lies between the first two scores of table 1, so the entry must land at place 2 and
    // push the rest down by one.
    SetScore(9500);
    ASSERT_TRUE(G.RecordInputMenu->EnterIfRecord(GetScore(), 1));
    EXPECT_EQ(G.ScreenState, ssNameEntry);
    EXPECT_EQ(G.RecordPlace, 2);
    G.RecordInputMenu->Name = "Rowan";
    G.RecordInputMenu->Country = "Atlantis";
    G.RecordInputMenu->Confirm();
    EXPECT_EQ(G.ScreenState, ssSendOffer);
    // The first index is the difficulty, counted from 0, the second the place, counted from 1.
    EXPECT_EQ(G.HighScores.at(1, 1).EntryScore, 10000);
    EXPECT_EQ(G.HighScores.at(1, 2).EntryName.str(), "Rowan");
    EXPECT_EQ(G.HighScores.at(1, 2).EntryScore, 9500);
    EXPECT_EQ(G.HighScores.at(1, 3).EntryScore, 9000);
    EXPECT_EQ(G.HighScores.at(1, 10).EntryScore, 2000); // the old tenth is dropped
    EXPECT_EQ(G.HighScores.at(0, 2).EntryScore, 9000);  // other tables untouched
    // The country is also kept in the settings, where the next name entry takes it from.
    EXPECT_EQ(G.Settings.Country.str(), "Atlantis");
    EXPECT_EQ(fileBytes("data/records.dat"),
              std::string(reinterpret_cast<const char*>(&G.HighScores), sizeof(HighScoreTable)));
}

TEST_F(HighScores, FieldsHoldTenCharactersWhateverTheRecordsSay) {
    // The stored length claims 200 characters where the field has room for ten, so reading it must
    // be limited to the field.
    G.Settings.Country.Length = 200; // a damaged settings file
    std::memcpy(G.Settings.Country.Chars, "ABCDEFGHIJ", 10);
    SetScore(20000);
    ASSERT_TRUE(G.RecordInputMenu->EnterIfRecord(GetScore(), 0));
    EXPECT_EQ(G.RecordInputMenu->Country, "ABCDEFGHIJ");
    TRecordInputMenu& m = *G.RecordInputMenu;
    m.Name.clear();
    // The flag picks the field, true for the name and false for the country. The last two of these
    // twelve letters are dropped.
    for (char c : std::string("abcdefghijkl"))
        m.TypeLetter(true, c);
    EXPECT_EQ(m.Name, "abcdefghij");
    m.Country.clear();
    m.Backspace(false); // nothing to remove
    EXPECT_EQ(m.Country, "");
    // Assigned directly, the name passes by the limit in TypeLetter, so Confirm has to cut it
    // again for the ten-character record.
    m.Name = "a name far longer than ten";
    m.Confirm();
    EXPECT_EQ(G.HighScores.at(0, 1).EntryName.str(), "a name far");
}

TEST_F(HighScores, ClearScoresRefillsWritesAndReturnsToTheTables) {
    // A score the default tables do not have, so the checks below can pass only if the tables were
    // really refilled.
    G.HighScores.at(2, 1).EntryScore = 123456;
    SetScreenState(ssClearConfirm);
    ClearScores();
    EXPECT_EQ(G.ScreenState, ssRecords);
    EXPECT_TRUE(G.RecordsMenu->Shown);
    for (int d = 0; d < 3; ++d)
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(G.HighScores.at(d, n).EntryName.str(), "Anonymous");
            // Place 1 gets 10000 and place 10 gets 1000, the same in all three tables.
            EXPECT_EQ(G.HighScores.at(d, n).EntryScore, 11000 - 1000 * n);
        }
    // Three tables of ten entries at 16 bytes each.
    EXPECT_EQ(fileBytes("data/records.dat").size(), 480u);
}

TEST_F(HighScores, RowsAreRightAligned) {
    // The name is padded on the left to 10 characters and the score to 9, so a row of this kind is
    // 19 wide.
    EXPECT_EQ(FormatScoreRow("Anonymous", 10000), " Anonymous    10000");
    EXPECT_EQ(FormatScoreRow("Al", 5), "        Al        5");
}

TEST_F(HighScores, ArrowKeysMoveBetweenButtonsAndTabs) {
    using D = TRecordsMenu::Direction;
    TRecordsMenu& m = *G.RecordsMenu;
    struct Case {
        uint8_t from;
        D d;
        uint8_t to;
    };
    const Case cases[] = {{1, D::Up, 4},    {2, D::Up, 6},   {5, D::Down, 1},  {1, D::Left, 2},
                          {2, D::Right, 1}, {4, D::Left, 6}, {6, D::Right, 4}, {5, D::Left, 4},
                          {4, D::Up, 4},    {1, D::Down, 1}};
    for (const Case& c : cases) {
        m.Highlight = c.from;
        // 9 is no real table, so it shows whether the move has set one.
        m.Table = 9;
        m.MoveHighlight(c.d);
        EXPECT_EQ(m.Highlight, c.to);
        // Highlights 4 to 6 are the tabs and select tables 0 to 2; landing on a button leaves the
        // table as it was.
        EXPECT_EQ(m.Table, c.to >= 4 ? c.to - 4 : 9);
    }
}

using Screens = MenuFixture;

TEST_F(Screens, NameEntryMoveStartsEditingTheFieldItLandsOn) {
    TRecordInputMenu& m = *G.RecordInputMenu;
    m.Highlight = 3;
    // True moves up: from 3 to the country, then to the name at 1, where a further move stays.
    m.Move(true);
    EXPECT_EQ(G.ScreenState, ssCountryTyping);
    m.Move(true);
    EXPECT_EQ(G.ScreenState, ssNameTyping);
    m.Move(true);
    EXPECT_EQ(m.Highlight, 1);
    m.Highlight = 4;
    // 4 is the last position and no text field, so the highlight stays and typing ends.
    m.Move(false);
    EXPECT_EQ(m.Highlight, 4);
    EXPECT_EQ(G.ScreenState, ssNameEntry);
}

TEST_F(Screens, LeavingAGameWithoutARecordReturnsToTheMenu) {
    // 10 is below the lowest table score of 1000, so no name entry follows and the lives are back
    // at 3. The 50000 below beats the first entry.
    SetScore(10);
    SetScreenState(ssLeaveGameConfirm);
    G.ExitGameMenu->LeaveGame();
    EXPECT_EQ(G.ScreenState, ssMainMenu);
    EXPECT_EQ(GetLives(), 3);
    SetScore(50000);
    SetScreenState(ssLeaveGameConfirm);
    G.ExitGameMenu->LeaveGame();
    EXPECT_EQ(G.ScreenState, ssNameEntry);
    EXPECT_EQ(G.RecordPlace, 1);
}

TEST_F(Screens, ShipsAndHelpPagesWrapAround) {
    // Ships are numbered 1 to 4, with no ship 0, so the wrap goes from 4 to 1.
    G.SelectedShip = 4;
    G.SelectShipMenu->StepShip(true);
    EXPECT_EQ(G.SelectedShip, 1);
    G.SelectShipMenu->StepShip(false);
    EXPECT_EQ(G.SelectedShip, 4);

    THelpMenu& help = *G.HelpMenu;
    help.Show();
    // True turns backwards, so page 1 leads to page 6, the last one.
    help.TurnPage(true);
    EXPECT_EQ(help.Page, 6);
    help.TurnPage(false);
    EXPECT_EQ(help.Page, 1);
    help.Highlight = 1;
    help.PointArrow(false); // the first press only moves to the arrow
    EXPECT_EQ(help.Highlight, 2);
    EXPECT_EQ(help.Page, 1);
    help.PointArrow(false);
    EXPECT_EQ(help.Page, 2);
}

TEST_F(Screens, DecliningToSendOpensTheTablesThroughThePanels) {
    SetScreenState(ssSendOffer);
    G.ExitGameMenu->DeclineSending();
    EXPECT_EQ(G.ScreenState, ssMainMenu);
    // The tables are not opened directly: they wait in Pending until the bottom panel has come in,
    // as when chosen from the main menu.
    EXPECT_EQ(G.MainMenu->Pending, ssRecords);
    EXPECT_GT(runMenusUntil(ssRecords), 0);
    EXPECT_TRUE(G.RecordsMenu->Shown);
}
