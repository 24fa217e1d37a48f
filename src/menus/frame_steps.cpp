// The menus' per-frame steps, as the frame dispatcher calls them.
#include "core/frame_steps.h"

#include "core/shared_state.h"
#include "menus/exit_game_menu.h"
#include "menus/exit_menu.h"
#include "menus/help_menu.h"
#include "menus/main_menu.h"
#include "menus/opt_menu.h"
#include "menus/record_input_menu.h"
#include "menus/records_menu.h"
#include "menus/select_ship_menu.h"
#include "menus/start_game_menu.h"

void UpdateMenuScreens() {
    if (!G.MainMenu) return;
    G.MainMenu->Update();
    G.ExitMenu->Update();
    G.RecordsMenu->Update();
    G.HelpMenu->Update();
    G.StartGameMenu->Update();
    G.OptMenu->Update();
    G.SelectShipMenu->Update();
}

void UpdateNameEntry() {
    if (G.RecordInputMenu) G.RecordInputMenu->Update();
}

void UpdateInGameDialogs() {
    if (G.ExitGameMenu) G.ExitGameMenu->Update();
}

bool GameStartRequested() { return G.StartGameMenu && G.StartGameMenu->StartRequested != 0; }
