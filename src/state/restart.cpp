#include "state/restart.h"

#include "platform/platform.h"
#include "state/shared_state.h"

void RequestRestart() {
    G.RestartRequested = -1;
}

void RequestDisplayRestart() {
    G.RestartNeeded = 1;
    RequestRestart();
}

void MinimizeGame() {
    platform::Window* w = platform::findWindow("NovaVanguard");
    if (G.Settings.WindowMode == 1) {
        platform::minimizeWindow(w);
        return;
    }
    G.ShowMinimized = 1;
    platform::minimizeWindow(w);
    RequestRestart();
}
