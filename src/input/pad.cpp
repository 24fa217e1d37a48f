// The game controller's keys for the frames to come, chosen by the screen on view (see pad_keys.h in the
// engine): while playing, the configured steering keys and the fire key; everywhere else the keys the
// menus read, the arrows and Enter. The east button is Escape and Start the Pause key everywhere.
#include "engine/engine_ext.h"
#include "input/handlers.h"
#include "platform/scan_codes.h"
#include "state/shared_state.h"

namespace {

EnginePadRoute padRouteFor(uint8_t screenState, const GameSettings& s) {
    EnginePadRoute route{scan::Up,    scan::Down,   scan::Left, scan::Right,
                         scan::Enter, scan::Escape, scan::Pause};
    if (screenState == ssPlaying) {
        route.up = s.KeyUp;
        route.down = s.KeyDown;
        route.left = s.KeyLeft;
        route.right = s.KeyRight;
        route.confirm = s.KeyFire;
    }
    return route;
}

} // namespace

void RoutePad() {
    iEnginePadRouteSet(padRouteFor(G.ScreenState, G.Settings));
}
