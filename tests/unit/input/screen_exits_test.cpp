// The ways back from a screen over the main menu: the screen's own main-menu item clicked again, or its back
// button, return to the main menu with the side panels sliding out and nothing pending, and the screen is
// put away.
#include "input/screens/screens.h"
#include "menu_layout/screens.h"
#include "unit/menus/menu_fixture.h"

namespace {

using ScreenExits = MenuFixture;

// Where the main menu draws an item.
PointerPos itemCentre(MainItem item) {
    for (const menu_layout::Element& e : menu_layout::main_menu::kItems) {
        const auto c = menu_layout::MenuPrintCentre(e);
        if (MainMenuItemAt({c.x, c.y}) == ItemCode(item)) return {c.x, c.y};
    }
    ADD_FAILURE() << "no picture for item " << int(ItemCode(item));
    return {};
}

TEST_F(ScreenExits, BackToTheMenuFromEveryScreenOverIt) {
    struct Case {
        const char* what;
        uint8_t state;
        void (*back)();
        uint8_t* shown; // the screen's flag where it keeps one
    };
    const Case cases[] = {
        {"help item", ssHelp, [] { screen::main_menu::ClickItems(itemCentre(MainItem::Help)); },
         &G.HelpMenu->Shown},
        {"options item", ssOptions, [] { screen::main_menu::ClickItems(itemCentre(MainItem::Options)); },
         &G.OptMenu->Shown},
        {"new game item over the game start", ssStartGame,
         [] { screen::main_menu::ClickItems(itemCentre(MainItem::NewGame)); }, nullptr},
        {"new game item over the ship selection", ssSelectShip,
         [] { screen::main_menu::ClickItems(itemCentre(MainItem::NewGame)); }, nullptr},
        {"game start's back button", ssStartGame,
         [] {
             const auto c = menu_layout::MenuPrintCentre(menu_layout::start_game::kButtons[2]);
             screen::start_game::Click({c.x, c.y});
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMainMenu& menu = *G.MainMenu;
        menu.Pending = 0;
        menu.LeftIn = menu.RightIn = 1;
        SetScreenState(c.state);
        if (c.shown) *c.shown = 1;
        c.back();
        EXPECT_EQ(G.ScreenState, ssMainMenu);
        EXPECT_EQ(menu.Pending, 0);
        EXPECT_EQ(menu.LeftIn, 0);
        EXPECT_EQ(menu.RightIn, 0);
        if (c.shown) {
            EXPECT_EQ(*c.shown, 0);
        }
    }
}

} // namespace
