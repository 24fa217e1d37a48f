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
// Yes plain, no plain, yes lit, no lit, the frame.
constexpr Element kAnswers[5] = {button(4, 1001404, -1.4f), button(6, 1001406, 1.4f),
                                 button(5, 1001405, -1.4f), button(7, 1001407, 1.4f),
                                 FormElement(1, 1001408, 5, 4, 0, 9, 11.1f, 11)};

} // namespace

void TExitMenu::Init() {
    Build();
    Highlight = ItemCode(Answer::Yes);
}

void TExitMenu::Build() {
    BuildAnswers(kAnswers, MakeElement);
}

void TExitMenu::Show() {
    ShowAnswers();
    // Every opening starts on "no".
    if (Highlight != 0) Highlight = ItemCode(Answer::No);
}

void TExitMenu::Hide() {
    HideAnswers();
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
