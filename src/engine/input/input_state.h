// Keyboard and mouse state as the game polls it: held keys and buttons, the keys and buttons that went
// down during the current frame, and the engine's pointer in 0..1 of the picture. A game controller
// presses keys too (pad_keys.h): a key is down while the keyboard or the pad holds it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "input/pad_keys.h"
#include "platform/platform.h"

namespace eng {

class InputState {
public:
    static constexpr int kKeyCount = 256;
    static constexpr int kButtonCount = 2;
    static constexpr int kEscape = 1;

    void handle(const platform::InputEvent& event);
    // Ends the frame: the click edges of this frame are forgotten.
    void endFrame();

    bool keyDown(int code) const { return inRange(code, kKeyCount) && keys_[code].down(); }
    bool keyClick(int code) const { return inRange(code, kKeyCount) && keys_[code].clicked; }
    bool buttonDown(int b) const { return inRange(b, kButtonCount) && buttons_[b].down; }
    bool buttonClick(int b) const { return inRange(b, kButtonCount) && buttons_[b].clicked; }

    float mouseX() const { return x_; }
    float mouseY() const { return y_; }
    void resetPointer(float x, float y);
    // Relative motion: this many motion counts move the pointer across the whole picture width.
    void setResolution(float countsPerWidth);
    // The keys the pad's controls press from now on (a control held keeps the key it pressed).
    void setPadRoute(const PadRoute& route) { pad_.setRoute(route); }

private:
    struct Switch {
        bool down = false;
        bool clicked = false;
    };
    struct Key {
        bool keyboard = false;
        int pad = 0; // pad controls holding the key
        bool clicked = false;
        bool down() const { return keyboard || pad > 0; }
    };
    static bool inRange(int i, int n) { return i >= 0 && i < n; }
    static void press(Switch& s, bool down);
    void pressKey(int code, bool keyboard, bool down);

    PadKeys pad_;
    std::vector<PadKeys::KeyChange> padChanges_;
    std::array<Key, kKeyCount> keys_{};
    std::array<Switch, kButtonCount> buttons_{};
    float x_ = 0.5f, y_ = 0.5f;
    float resolution_ = 800;
};

} // namespace eng
