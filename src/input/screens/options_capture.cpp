// The options screen's key captures, opened from the controls page: the next key pressed becomes the
// row's key, unless another row has it or the row does not take such a key; a refused key is named on the
// row until the next one.
#include <string>
#include <utility>

#include "input/input_kit.h"
#include "input/screens/screens.h"
#include "menus/key_names.h"
#include "menus/opt_menu.h"
#include "platform/scan_codes.h"
#include "state/shared_state.h"

namespace screen::options {

namespace {

// Digits, the top letter row with its neighbours, the other letters, F1..F10 with Num Lock, F11 and F12.
bool acceptsHotkey(int k) {
    return (k >= scan::Digit1 && k <= scan::RightBracket) || (k >= scan::A && k <= scan::L) ||
           (k >= scan::Z && k <= scan::M) || (k >= scan::F1 && k <= scan::NumLock) ||
           (k >= scan::F11 && k <= scan::F12);
}

bool isModifier(int k) {
    return k == scan::LShift || k == scan::RShift || k == scan::LAlt || k == scan::RAlt || k == scan::LCtrl ||
           k == scan::RCtrl;
}

bool isArrow(int k) {
    return k == scan::Up || k == scan::Down || k == scan::Left || k == scan::Right;
}

// The label of the movement row whose key is `k`, or empty.
std::string movementKeyUser(int k) {
    const GameSettings& s = G.Settings;
    const std::pair<uint16_t, uint8_t> rows[4] = {
        {s.KeyRight, ssBindRight}, {s.KeyLeft, ssBindLeft}, {s.KeyUp, ssBindUp}, {s.KeyDown, ssBindDown}};
    for (const auto& [key, capture] : rows)
        if (k != 0 && key == k) return ControlRowLabel(capture);
    return "";
}

// Every clicked key sounds, and Enter ends the capture unchanged.
void endOfCapture() {
    if (firstClicked() == 0) return;
    if (clicked(scan::Enter)) SetScreenState(ssOptions);
    PlaySelectSound();
}

} // namespace

// The hotkey is taken with the modifiers held with it, into the edited settings, and applied at once.
void HotkeyCaptureKeys() {
    TOptMenu& m = *G.OptMenu;
    if (clicked(scan::Up)) {
        SetScreenState(ssOptions);
        --m.Highlight;
        PlaySelectSound();
    }
    if (clicked(scan::Enter) || clicked(scan::Escape)) {
        SetScreenState(ssOptions);
        PlaySelectSound();
    }
    const int k = firstClicked();
    const std::string usedBy = movementKeyUser(k);
    if (acceptsHotkey(k) && usedBy.empty()) {
        const int mods = heldModifiers();
        GameSettings& e = G.EditedSettings;
        e.HotkeyCode = static_cast<uint8_t>(k);
        e.HotkeyShift = mods & 1 ? 1 : 0;
        e.HotkeyAlt = mods & 2 ? 1 : 0;
        e.HotkeyCtrl = mods & 4 ? 1 : 0;
        SetScreenState(ssOptions);
        m.Apply();
        PlaySelectSound();
    } else if (isModifier(k)) {
        m.RefusedNote.clear(); // a new combination begins: its prefixes show again
    } else if (k != 0 && G.ScreenState == ssBindHotkey && k != scan::Up) {
        // Up and the keys that ended the capture above are not refusals.
        m.RefuseKey(k, acceptsHotkey(k) ? usedBy : "");
    }
}

// A movement key is a letter, Space or an arrow that neither another movement row nor the hotkey has.
void MovementCaptureKeys() {
    if (clicked(scan::Escape)) {
        SetScreenState(ssOptions);
        PlaySelectSound();
        return;
    }
    GameSettings& s = G.Settings;
    uint16_t* keys[4] = {&s.KeyUp, &s.KeyDown, &s.KeyRight, &s.KeyLeft}; // in the order of the states
    const int own = G.ScreenState - ssBindUp;
    const int k = firstClicked();
    std::string usedBy = k == s.HotkeyCode ? ControlRowLabel(ssBindHotkey) : "";
    for (int i = 0; i < 4; ++i)
        if (i != own && *keys[i] == k) usedBy = ControlRowLabel(static_cast<uint8_t>(ssBindUp + i));
    const bool allowed = IsLetterKey(k) || k == scan::Space || isArrow(k);
    if (allowed && usedBy.empty()) {
        *keys[own] = static_cast<uint16_t>(k);
        SetScreenState(ssOptions);
        G.OptMenu->SaveCurrent();
    } else if (k != 0 && k != scan::Enter) {
        G.OptMenu->RefuseKey(k, allowed ? usedBy : "");
    }
    endOfCapture();
}

// The fire key is a letter, a modifier, Space, or Left or Right; Escape leaves silently.
void FireCaptureKeys() {
    if (clicked(scan::Escape)) {
        SetScreenState(ssOptions);
        return;
    }
    const int k = firstClicked();
    constexpr int others[] = {scan::LCtrl, scan::LShift, scan::RShift, scan::LAlt, scan::Space,
                              scan::RCtrl, scan::RAlt,   scan::Left,   scan::Right};
    bool accepted = IsLetterKey(k);
    for (int o : others)
        accepted = accepted || k == o;
    if (accepted) {
        G.Settings.KeyFire = static_cast<uint16_t>(k);
        SetScreenState(ssOptions);
        G.OptMenu->SaveCurrent();
    } else if (k != 0 && k != scan::Enter) {
        G.OptMenu->RefuseKey(k, "");
    }
    endOfCapture();
}

} // namespace screen::options
