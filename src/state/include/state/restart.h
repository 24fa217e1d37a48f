// The restart request: the main loop closes the engine and opens it again (after a display change, or to
// wait minimised in full screen). Screens ask for it here; the main loop carries it out.
#pragma once

// Asks the loop to close the engine and open it again (RestartRequested = -1).
void RequestRestart();
// The options changed the display: reopen at once with the new settings instead of waiting minimised.
void RequestDisplayRestart();
// Switches between a window and full screen (Alt+Enter): the settings change and are saved as the
// options' APPLY would, and the engine reopens in the other mode through the same restart.
void ToggleFullScreen();
// Minimises the game window; in full screen through a restart that waits minimised.
void MinimizeGame();
