// The pointer in print space, shared by the pointer and mouse handlers.
#pragma once

#include <optional>

#include "input/regions.h"

// Where the pointer is, moving the pointer sprite there; nothing when it is outside the game window (the
// system cursor is shown then, and hidden over the window).
std::optional<PointerPos> PointerPosition();
