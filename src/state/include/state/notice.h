// A short line of news for the player ("Screenshot saved", "Could not open the link"), printed over
// whatever screen is on view for a few seconds. Any screen may post one; the frame prints it last.
#pragma once

#include <string>

// Shows text from now on for a few seconds, replacing the one on view.
void ShowNotice(const std::string& text);
// The notice on view, or empty once its time has run out.
std::string CurrentNotice();
// Prints the notice on view, if any, over the frame (after every screen has printed its own texts).
void PrintNotice();
