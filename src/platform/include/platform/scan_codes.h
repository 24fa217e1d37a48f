// The keyboard's scan codes: the DirectInput set of codes the whole program speaks (key bindings in the
// settings file, the engine's key calls, input scripts). Named here once, for the program and its tests.
#pragma once

#include <cstdint>

namespace scan {

enum Code : uint16_t {
    Escape = 1, Digit1 = 2, Digit2 = 3, Digit3 = 4, Digit4 = 5, Digit5 = 6, Digit6 = 7, Digit7 = 8, Digit8 = 9,
    Digit9 = 10, Digit0 = 11, Minus = 12, Equals = 13, Backspace = 14, Tab = 15,
    Q = 16, W = 17, E = 18, R = 19, T = 20, Y = 21, U = 22, I = 23, O = 24, P = 25, LeftBracket = 26,
    RightBracket = 27, Enter = 28, LCtrl = 29,
    A = 30, S = 31, D = 32, F = 33, G = 34, H = 35, J = 36, K = 37, L = 38, Semicolon = 39, Apostrophe = 40,
    Grave = 41, LShift = 42, Backslash = 43,
    Z = 44, X = 45, C = 46, V = 47, B = 48, N = 49, M = 50, Comma = 51, Period = 52, Slash = 53, RShift = 54,
    NumMultiply = 55, LAlt = 56, Space = 57, CapsLock = 58,
    F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68,
    NumLock = 69, ScrollLock = 70, Num7 = 71, Num8 = 72, Num9 = 73, NumMinus = 74, Num4 = 75, Num5 = 76, Num6 = 77,
    NumPlus = 78, Num1 = 79, Num2 = 80, Num3 = 81, Num0 = 82, NumPeriod = 83, Oem102 = 86, F11 = 87, F12 = 88,
    NumEnter = 156, RCtrl = 157, NumDivide = 181, PrintScreen = 183, RAlt = 184, Pause = 197, Home = 199,
    Up = 200, PageUp = 201, Left = 203, Right = 205, End = 207, Down = 208, PageDown = 209, Insert = 210,
    Delete = 211, LWin = 219, RWin = 220, Apps = 221,
};

// The letter keys lie in three rows: Q..P, A..L, Z..M.
constexpr bool IsLetter(int code) { return (code >= Q && code <= P) || (code >= A && code <= L) || (code >= Z && code <= M); }

} // namespace scan
