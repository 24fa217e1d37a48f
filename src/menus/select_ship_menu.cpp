/*
 * Lets the player pick one of four ships and go on to the start-game screen. The choice lives in
 * G.SelectedShip, numbered 1 to 4; StepShip changes it and Update shows the matching preview.
 */
#include "menus/select_ship_menu.h"

#include "menus/passages.h"
#include "menus/screen_kit.h"
#include "state/shared_state.h"

namespace layout = menu_layout::select_ship;

void TSelectShipMenu::Init() {
    Highlight = ItemCode(ShipItem::GoOn);
    Levels[0] = 0, Levels[1] = 1, Levels[2] = 0;
    Build();
    G.SelectedShip = 1;
}

void TSelectShipMenu::Build() {
    Background = MakeElement(menu_layout::kFramedBackground);
    MakeElements(Buttons, layout::kButtons);
    Title = MakeElement(layout::kTitle);
    Preview[0] = MakeElement(layout::kFrame);
    for (int k = 1; k <= 4; ++k)
        Preview[k] = MakeElement(layout::kShips[k - 1]);
}

// The ship previews are left out here because Update shows the selected one once the state is
// ssSelectShip.
void TSelectShipMenu::Show() {
    iMeshShow(Background);
    iMeshShow(Preview[0]);
    iMeshShow(Title);
    for (iHandle b : Buttons)
        iMeshShow(b);
}

void TSelectShipMenu::Hide() {
    iMeshHide(Background);
    iMeshHide(Title);
    for (iHandle b : Buttons)
        iMeshHide(b);
    for (iHandle p : Preview)
        iMeshHide(p);
}

void TSelectShipMenu::StepShip(bool forward) {
    // The number wraps at both ends: forward from 4 gives 1, back from 1 gives 4.
    if (forward)
        G.SelectedShip = G.SelectedShip >= 4 ? 1 : G.SelectedShip + 1;
    else
        G.SelectedShip = G.SelectedShip <= 1 ? 4 : G.SelectedShip - 1;
}

void TSelectShipMenu::GoOn() {
    PanelsOutTo(ssStartGame);
    Hide();
    SetScreenState(ssMainMenu);
}

void TSelectShipMenu::Update() {
    // Odd buttons are the lit looks: Highlight 2 fades in Buttons[3] through Levels[1].
    for (int i = 0; i < 3; ++i)
        Fade(Levels[i], Highlight == i + 1, Buttons[2 * i + 1], FadeStep());
    const bool onView = G.ScreenState == ssSelectShip;
    for (int k = 1; k <= 4; ++k)
        ShowMesh(Preview[k], onView && k == G.SelectedShip);
}
