// The game window's size in a window (not full screen): the picture of the resolution chosen in the
// options, enlarged by the largest whole factor that the desktop holds, so that a large display does not
// get a postage stamp and the pixels stay square and sharp; on a desktop smaller than the picture, scaled
// down to fit, as a window the player made smaller is.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The picture size of a resolution setting (0 640 x 480, 1 800 x 600, 2 1024 x 768; others 800 x 600).
platform::Point ResolutionSize(uint8_t resolution);
// The whole factor (at least 1) by which `picture` is enlarged on `desktop`: the largest that leaves
// room for the desktop's panels and the window's frame (a tenth of each side).
int WindowScale(platform::Point picture, platform::Point desktop);
// The client size for `picture` in a desktop's usable area of size `usable`: enlarged by WindowScale when
// there is room, and on a desktop too small for the picture itself scaled down (4:3 kept) so that the
// window with the window manager's frame around it fits.
platform::Point FitClientSize(platform::Point picture, platform::Point usable);
// The client size of the game window for a resolution setting on this desktop.
platform::Point WindowClientSize(uint8_t resolution);
