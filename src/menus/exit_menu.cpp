/*
 * Shows one yes/no panel for two questions, quitting and clearing the high scores; the screen
 * state decides which text Update prints. Show and Hide share a rule about Highlight, where 0
 * means that no answer is highlighted.
 */
#include "menus/exit_menu.h"

#include "menus/screen_kit.h"
#include "state/shared_state.h"

void TExitMenu::Init() {
    Build();
    Highlight = ItemCode(Answer::Yes);
}

void TExitMenu::Build() {
    BuildAnswers(menu_layout::exit_menu::kAnswers, MakeElement);
}

void TExitMenu::Show() {
    ShowAnswers();
    // Every opening starts on "no".
    if (Highlight != 0) Highlight = ItemCode(Answer::No);
}

void TExitMenu::Hide() {
    HideAnswers();
    // Show leaves a highlight of 0 alone, so it is replaced here; the next opening can then start
    // on "no".
    if (Highlight == 0) Highlight = ItemCode(Answer::Yes);
}

void TExitMenu::Update() {
    FadeAnswers();
    // This screen updates first and clears every print for the others.
    iPrintsHide();
    SetMenuTextColour();
    constexpr float scale = 0.65f, spacing = 0.15f;
    if (G.ScreenState == ssQuitConfirm) PrintText("Exit The Game?", -5, -1, scale, spacing);
    if (G.ScreenState == ssClearConfirm) {
        PrintText("Do You Want To", -5.1f, 1, scale, spacing);
        PrintText("Clear The High", -5.1f, -0.5f, scale, spacing);
        PrintText("Score Table?", -4.5f, -2, scale, spacing);
    }
}
