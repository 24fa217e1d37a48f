// The keyboard, once per frame: what acts in every state (Alt+Enter, then the minimise hotkey), then the
// keys of the screen on view, looked up in the screen table.
#include "input/handlers.h"
#include "input/input_kit.h"
#include "input/screen_table.h"
#include "platform/scan_codes.h"
#include "state/replay.h"
#include "state/restart.h"
#include "state/shared_state.h"

namespace {

using screen::clicked;
using screen::held;

// The minimise hotkey. True when the handler ends for this frame.
bool minimiseHotkey() {
    const GameSettings& s = G.Settings;
    const int required = (s.HotkeyShift ? 1 : 0) | (s.HotkeyAlt ? 2 : 0) | (s.HotkeyCtrl ? 4 : 0);
    if (!clicked(s.HotkeyCode) || screen::heldModifiers() != required) return false;
    // In its own capture the hotkey ends the capture unchanged, and the options screen takes the frame's
    // other keys.
    if (G.ScreenState == ssBindHotkey) {
        SetScreenState(ssOptions);
        return false;
    }
    // A game in play is not left running behind a minimised window.
    if (G.ScreenState == ssPlaying) screen::pauseInto(ssPaused);
    // A replay plays the hotkey its player pressed on the game only: the viewer's window stays.
    if (!replay::Playing()) MinimizeGame();
    return true;
}

// Alt+Enter switches between a window and full screen, in every state but the key captures (where the
// Enter ends the capture). True when the handler ends for this frame: the Enter is spent.
bool fullScreenToggle() {
    if (!clicked(scan::Enter) || !(held(scan::LAlt) || held(scan::RAlt))) return false;
    if (IsOptionsState(G.ScreenState) && G.ScreenState != ssOptions) return false;
    // The options screen does not outlive the restart: the main menu follows it, as after its APPLY.
    if (G.ScreenState == ssOptions) SetScreenState(ssMainMenu);
    // A replay spends its player's Alt+Enter as the game did, and leaves the viewer's window and settings.
    if (replay::Playing())
        replay::ReplayedWindowModeToggled();
    else
        ToggleFullScreen();
    return true;
}

} // namespace

void PauseForLostFocus() {
    // A replay pauses where its player's window lost the focus, not where the viewer's does.
    if (replay::Playing()) return;
    replay::NoteFocusLost();
    PauseForReplayedFocusLoss();
}

void PauseForReplayedFocusLoss() {
    if (G.ScreenState == ssPlaying) screen::pauseInto(ssPaused);
}

void HandleKeys() {
    if (!G.MainMenu) return; // the screens are not made yet
    if (fullScreenToggle()) return;
    if (minimiseHotkey()) return;
    // The state is read after the hotkey, which may have ended a capture.
    const ScreenInput* row = ScreenInputFor(G.ScreenState);
    if (row && row->keys) row->keys();
}
