// The yes/no question in front of the game camera: leaving the game (Escape in play), and sending the
// result to the world's table (after a name entry, and again after a failed exchange). Any arrow swaps the
// answers.
#include "input/input_kit.h"
#include "input/screens/screens.h"
#include "input/send_result.h"
#include "menus/exit_game_menu.h"
#include "menus/record_input_menu.h"
#include "platform/scan_codes.h"
#include "state/shared_state.h"

namespace screen::game_question {

namespace {

using R = ScreenRegion;

// The keys of both questions, which differ only in what each answer and Escape do.
void yesNoKeys(void (*yes)(), void (*no)(), void (*escape)()) {
    TExitGameMenu& m = *G.ExitGameMenu;
    // Every arrow clicked this frame swaps the answers once.
    for (int i = arrowsClicked(); i > 0; --i)
        m.Toggle();
    if (clicked(scan::Enter)) {
        if (m.Highlight == Answer::No)
            no();
        else if (m.Highlight == Answer::Yes)
            yes();
    }
    if (clicked(scan::Escape)) escape();
}

void leaveGame() {
    G.ExitGameMenu->LeaveGame();
}
void backToGame() {
    G.ExitGameMenu->BackToGame();
}
void declineSending() {
    G.ExitGameMenu->DeclineSending();
}
// Escape at the send question drops the result and the entry with it.
void cancelEntry() {
    G.RecordInputMenu->Cancel();
}

} // namespace

void LeaveKeys() {
    yesNoKeys(leaveGame, backToGame, backToGame);
}

void SendKeys() {
    yesNoKeys(SendResult, declineSending, cancelEntry);
}

void Hover(const PointerPos& p) {
    if (InRegion(R::InGameYes, p)) pointAt(G.ExitGameMenu->Highlight, Answer::Yes);
    if (InRegion(R::InGameNo, p)) pointAt(G.ExitGameMenu->Highlight, Answer::No);
}

void LeaveClick(const PointerPos& p) {
    if (InRegion(R::InGameYes, p)) leaveGame();
    if (InRegion(R::InGameNo, p)) backToGame();
}

void SendClick(const PointerPos& p) {
    if (InRegion(R::InGameYes, p)) SendResult();
    if (InRegion(R::InGameNo, p)) declineSending();
}

} // namespace screen::game_question
