#include "menus/help_menu.h"

#include "menus/screen_kit.h"
#include "state/shared_state.h"

namespace {

constexpr const char* kPageFiles[6] = {"data\\Over1.png", "data\\Over2.png", "data\\Over3.png",
                                       "data\\Over4.png", "data\\Over5.png", "data\\Over6.png"};
constexpr Element page(int k) {
    return {.sx = 5.914286f,
            .sy = 2.457143f,
            .x = 0,
            .y = 9.7f,
            .z = 11.8f,
            .priority = 8,
            .file = kPageFiles[k],
            .model = "data\\Sprite.x"};
}
constexpr Element arrow(uint16_t index, int32_t tag, float x) {
    return {.pack = kFormsPack,
            .index = index,
            .tag = tag,
            .sx = 5,
            .sy = 3.3f,
            .x = x,
            .y = 7.2f,
            .z = 11.8f,
            .priority = 9};
}
constexpr Element kArrows[4] = {arrow(16, 1001420, -1.5f), arrow(18, 1001422, 1.5f),
                                arrow(17, 1001419, -1.5f), arrow(19, 1001421, 1.5f)};

} // namespace

void THelpMenu::Init() {
    Highlight = ItemCode(HelpItem::Previous);
    Page = 1;
    Build();
}

void THelpMenu::Build() {
    Background = MakeElement(kFramedBackground);
    for (int k = 0; k < 6; ++k)
        Pages[k] = MakeElement(page(k));
    for (int i = 0; i < 4; ++i)
        Arrows[i] = MakeElement(kArrows[i]);
    Levels[0] = Levels[1] = 0;
    iMeshAlphaSet(Arrows[2], 0);
    iMeshAlphaSet(Arrows[3], 0);
    Shown = 0;
}

void THelpMenu::Show() {
    Shown = 1;
    Page = 1;
    iMeshShow(Background);
    iMeshShow(Pages[0]);
    for (iHandle a : Arrows)
        iMeshShow(a);
}

void THelpMenu::Hide() {
    Shown = 0;
    iMeshHide(Background);
    for (iHandle p : Pages)
        iMeshHide(p);
    for (iHandle a : Arrows)
        iMeshHide(a);
    if (Highlight == 0) Highlight = ItemCode(HelpItem::Previous);
}

void THelpMenu::ShowCurrentPage() {
    for (int k = 0; k < 6; ++k)
        ShowMesh(Pages[k], k + 1 == Page);
}

void THelpMenu::TurnPage(bool back) {
    if (back)
        Page = Page <= 1 ? 6 : Page - 1;
    else
        Page = Page >= 6 ? 1 : Page + 1;
    ShowCurrentPage();
    PlaySelectSound();
}

void THelpMenu::PointArrow(bool left) {
    // An arrow key first moves onto the arrow on its side; pressed there, it turns the page.
    if (left) {
        if (Highlight == HelpItem::Next)
            Highlight = ItemCode(HelpItem::Previous);
        else
            TurnPage(true);
    } else {
        if (Highlight == HelpItem::Previous)
            Highlight = ItemCode(HelpItem::Next);
        else
            TurnPage(false);
    }
    PlayMoveSound();
}

void THelpMenu::Update() {
    Fade(Levels[0], Highlight == HelpItem::Previous, Arrows[2], FadeStep());
    Fade(Levels[1], Highlight == HelpItem::Next, Arrows[3], FadeStep());
}
