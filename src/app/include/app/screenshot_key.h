// The screenshot key: F10 (unless it is the minimise hotkey) or Print Screen saves the picture on view as
// a PNG named with the date and time in the user's pictures folder, and says so.
#pragma once

#include <ctime>
#include <string>

// Looks at this frame's keys; call once per frame.
void HandleScreenshotKey();
// The file name for a screenshot taken at `when` (local time): "NovaVanguard-2026-12-16_14-03-59.png".
std::string ScreenshotName(std::time_t when);
