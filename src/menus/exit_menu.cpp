#include "menus/exit_menu.h"

#include "menus/screen_kit.h"
#include "state/shared_state.h"

namespace {

constexpr Element button(uint16_t index, int32_t tag, float x) {
    return {.pack = kFormsPack,
            .index = index,
            .tag = tag,
            .sx = 3,
            .sy = 1.5f,
            .x = x,
            .y = 7.6f,
            .z = 11,
            .priority = 12};
}
constexpr Element kYesPlain = button(4, 1001404, -1.4f);
constexpr Element kYesLit = button(5, 1001405, -1.4f);
constexpr Element kNoPlain = button(6, 1001406, 1.4f);
constexpr Element kNoLit = button(7, 1001407, 1.4f);
constexpr Element kFrame{.pack = kFormsPack,
                         .index = 1,
                         .tag = 1001408,
                         .sx = 5,
                         .sy = 4,
                         .x = 0,
                         .y = 9,
                         .z = 11.1f,
                         .priority = 11};

} // namespace

void TExitMenu::Init() {
    Build();
    Highlight = 1;
}

void TExitMenu::Build() {
    YesPlain = MakeElement(kYesPlain);
    NoPlain = MakeElement(kNoPlain);
    YesLit = MakeElement(kYesLit);
    NoLit = MakeElement(kNoLit);
    Frame = MakeElement(kFrame);
    Levels[0] = Levels[1] = 0;
    iMeshAlphaSet(YesLit, 0);
    iMeshAlphaSet(NoLit, 0);
}

void TExitMenu::Show() {
    for (iHandle m : {YesPlain, NoPlain, YesLit, NoLit, Frame})
        iMeshShow(m);
    // Every opening starts on "no".
    if (Highlight != 0) Highlight = 2;
}

void TExitMenu::Hide() {
    for (iHandle m : {YesPlain, NoPlain, YesLit, NoLit, Frame})
        iMeshHide(m);
    if (Highlight == 0) Highlight = 1;
}

void TExitMenu::Toggle() {
    Highlight = Highlight == 1 ? 2 : 1;
    PlaySelectSound();
}

void TExitMenu::Update() {
    Fade(Levels[0], Highlight == 1, YesLit, FadeStep());
    Fade(Levels[1], Highlight == 2, NoLit, FadeStep());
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
