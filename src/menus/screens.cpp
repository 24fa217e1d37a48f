#include "menus/screens.h"

#include "menus/exit_game_menu.h"
#include "menus/exit_menu.h"
#include "menus/frame_steps.h"
#include "menus/help_menu.h"
#include "menus/main_menu.h"
#include "menus/opt_menu.h"
#include "menus/record_input_menu.h"
#include "menus/records_menu.h"
#include "menus/select_ship_menu.h"
#include "menus/start_game_menu.h"
#include "state/shared_state.h"

namespace {

enum Role : uint8_t {
    kMenuScreen = 1,    // updated every frame of a menu state
    kSubScreen = 2,     // framed by the panels; hidden when another passage starts
    kProgressAfter = 4, // the loading picture advances after this one is made
};

struct Screen {
    void (*make)();
    void (*build)();
    void (*hide)();
    void (*update)();
    void (*hideIfShown)();
    void (*destroy)();
    uint8_t roles;
};

template <class T, T* SharedState::*Slot> constexpr Screen screen(uint8_t roles) {
    return {
        [] {
            G.*Slot = new T;
            (G.*Slot)->Init();
        },
        [] { (G.*Slot)->Build(); },
        [] {
            if constexpr (requires(T & t) { t.Hide(); }) (G.*Slot)->Hide();
        },
        [] { (G.*Slot)->Update(); },
        [] {
            if constexpr (requires(T & t) { t.Shown; })
                if ((G.*Slot)->Shown) (G.*Slot)->Hide();
        },
        [] {
            delete (G.*Slot);
            G.*Slot = nullptr;
        },
        roles,
    };
}

// The order matters: the exit question updates right after the main menu and clears every print for the
// screens after it, and the loading picture advances at the same points on every run.
constexpr Screen kScreens[] = {
    screen<TMainMenu, &SharedState::MainMenu>(kMenuScreen),
    screen<TExitMenu, &SharedState::ExitMenu>(kMenuScreen | kProgressAfter),
    screen<TRecordsMenu, &SharedState::RecordsMenu>(kMenuScreen | kSubScreen),
    screen<THelpMenu, &SharedState::HelpMenu>(kMenuScreen | kSubScreen),
    screen<TOptMenu, &SharedState::OptMenu>(kMenuScreen | kSubScreen),
    screen<TRecordInputMenu, &SharedState::RecordInputMenu>(kProgressAfter),
    screen<TSelectShipMenu, &SharedState::SelectShipMenu>(kMenuScreen | kSubScreen),
    screen<TStartGameMenu, &SharedState::StartGameMenu>(kMenuScreen | kSubScreen),
    screen<TExitGameMenu, &SharedState::ExitGameMenu>(kProgressAfter),
};

template <class F> void forEach(uint8_t role, F f) {
    for (const Screen& s : kScreens)
        if (role == 0 || (s.roles & role)) f(s);
}

void runWithProgress(void (*Screen::*step)(), void (*progress)()) {
    for (const Screen& s : kScreens) {
        (s.*step)();
        if ((s.roles & kProgressAfter) && progress) progress();
    }
}

} // namespace

void CreateScreens(void (*progress)()) {
    runWithProgress(&Screen::make, progress);
}
void RebuildScreens(void (*progress)()) {
    runWithProgress(&Screen::build, progress);
}
void DestroyScreens() {
    forEach(0, [](const Screen& s) { s.destroy(); });
}

void HideSubScreens() {
    forEach(kSubScreen, [](const Screen& s) { s.hide(); });
}

void HideScreensOnView() {
    forEach(kSubScreen, [](const Screen& s) { s.hideIfShown(); });
}

void UpdateMenuScreens() {
    if (!G.MainMenu) return;
    forEach(kMenuScreen, [](const Screen& s) { s.update(); });
}
