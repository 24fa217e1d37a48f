// The help screen's input: two arrows page six pictures.
#include "input/input_kit.h"
#include "input/screens/screens.h"
#include "menus/help_menu.h"
#include "menus/main_menu.h"
#include "platform/scan_codes.h"
#include "state/shared_state.h"

namespace screen::help {

namespace {

using R = ScreenRegion;

} // namespace

void Keys() {
    THelpMenu& m = *G.HelpMenu;
    if (clicked(scan::Right)) m.PointArrow(false);
    if (clicked(scan::Left)) m.PointArrow(true);
    if (clicked(scan::Enter)) {
        if (m.Highlight == HelpItem::Previous)
            m.TurnPage(true);
        else if (m.Highlight == HelpItem::Next)
            m.TurnPage(false);
    }
    if (clicked(scan::Escape)) {
        backToMenuFrom(m);
    }
}

void Hover(const PointerPos& p) {
    if (InRegion(R::HelpLeft, p)) pointAt(G.HelpMenu->Highlight, HelpItem::Previous);
    if (InRegion(R::HelpRight, p)) pointAt(G.HelpMenu->Highlight, HelpItem::Next);
}

// The region alone decides the direction, so a click does not depend on Hover having set Highlight
// first.
void Click(const PointerPos& p) {
    if (InRegion(R::HelpLeft, p)) G.HelpMenu->TurnPage(true);
    if (InRegion(R::HelpRight, p)) G.HelpMenu->TurnPage(false);
}

} // namespace screen::help
