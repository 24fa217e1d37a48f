/*
 * Runs the name-entry screen that follows a game whose score beats a row of the high-score table.
 * EnterIfRecord leaves the place in G.RecordPlace and shows the screen, Move picks the field being
 * typed in through the screen state, and Update redraws the texts each time it runs. Confirm
 * writes the entry at that place, so G.RecordPlace, G.Difficulty and the score must stay unchanged
 * until then; Cancel leaves without touching the tables.
 */
#include "menus/record_input_menu.h"

#include "game/game_link.h"
#include "menus/exit_game_menu.h"
#include "menus/record_entry.h"
#include "menus/records_menu.h"
#include "menus/screen_kit.h"
#include "state/camera_poses.h"
#include "state/records.h"
#include "state/replay.h"
#include "state/replay_store.h"
#include "state/shared_state.h"

namespace {

namespace layout = menu_layout::record_input;

iHandle makeTurned(const Element& e, float zbias) {
    iHandle mesh = MakeElement(e);
    TurnToGameCamera(mesh);
    iMeshZBiasSet(mesh, zbias);
    return mesh;
}

std::string limited(const std::string& text) {
    return text.substr(0, TRecordInputMenu::kFieldLength);
}

// The new entry keeps the replay of the game that earned it, under the name just entered.
void keepReplay(int table, int place, const HighScoreEntry& entry) {
    const replay::Replay& last = replay::LastGame();
    // The last game counts only when it has frames and both its score and its difficulty match the
    // entry; otherwise KeepEntry gets a null replay for this place.
    const bool earnedIt =
        last.frameCount > 0 && last.header.score == entry.EntryScore && last.header.difficulty == table;
    if (earnedIt) {
        replay::NameLastGame(entry.EntryName.str());
        replay::KeepLastGame(last);
    }
    replay::KeepEntry(table, place, earnedIt ? &last : nullptr);
}

} // namespace

bool EnterRecordIfBeaten(int score, int difficulty) {
    return G.RecordInputMenu->EnterIfRecord(score, difficulty);
}

void HideNameEntry() {
    G.RecordInputMenu->Hide();
}

int RecordPlaceFor(int score, int difficulty) {
    if (difficulty < 0 || difficulty > 2) return 0;
    int place = 0;
    // Going from the bottom row up and overwriting place at each beaten row leaves the best one.
    // The comparison is strict: against rows of 900, 700 and 500 a score of 700 gets place 3. A
    // result of 0 means no row was beaten.
    for (int n = 10; n >= 1; --n)
        if (score > G.HighScores.at(difficulty, n).EntryScore) place = n;
    return place;
}

void TRecordInputMenu::Init() {
    Build();
    Highlight = ItemCode(EntryItem::Name);
    BlinkTime = 0;
    BlinkPeriod = 0.5L;
    CursorOn = 1;
}

void TRecordInputMenu::Build() {
    Frame = makeTurned(layout::kFrame, 0);
    iMeshRenderModeSet(Frame, 5, 6, -1, 0);
    CountryBar = makeTurned(layout::kCountryBar, 2);
    NameBar = makeTurned(layout::kNameBar, 2);
    for (int i = 0; i < 4; ++i)
        Buttons[i] = makeTurned(layout::kButtons[i], 1);
    Levels[0] = Levels[1] = 0;
    // Buttons 2 and 3 are the lit looks of Ok and Cancel; they start transparent to agree with the
    // zeroed Levels.
    iMeshAlphaSet(Buttons[2], 0);
    iMeshAlphaSet(Buttons[3], 0);
}

void TRecordInputMenu::Show() {
    GameCameraPose();
    HideGameOverPicture();
    for (iHandle m : {Frame, CountryBar, NameBar})
        iMeshShow(m);
    for (iHandle b : Buttons)
        iMeshShow(b);
}

void TRecordInputMenu::Hide() {
    for (iHandle m : {Frame, CountryBar, NameBar})
        iMeshHide(m);
    for (iHandle b : Buttons)
        iMeshHide(b);
}

bool TRecordInputMenu::EnterIfRecord(int score, int difficulty) {
    const int place = RecordPlaceFor(score, difficulty);
    if (place == 0) return false;
    G.RecordPlace = place;
    SetScreenState(ssNameEntry);
    Country = G.Settings.Country.str();
    Show();
    return true;
}

// The highlight stops at both ends, but the state is set even when it does not move, so moving
// back while on Name starts typing there.
void TRecordInputMenu::Move(bool back) {
    if (back && Highlight > ItemCode(EntryItem::Name)) --Highlight;
    if (!back && Highlight < ItemCode(EntryItem::Cancel)) ++Highlight;
    // A field under the highlight is a field being typed in.
    SetScreenState(Highlight == EntryItem::Name      ? ssNameTyping
                   : Highlight == EntryItem::Country ? ssCountryTyping
                                                     : ssNameEntry);
}

void TRecordInputMenu::TypeLetter(bool name, char letter) {
    std::string& field = name ? Name : Country;
    if (field.size() < kFieldLength) field += letter;
}

void TRecordInputMenu::Backspace(bool name) {
    std::string& field = name ? Name : Country;
    if (!field.empty()) field.pop_back();
}

void TRecordInputMenu::Confirm() {
    const int n = G.RecordPlace;
    const int d = G.Difficulty;
    if (n >= 1 && n <= 10 && d <= 2) {
        // Copying from the bottom up moves each row down before it is overwritten: for n = 8, row
        // 10 takes 9, row 9 takes 8, and the old row 10 drops out. For n = 10 the loop does
        // nothing.
        for (int e = 10; e > n; --e)
            G.HighScores.at(d, e) = G.HighScores.at(d, e - 1);
        HighScoreEntry entry;
        entry.EntryName.assign(limited(Name));
        entry.EntryScore = GetScore();
        G.HighScores.at(d, n) = entry;
        keepReplay(d, n, entry);
        // The high-score screen opens on this table with the new entry marked.
        G.RecordsMenu->NewEntryTable = static_cast<uint8_t>(d);
        G.RecordsMenu->NewEntryRow = n;
        G.RecordsMenu->Table = static_cast<uint8_t>(d);
    }
    // Country may hold text straight from the settings, which the length check in TypeLetter never
    // saw, so it is cut here.
    G.Settings.Country.assign(limited(Country));
    SetScreenState(ssSendOffer);
    Hide();
    G.ExitGameMenu->Show();
    SaveHighScores(G.HighScores);
}

void TRecordInputMenu::Cancel() {
    HideGamePictures();
    Hide();
    ResetCounters();
    SetScreenState(ssMainMenu);
    MenuCameraPose();
    PlayMusic("1");
}

void TRecordInputMenu::Update() {
    const uint8_t s = G.ScreenState;
    ShowMesh(NameBar, Highlight == EntryItem::Name);
    ShowMesh(CountryBar, Highlight == EntryItem::Country);
    Fade(Levels[0], Highlight == EntryItem::Ok, Buttons[2], FadeStep());
    Fade(Levels[1], Highlight == EntryItem::Cancel, Buttons[3], FadeStep());

    iPrintsHide();
    constexpr float scale = 0.8f, spacing = 0.1f;
    SetMenuTextColour();
    const int score = GetScore();
    // The line starts 0.3 further left for each digit of the thousands: 12345 gives "12" and x =
    // -7.1. Below 1000 the string is "0", which still counts as one digit.
    const std::string thousands = std::to_string(score / 1000);
    PrintText("Your score is " + std::to_string(score), -6.5f - 0.3f * thousands.size(), 5.2f, scale,
              spacing);
    PrintText("Please enter your name:", -9.5f, 3.2f, scale, spacing);

    auto field = [&](const std::string& text, bool editing, bool selected, float y) {
        std::string shown = text;
        if (editing) {
            const long double now = iSystemTimer();
            // Both fields share one blink timer, which works because the screen state lets at most
            // one of them be edited at a time.
            if (now - BlinkTime > BlinkPeriod) {
                BlinkTime = now;
                CursorOn = CursorOn ? 0 : 1;
            }
            if (CursorOn) shown += "I";
        }
        SetTextColour(editing || selected);
        // The offset uses the text without its cursor, so the line stays put as the cursor blinks;
        // five letters start at x = -2.
        PrintText(shown, -0.4f * text.size(), y, scale, spacing);
    };
    field(Name, s == ssNameTyping, Highlight == EntryItem::Name, -0.15f);
    SetMenuTextColour();
    PrintText("Your country:", -4.4f, -2.4f, scale, spacing);
    field(Country, s == ssCountryTyping, Highlight == EntryItem::Country, -4.5f);
}
