// Keyboard and mouse state as the game polls it: held keys and buttons, the keys and buttons that went
// down during the current frame, and the engine's pointer in 0..1 of the picture.
#pragma once

#include <array>
#include <cstdint>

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

    bool keyDown(int code) const { return inRange(code, kKeyCount) && keys_[code].down; }
    bool keyClick(int code) const { return inRange(code, kKeyCount) && keys_[code].clicked; }
    bool buttonDown(int b) const { return inRange(b, kButtonCount) && buttons_[b].down; }
    bool buttonClick(int b) const { return inRange(b, kButtonCount) && buttons_[b].clicked; }

    float mouseX() const { return x_; }
    float mouseY() const { return y_; }
    void resetPointer(float x, float y);
    // Relative motion: this many motion counts move the pointer across the whole picture width.
    void setResolution(float countsPerWidth);

private:
    struct Switch {
        bool down = false;
        bool clicked = false;
    };
    static bool inRange(int i, int n) { return i >= 0 && i < n; }
    static void press(Switch& s, bool down);

    std::array<Switch, kKeyCount> keys_{};
    std::array<Switch, kButtonCount> buttons_{};
    float x_ = 0.5f, y_ = 0.5f;
    float resolution_ = 800;
};

} // namespace eng
