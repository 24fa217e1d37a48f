/*
 * Pages through six help pictures with two arrows. Page counts from 1 and is the source for which
 * mesh is visible, while Highlight says which arrow is active and drives the fades in Update. Show
 * starts again at the first page each time.
 */
#include "menus/help_menu.h"

#include "menus/screen_kit.h"
#include "state/shared_state.h"

namespace layout = menu_layout::help;

void THelpMenu::Init() {
    Highlight = ItemCode(HelpItem::Previous);
    Page = 1;
    Build();
}

void THelpMenu::Build() {
    Background = MakeElement(menu_layout::kFramedBackground);
    MakeElements(Pages, layout::kPages);
    MakeElements(Arrows, layout::kArrows);
    // The levels start at 0 to match the alpha of the two highlight meshes, which Update then
    // fades over the plain arrows.
    Levels[0] = Levels[1] = 0;
    iMeshAlphaSet(Arrows[2], 0);
    iMeshAlphaSet(Arrows[3], 0);
    Shown = 0;
}

void THelpMenu::Show() {
    Shown = 1;
    Page = 1;
    iMeshShow(Background);
    // Showing the first page alone is enough because Hide has hidden all the pages.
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
    // Page is one-based and the array zero-based: page 3 shows Pages[2] and hides the other five.
    for (int k = 0; k < 6; ++k)
        ShowMesh(Pages[k], k + 1 == Page);
}

void THelpMenu::TurnPage(bool back) {
    // The pages wrap round: back from 1 gives 6, forward from 6 gives 1.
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
