#include "state/restart.h"

#include "platform/platform.h"
#include "state/records.h"
#include "state/shared_state.h"

void RequestRestart() {
    G.RestartRequested = -1;
}

void RequestDisplayRestart() {
    G.RestartNeeded = 1;
    RequestRestart();
}

void ToggleFullScreen() {
    G.Settings.WindowMode = G.Settings.WindowMode == 1 ? 0 : 1;
    // Edits of the video page not yet applied are dropped, as any saved change of the settings drops them.
    G.EditedSettings = G.Settings;
    SaveSettings(G.Settings);
    RequestDisplayRestart();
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
