// The main menu's input. Its eight items answer the pointer and a click in every state, so that the menu
// stays in reach beside the sub-screen it frames; its keys act on the menu alone.
#include "menus/main_menu.h"
#include "input/input_kit.h"
#include "input/screens/screens.h"
#include "menus/exit_menu.h"
#include "menus/help_menu.h"
#include "menus/opt_menu.h"
#include "menus/screens.h"
#include "menus/select_ship_menu.h"
#include "menus/start_game_menu.h"
#include "online/online_link.h"
#include "platform/scan_codes.h"
#include "state/shared_state.h"

namespace screen::main_menu {

namespace {

void openLink(bool (*open)()) {
    PlaySelectSound();
    // The player went to the desktop: the screens on view close behind the link.
    if (open()) HideScreensOnView();
}

} // namespace

void Keys() {
    TMainMenu& m = *G.MainMenu;
    // Escape opens the quit question at once, but not over a passage under way: the screen it leads to
    // would open under the question.
    if (clicked(scan::Escape) && m.Pending == 0) {
        G.ExitMenu->Show();
        SetScreenState(ssQuitConfirm);
    }
    constexpr int arrows[4] = {scan::Right, scan::Left, scan::Up, scan::Down};
    for (int d = 0; d < 4; ++d)
        if (clicked(arrows[d])) m.Highlight = TMainMenu::Neighbour(m.Highlight, d);
    // The web-page items answer only the pointer.
    if (clicked(scan::Enter) && m.Pending == 0) {
        switch (m.Highlight) {
        case ItemCode(MainItem::NewGame):
            m.ChooseItem(ssSelectShip);
            break;
        case ItemCode(MainItem::Options):
            m.ChooseItem(ssOptions);
            break;
        case ItemCode(MainItem::HighScores):
            m.ChooseItem(ssRecords);
            break;
        case ItemCode(MainItem::Help):
            m.ChooseItem(ssHelp);
            break;
        case ItemCode(MainItem::Quit):
            m.ChooseItem(ssQuitConfirm, TMainMenu::ChoiceSound::Move);
            break;
        default:
            break;
        }
    }
}

void HoverItems(const PointerPos& p) {
    if (int item = MainMenuItemAt(p)) pointAt(G.MainMenu->Highlight, static_cast<MainItem>(item));
}

// A click on the item of the screen on view goes back to the menu, on another item it starts the passage
// to that item's screen; over a question nothing is chosen, the question is answered first. Choosing a
// screen only happens in the menus: a click in the corner during a game is the player firing, not a
// request to leave the game for a menu. The web links answer in every state.
void ClickItems(const PointerPos& p) {
    TMainMenu& menu = *G.MainMenu;
    const uint8_t s = G.ScreenState;
    const bool choosing = menu.Pending == 0 && IsMenuState(s);
    const bool overQuestion = StateIn(s, {ssQuitConfirm, ssClearConfirm});
    switch (static_cast<MainItem>(MainMenuItemAt(p))) {
    case MainItem::Help:
        if (!choosing) break;
        if (s == ssHelp) {
            backToMenuFrom(*G.HelpMenu);
        } else if (!overQuestion) {
            menu.ChooseItem(ssHelp);
        }
        break;
    case MainItem::Options:
        if (!choosing) break;
        if (IsOptionsState(s)) {
            backToMenuFrom(*G.OptMenu);
        } else if (!overQuestion) {
            menu.ChooseItem(ssOptions);
        }
        break;
    case MainItem::HighScores:
        if (!choosing) break;
        if (s == ssRecords)
            menu.BackFromScores();
        else if (!overQuestion)
            menu.ChooseItem(ssRecords);
        break;
    case MainItem::NewGame:
        // The ship selection and the game start both belong to this item.
        if (!choosing) break;
        if (s == ssStartGame) {
            backToMenuFrom(*G.StartGameMenu);
        } else if (s == ssSelectShip) {
            backToMenuFrom(*G.SelectShipMenu);
        } else if (!overQuestion) {
            menu.ChooseItem(ssSelectShip);
        }
        break;
    case MainItem::Quit:
        if (choosing && !StateIn(s, {ssQuitConfirm, ssRecords})) menu.ChooseItem(ssQuitConfirm);
        break;
    case MainItem::Subscribe:
        openLink(OpenSubscribePage);
        break;
    case MainItem::Mail:
        openLink(OpenMailLink);
        break;
    case MainItem::HomePage:
        openLink(OpenHomePage);
        break;
    default:
        break;
    }
}

} // namespace screen::main_menu
