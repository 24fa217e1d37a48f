// The menus' per-frame steps, as the frame dispatcher calls them.
#include "menus/frame_steps.h"

#include "menus/exit_game_menu.h"
#include "menus/record_input_menu.h"
#include "menus/start_game_menu.h"
#include "state/shared_state.h"

void UpdateNameEntry() {
    if (G.RecordInputMenu) G.RecordInputMenu->Update();
}

void UpdateInGameDialogs() {
    if (G.ExitGameMenu) G.ExitGameMenu->Update();
}

bool GameStartRequested() {
    return G.StartGameMenu && G.StartGameMenu->StartRequested != 0;
}
