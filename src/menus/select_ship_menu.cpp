#include "menus/select_ship_menu.h"

#include "menus/passages.h"
#include "menus/screen_kit.h"
#include "state/shared_state.h"

namespace {

constexpr Element kTitle{.pack = kStartGamePack,
                         .index = 0,
                         .tag = 1004260,
                         .sx = 5,
                         .sy = 0.833333f,
                         .x = 0,
                         .y = 11.8f,
                         .z = 11.8f,
                         .priority = 8};
constexpr Element kFrame{.pack = kStartGamePack,
                         .index = 11,
                         .tag = 1004261,
                         .sx = 4,
                         .sy = 4,
                         .x = 0,
                         .y = 9.5f,
                         .z = 11.8f,
                         .priority = 9};
constexpr Element ship(int k) {
    return {.pack = kStartGamePack,
            .index = static_cast<uint16_t>(6 + k),
            .tag = 1004261 + k,
            .sx = 4,
            .sy = 4,
            .x = 0,
            .y = 9.5f,
            .z = 11.8f,
            .priority = 10};
}
constexpr float kShipPlace[4][2] = {{0, 9.47f}, {0.02f, 9.47f}, {0, 9.47f}, {0, 9.49f}};
constexpr Element button(uint16_t index, int32_t tag, float x) {
    return {.pack = kStartGamePack,
            .index = index,
            .tag = tag,
            .sx = 2.666667f,
            .sy = 1.333333f,
            .x = x,
            .y = 6.8f,
            .z = 11.8f,
            .priority = 11};
}
constexpr Element kButtons[6] = {button(5, 1004258, -1.6f), button(6, 1004259, -1.6f),
                                 button(1, 1004254, 0),     button(2, 1004255, 0),
                                 button(3, 1004256, 1.6f),  button(4, 1004257, 1.6f)};

} // namespace

void TSelectShipMenu::Init() {
    Highlight = ItemCode(ShipItem::GoOn);
    Levels[0] = 0, Levels[1] = 1, Levels[2] = 0;
    Build();
    G.SelectedShip = 1;
}

void TSelectShipMenu::Build() {
    Background = MakeElement(kFramedBackground);
    for (int i = 0; i < 6; ++i)
        Buttons[i] = MakeElement(kButtons[i]);
    Title = MakeElement(kTitle);
    Preview[0] = MakeElement(kFrame);
    for (int k = 1; k <= 4; ++k) {
        Preview[k] = MakeElement(ship(k));
        iMeshLocationSet(Preview[k], kShipPlace[k - 1][0], kShipPlace[k - 1][1], 11.8f);
    }
}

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
    for (int i = 0; i < 3; ++i)
        Fade(Levels[i], Highlight == i + 1, Buttons[2 * i + 1], FadeStep());
    const bool onView = G.ScreenState == ssSelectShip;
    for (int k = 1; k <= 4; ++k)
        ShowMesh(Preview[k], onView && k == G.SelectedShip);
}
