// The names tests speak in: the keyboard's scan codes (scan::Enter, scan::Left, ...) and the screen states
// (ssMainMenu, ssOptions, ...), from the program's own headers, so no test writes a raw code.
#pragma once

#include "platform/scan_codes.h"
#include "state/screen_state.h"
