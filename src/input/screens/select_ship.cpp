// The ship selection's input: the previous and next buttons page the ships, the middle one goes on to the
// game start.
#include "input/input_kit.h"
#include "input/screens/screens.h"
#include "menus/main_menu.h"
#include "menus/select_ship_menu.h"
#include "platform/scan_codes.h"
#include "state/shared_state.h"

namespace screen::select_ship {

namespace {

using R = ScreenRegion;
using I = ShipItem;

} // namespace

void Keys() {
    TSelectShipMenu& m = *G.SelectShipMenu;
    if (clicked(scan::Escape)) {
        backToMenuFrom(m);
    }
    // Left and right move along the buttons; pressed again on the outer button, they page the ships.
    if (clicked(scan::Left)) {
        if (m.Highlight == I::Previous)
            m.StepShip(false);
        else
            --m.Highlight;
    }
    if (clicked(scan::Right)) {
        if (m.Highlight == I::Next)
            m.StepShip(true);
        else
            ++m.Highlight;
    }
    if (clicked(scan::Enter)) {
        PlaySelectSound();
        if (m.Highlight == I::Previous)
            m.StepShip(false);
        else if (m.Highlight == I::GoOn)
            m.GoOn();
        else if (m.Highlight == I::Next)
            m.StepShip(true);
    }
}

void Hover(const PointerPos& p) {
    TSelectShipMenu& m = *G.SelectShipMenu;
    if (InRegion(R::ShipPrevious, p)) pointAt(m.Highlight, I::Previous);
    if (InRegion(R::ShipGoOn, p)) pointAt(m.Highlight, I::GoOn);
    if (InRegion(R::ShipNext, p)) pointAt(m.Highlight, I::Next);
}

void Click(const PointerPos& p) {
    TSelectShipMenu& m = *G.SelectShipMenu;
    if (InRegion(R::ShipPrevious, p)) {
        moveSoundUnless(m.Highlight, I::Previous);
        m.StepShip(false);
    }
    if (InRegion(R::ShipGoOn, p)) {
        moveSoundUnless(m.Highlight, I::GoOn);
        m.GoOn();
    }
    if (InRegion(R::ShipNext, p)) {
        moveSoundUnless(m.Highlight, I::Next);
        m.StepShip(true);
    }
}

} // namespace screen::select_ship
