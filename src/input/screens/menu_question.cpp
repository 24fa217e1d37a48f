// The yes/no question over the menus: quitting the program (from the main menu) and clearing the high
// scores (from their screen). Left and right swap the answers.
#include "input/input_kit.h"
#include "input/screens/screens.h"
#include "menus/exit_menu.h"
#include "menus/records_menu.h"
#include "platform/scan_codes.h"
#include "state/shared_state.h"

namespace screen::menu_question {

namespace {

using R = ScreenRegion;

void toggleKeys(TExitMenu& m) {
    if (clicked(scan::Left)) m.Toggle();
    if (clicked(scan::Right)) m.Toggle();
}

void closeInto(uint8_t state) {
    G.ExitMenu->Hide();
    SetScreenState(state);
}

} // namespace

void QuitKeys() {
    TExitMenu& m = *G.ExitMenu;
    toggleKeys(m);
    // Yes ends the program through the promotional screen.
    if (clicked(scan::Enter)) closeInto(m.Highlight == Answer::Yes ? ssPromo : ssMainMenu);
    if (clicked(scan::Escape)) closeInto(ssMainMenu);
}

void ClearKeys() {
    TExitMenu& m = *G.ExitMenu;
    toggleKeys(m);
    if (clicked(scan::Enter)) {
        if (m.Highlight == Answer::Yes) {
            ClearScores();
        } else if (m.Highlight == Answer::No) {
            m.Hide();
            G.RecordsMenu->Show();
            SetScreenState(ssRecords);
        }
    }
    if (clicked(scan::Escape)) closeInto(ssRecords);
}

void Hover(const PointerPos& p) {
    if (InRegion(R::QuestionYes, p)) pointAt(G.ExitMenu->Highlight, Answer::Yes);
    if (InRegion(R::QuestionNo, p)) pointAt(G.ExitMenu->Highlight, Answer::No);
}

void QuitClick(const PointerPos& p) {
    // Yes ends the program through the promotional screen, the question left as it stands.
    if (InRegion(R::QuestionYes, p)) SetScreenState(ssPromo);
    if (InRegion(R::QuestionNo, p)) {
        PlayMoveSound();
        closeInto(ssMainMenu);
    }
}

void ClearClick(const PointerPos& p) {
    if (InRegion(R::QuestionYes, p)) ClearScores();
    if (InRegion(R::QuestionNo, p)) {
        PlayMoveSound();
        closeInto(ssRecords);
    }
}

} // namespace screen::menu_question
