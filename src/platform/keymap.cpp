/*
 * Translates key numbers between SDL's scancodes and the program's DirectInput set, in either
 * direction. Both functions walk the same constant table of pairs from the top and stop at the
 * first match, so a pair added there works both ways at once. Nothing here changes at run time or
 * needs setup, so calls may come in any order. Zero is the shared answer for a key outside the
 * table.
 */
#include "keymap.h"

#include <SDL.h>

#include <array>
#include <utility>

#include "platform/scan_codes.h"

namespace platform {

namespace {

// One table, both directions.
constexpr std::pair<SDL_Scancode, scan::Code> kKeys[] = {
    {SDL_SCANCODE_ESCAPE, scan::Escape},
    {SDL_SCANCODE_1, scan::Digit1},
    {SDL_SCANCODE_2, scan::Digit2},
    {SDL_SCANCODE_3, scan::Digit3},
    {SDL_SCANCODE_4, scan::Digit4},
    {SDL_SCANCODE_5, scan::Digit5},
    {SDL_SCANCODE_6, scan::Digit6},
    {SDL_SCANCODE_7, scan::Digit7},
    {SDL_SCANCODE_8, scan::Digit8},
    {SDL_SCANCODE_9, scan::Digit9},
    {SDL_SCANCODE_0, scan::Digit0},
    {SDL_SCANCODE_MINUS, scan::Minus},
    {SDL_SCANCODE_EQUALS, scan::Equals},
    {SDL_SCANCODE_BACKSPACE, scan::Backspace},
    {SDL_SCANCODE_TAB, scan::Tab},
    {SDL_SCANCODE_Q, scan::Q},
    {SDL_SCANCODE_W, scan::W},
    {SDL_SCANCODE_E, scan::E},
    {SDL_SCANCODE_R, scan::R},
    {SDL_SCANCODE_T, scan::T},
    {SDL_SCANCODE_Y, scan::Y},
    {SDL_SCANCODE_U, scan::U},
    {SDL_SCANCODE_I, scan::I},
    {SDL_SCANCODE_O, scan::O},
    {SDL_SCANCODE_P, scan::P},
    {SDL_SCANCODE_LEFTBRACKET, scan::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, scan::RightBracket},
    {SDL_SCANCODE_RETURN, scan::Enter},
    {SDL_SCANCODE_LCTRL, scan::LCtrl},
    {SDL_SCANCODE_A, scan::A},
    {SDL_SCANCODE_S, scan::S},
    {SDL_SCANCODE_D, scan::D},
    {SDL_SCANCODE_F, scan::F},
    {SDL_SCANCODE_G, scan::G},
    {SDL_SCANCODE_H, scan::H},
    {SDL_SCANCODE_J, scan::J},
    {SDL_SCANCODE_K, scan::K},
    {SDL_SCANCODE_L, scan::L},
    {SDL_SCANCODE_SEMICOLON, scan::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, scan::Apostrophe},
    {SDL_SCANCODE_GRAVE, scan::Grave},
    {SDL_SCANCODE_LSHIFT, scan::LShift},
    {SDL_SCANCODE_BACKSLASH, scan::Backslash},
    {SDL_SCANCODE_Z, scan::Z},
    {SDL_SCANCODE_X, scan::X},
    {SDL_SCANCODE_C, scan::C},
    {SDL_SCANCODE_V, scan::V},
    {SDL_SCANCODE_B, scan::B},
    {SDL_SCANCODE_N, scan::N},
    {SDL_SCANCODE_M, scan::M},
    {SDL_SCANCODE_COMMA, scan::Comma},
    {SDL_SCANCODE_PERIOD, scan::Period},
    {SDL_SCANCODE_SLASH, scan::Slash},
    {SDL_SCANCODE_RSHIFT, scan::RShift},
    {SDL_SCANCODE_KP_MULTIPLY, scan::NumMultiply},
    {SDL_SCANCODE_LALT, scan::LAlt},
    {SDL_SCANCODE_SPACE, scan::Space},
    {SDL_SCANCODE_CAPSLOCK, scan::CapsLock},
    {SDL_SCANCODE_F1, scan::F1},
    {SDL_SCANCODE_F2, scan::F2},
    {SDL_SCANCODE_F3, scan::F3},
    {SDL_SCANCODE_F4, scan::F4},
    {SDL_SCANCODE_F5, scan::F5},
    {SDL_SCANCODE_F6, scan::F6},
    {SDL_SCANCODE_F7, scan::F7},
    {SDL_SCANCODE_F8, scan::F8},
    {SDL_SCANCODE_F9, scan::F9},
    {SDL_SCANCODE_F10, scan::F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, scan::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, scan::ScrollLock},
    {SDL_SCANCODE_KP_7, scan::Num7},
    {SDL_SCANCODE_KP_8, scan::Num8},
    {SDL_SCANCODE_KP_9, scan::Num9},
    {SDL_SCANCODE_KP_MINUS, scan::NumMinus},
    {SDL_SCANCODE_KP_4, scan::Num4},
    {SDL_SCANCODE_KP_5, scan::Num5},
    {SDL_SCANCODE_KP_6, scan::Num6},
    {SDL_SCANCODE_KP_PLUS, scan::NumPlus},
    {SDL_SCANCODE_KP_1, scan::Num1},
    {SDL_SCANCODE_KP_2, scan::Num2},
    {SDL_SCANCODE_KP_3, scan::Num3},
    {SDL_SCANCODE_KP_0, scan::Num0},
    {SDL_SCANCODE_KP_PERIOD, scan::NumPeriod},
    {SDL_SCANCODE_NONUSBACKSLASH, scan::Oem102},
    {SDL_SCANCODE_F11, scan::F11},
    {SDL_SCANCODE_F12, scan::F12},
    {SDL_SCANCODE_KP_ENTER, scan::NumEnter},
    {SDL_SCANCODE_RCTRL, scan::RCtrl},
    {SDL_SCANCODE_KP_DIVIDE, scan::NumDivide},
    {SDL_SCANCODE_PRINTSCREEN, scan::PrintScreen},
    {SDL_SCANCODE_RALT, scan::RAlt},
    {SDL_SCANCODE_PAUSE, scan::Pause},
    {SDL_SCANCODE_HOME, scan::Home},
    {SDL_SCANCODE_UP, scan::Up},
    {SDL_SCANCODE_PAGEUP, scan::PageUp},
    {SDL_SCANCODE_LEFT, scan::Left},
    {SDL_SCANCODE_RIGHT, scan::Right},
    {SDL_SCANCODE_END, scan::End},
    {SDL_SCANCODE_DOWN, scan::Down},
    {SDL_SCANCODE_PAGEDOWN, scan::PageDown},
    {SDL_SCANCODE_INSERT, scan::Insert},
    {SDL_SCANCODE_DELETE, scan::Delete},
    {SDL_SCANCODE_LGUI, scan::LWin},
    {SDL_SCANCODE_RGUI, scan::RWin},
    {SDL_SCANCODE_APPLICATION, scan::Apps},
};

} // namespace

// SDL's scancodes name a key by its place on the board, not by the letter printed on it:
// SDL_SCANCODE_Q gives 16 even on a layout where that key types A.
int directInputCode(int sdl) {
    // The argument is a plain int, so a value outside SDL's enum just matches no pair. The main
    // Enter key gives 28, while the keypad's has its own pair and gives 156.
    for (const auto& [s, di] : kKeys)
        if (s == sdl) return di;
    // The codes start at 1, so 0 can't be mistaken for a key; the SDL backend emits no key event
    // for it.
    return 0;
}

// Going back relies on each code standing in one pair: were a code listed twice, the first pair
// would win and the second key would come back as the first.
int sdlScancode(int di) {
    for (const auto& [s, code] : kKeys)
        if (code == di) return s;
    // Zero is also SDL_SCANCODE_UNKNOWN. Gaps in the code set end here: 84, between NumPeriod (83)
    // and Oem102 (86), has no pair.
    return 0;
}

} // namespace platform
