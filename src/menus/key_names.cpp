#include "menus/key_names.h"

#include <array>
#include <utility>

#include "platform/scan_codes.h"

namespace {

constexpr std::pair<uint16_t, const char*> kNames[] = {
    {scan::Escape, "ESCAPE"},
    {scan::Digit1, "1"},
    {scan::Digit2, "2"},
    {scan::Digit3, "3"},
    {scan::Digit4, "4"},
    {scan::Digit5, "5"},
    {scan::Digit6, "6"},
    {scan::Digit7, "7"},
    {scan::Digit8, "8"},
    {scan::Digit9, "9"},
    {scan::Digit0, "0"},
    {scan::Minus, "-"},
    {scan::Equals, "="},
    {scan::Backspace, "BACKSPACE"},
    {scan::Tab, "TAB"},
    {scan::Q, "Q"},
    {scan::W, "W"},
    {scan::E, "E"},
    {scan::R, "R"},
    {scan::T, "T"},
    {scan::Y, "Y"},
    {scan::U, "U"},
    {scan::I, "I"},
    {scan::O, "O"},
    {scan::P, "P"},
    {scan::LeftBracket, "["},
    {scan::RightBracket, "]"},
    {scan::LCtrl, "L CTRL"},
    {scan::A, "A"},
    {scan::S, "S"},
    {scan::D, "D"},
    {scan::F, "F"},
    {scan::G, "G"},
    {scan::H, "H"},
    {scan::J, "J"},
    {scan::K, "K"},
    {scan::L, "L"},
    {scan::LShift, "L SHIFT"},
    {scan::Z, "Z"},
    {scan::X, "X"},
    {scan::C, "C"},
    {scan::V, "V"},
    {scan::B, "B"},
    {scan::N, "N"},
    {scan::M, "M"},
    {scan::RShift, "R SHIFT"},
    {scan::LAlt, "L ALT"},
    {scan::Space, "SPACE"},
    {scan::F1, "F1"},
    {scan::F2, "F2"},
    {scan::F3, "F3"},
    {scan::F4, "F4"},
    {scan::F5, "F5"},
    {scan::F6, "F6"},
    {scan::F7, "F7"},
    {scan::F8, "F8"},
    {scan::F9, "F9"},
    {scan::F10, "F10"},
    {scan::F11, "F11"},
    {scan::F12, "F12"},
    {scan::RCtrl, "R CTRL"},
    {scan::RAlt, "R ALT"},
    {scan::Up, "UP"},
    {scan::Left, "LEFT"},
    {scan::Right, "RIGHT"},
    {scan::Down, "DOWN"},
};
static_assert(std::size(kNames) == 66);

} // namespace

const char* KeyNameOf(uint16_t code) {
    for (const auto& [c, name] : kNames)
        if (c == code) return name;
    return nullptr;
}

void KeyName(uint16_t code, std::string& text) {
    if (const char* name = KeyNameOf(code)) text = name;
}

bool IsLetterKey(int code) {
    return scan::IsLetter(code);
}
