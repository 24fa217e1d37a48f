/*
 * Runs the screen where the player chooses a difficulty and starts the game or goes back to the
 * ships. Both ways out hand their target to PanelsOutTo, hide the screen and set the state to
 * ssMainMenu; Start also raises StartRequested.
 */
#include "menus/start_game_menu.h"

#include "menus/passages.h"
#include "menus/screen_kit.h"
#include "state/shared_state.h"

namespace layout = menu_layout::start_game;

void TStartGameMenu::Init() {
    StartRequested = 0;
    Highlight = ItemCode(StartItem::Back);
    Difficulty = 0;
    Build();
}

void TStartGameMenu::Build() {
    Background = MakeElement(menu_layout::kFramedBackground);
    MakeElements(Buttons, layout::kButtons);
    MakeElements(Difficulties, layout::kDifficulties);
    Title = MakeElement(layout::kTitle);
    Levels[0] = 0;
    iMeshAlphaSet(Buttons[1], 0);
    // Each difficulty owns three meshes in a row: the plain one, the lit one faded by Levels[2 +
    // k], and the mark of the chosen one. For k = 2 these are 6, 7 and 8.
    for (int k = 0; k < 3; ++k) {
        Levels[2 + k] = 0;
        iMeshAlphaSet(Difficulties[3 * k + 1], 0);
    }
}

void TStartGameMenu::Show() {
    iMeshShow(Background);
    iMeshShow(Title);
    for (iHandle b : Buttons)
        iMeshShow(b);
    // The third mesh of each group is left to Update, which shows it only for the chosen
    // difficulty.
    for (int k = 0; k < 3; ++k) {
        iMeshShow(Difficulties[3 * k]);
        iMeshShow(Difficulties[3 * k + 1]);
    }
}

void TStartGameMenu::Hide() {
    iMeshHide(Background);
    iMeshHide(Title);
    for (iHandle b : Buttons)
        iMeshHide(b);
    for (iHandle d : Difficulties)
        iMeshHide(d);
}

void TStartGameMenu::ChooseDifficulty(int k) {
    // The choice is kept twice: Update marks the member's value, while the high-score entry reads
    // G.Difficulty, so both must change together.
    Difficulty = static_cast<uint8_t>(k);
    G.Difficulty = static_cast<uint8_t>(k);
}

void TStartGameMenu::Start() {
    StartRequested = 1;
    PlaySelectSound();
    PanelsOutTo(0);
    Hide();
    SetScreenState(ssMainMenu);
}

void TStartGameMenu::BackToShips() {
    PlaySelectSound();
    PanelsOutTo(ssSelectShip);
    Hide();
    SetScreenState(ssMainMenu);
}

void TStartGameMenu::Update() {
    const bool onView = G.ScreenState == ssStartGame;
    for (int k = 0; k < 3; ++k)
        ShowMesh(Difficulties[3 * k + 2], onView && k == Difficulty);
    Fade(Levels[0], Highlight == StartItem::Start, Buttons[1], FadeStep());
    Fade(Levels[1], Highlight == StartItem::Back, Buttons[3], FadeStep());
    for (int k = 0; k < 3; ++k)
        Fade(Levels[2 + k], Highlight == ItemCode(StartItem::Easy) + k, Difficulties[3 * k + 1], FadeStep());
}
