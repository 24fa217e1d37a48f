// Which screen handlers run in which screen state: one row per state that takes input. The keyboard,
// pointer and mouse handlers look the state up here after what they do in every state.
#pragma once

#include <cstdint>
#include <span>

#include "input/regions.h"

struct ScreenInput {
    uint8_t state;
    void (*keys)();                   // null: no key acts in the state
    void (*hover)(const PointerPos&); // null: only the main menu's items follow the pointer
    void (*click)(const PointerPos&); // null: only the main menu's items take a click
};

// The row of `state`, or null when nothing of the screens answers in it.
const ScreenInput* ScreenInputFor(uint8_t state);
// Every row, for the tests.
std::span<const ScreenInput> ScreenInputs();
