// The input handlers, run by the frame dispatcher once per frame in this order.
#pragma once

void HandleKeys();
void HandlePointer();
void HandleClicks();

// The window lost the focus: a game in play stops under the pause picture, as P stops it (P resumes it).
void PauseForLostFocus();
// A game in play stops under the pause picture (a replay's player lost the focus here).
void PauseForReplayedFocusLoss();

// Sets the keys a game controller presses from the screen now on view; the dispatcher calls it at the end
// of every frame, so the pad's events of the next frame follow the screen the player sees.
void RoutePad();
