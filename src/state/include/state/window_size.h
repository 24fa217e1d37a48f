// The game window's size in a window (not full screen): the picture of the resolution chosen in the
// options, enlarged by the largest whole factor that the desktop holds, so that a large display does not
// get a postage stamp and the pixels stay square and sharp.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The picture size of a resolution setting (0 640 x 480, 1 800 x 600, 2 1024 x 768; others 800 x 600).
platform::Point ResolutionSize(uint8_t resolution);
// The whole factor (at least 1) by which `picture` is enlarged on `desktop`: the largest that leaves
// room for the desktop's panels and the window's frame (a tenth of each side).
int WindowScale(platform::Point picture, platform::Point desktop);
// The client size of the game window for a resolution setting on this desktop.
platform::Point WindowClientSize(uint8_t resolution);
