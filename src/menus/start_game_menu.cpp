#include "menus/start_game_menu.h"

#include "menus/passages.h"
#include "menus/screen_kit.h"
#include "state/shared_state.h"

namespace {

constexpr Element kTitle{.pack = kStartGamePack,
                         .index = 12,
                         .tag = 1001440,
                         .sx = 5,
                         .sy = 1.666667f,
                         .x = 0,
                         .y = 11.8f,
                         .z = 11.8f,
                         .priority = 8};
constexpr Element button(uint16_t index, int32_t tag, float x) {
    return {.pack = kStartGamePack,
            .index = index,
            .tag = tag,
            .sx = 3,
            .sy = 1.5f,
            .x = x,
            .y = 7,
            .z = 11.8f,
            .priority = 10};
}
constexpr Element kButtons[4] = {button(21, 1001443, 2), button(22, 1001442, 2), button(19, 1004276, -2),
                                 button(20, 1004277, -2)};
constexpr Element level(uint16_t index, int32_t tag, float x, float y) {
    return {.pack = kStartGamePack,
            .index = index,
            .tag = tag,
            .sx = 3,
            .sy = 3,
            .x = x,
            .y = y,
            .z = 11.8f,
            .priority = 9};
}
constexpr Element kDifficulties[9] = {
    level(13, 1004270, -2.3f, 9), level(14, 1004271, -2.3f, 9), level(14, 1004271, -2.3f, 9),
    level(15, 1004272, 0, 9.5f),  level(16, 1004273, 0, 9.5f),  level(16, 1004273, 0, 9.5f),
    level(17, 1004274, 2.6f, 10), level(18, 1004275, 2.6f, 10), level(18, 1004275, 2.6f, 10),
};

} // namespace

void TStartGameMenu::Init() {
    StartRequested = 0;
    Highlight = ItemCode(StartItem::Back);
    Difficulty = 0;
    Build();
}

void TStartGameMenu::Build() {
    Background = MakeElement(kFramedBackground);
    for (int i = 0; i < 4; ++i)
        Buttons[i] = MakeElement(kButtons[i]);
    for (int i = 0; i < 9; ++i)
        Difficulties[i] = MakeElement(kDifficulties[i]);
    Title = MakeElement(kTitle);
    Levels[0] = 0;
    iMeshAlphaSet(Buttons[1], 0);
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
