/*
 * Turns platform events into the key, button and pointer state the game polls. Pad events go
 * through PadKeys first, and the key changes it returns are merged with the keyboard's hold on the
 * same keys. Click flags pile up until endFrame, so that has to run after the game has read a
 * frame's input and before the next frame's events arrive.
 */
#include "input/input_state.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// The picture is 4:3 whatever the window, so a count moves the pointer the same distance on both axes.
constexpr float kPictureAspect = 4.0f / 3.0f;
} // namespace

void InputState::press(Switch& s, bool down) {
    if (down && !s.down) s.clicked = true;
    s.down = down;
}

void InputState::pressKey(int code, bool keyboard, bool down) {
    if (!inRange(code, kKeyCount)) return;
    Key& k = keys_[code];
    const bool was = k.down();
    // The keyboard is a flag, so a repeated down changes nothing; the pad is a count, since two
    // controls may be routed to one key.
    if (keyboard)
        k.keyboard = down;
    else
        k.pad = std::max(0, k.pad + (down ? 1 : -1));
    // The edge is taken on the combined state: a pad press on a key the keyboard already holds is
    // no second click.
    if (!was && k.down()) k.clicked = true;
}

void InputState::handle(const platform::InputEvent& event) {
    using Kind = platform::InputEvent::Kind;
    switch (event.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp:
        pressKey(event.code, true, event.kind == Kind::KeyDown);
        break;
    case Kind::PadDown:
    case Kind::PadUp:
    case Kind::PadAxis:
    case Kind::PadGone:
        padChanges_.clear();
        pad_.handle(event, padChanges_);
        for (const PadKeys::KeyChange& c : padChanges_)
            pressKey(c.code, false, c.down);
        break;
    case Kind::ButtonDown:
    case Kind::ButtonUp:
        if (inRange(event.code, kButtonCount)) press(buttons_[event.code], event.kind == Kind::ButtonDown);
        break;
    case Kind::PointerMove:
        resetPointer(event.x, event.y);
        break;
    case Kind::PointerMotion:
        // At the default 800, 80 counts move x by 0.1 and y by about 0.133.
        resetPointer(x_ + event.x / resolution_, y_ + event.y * kPictureAspect / resolution_);
        break;
    }
}

void InputState::endFrame() {
    for (auto& k : keys_)
        k.clicked = false;
    for (auto& b : buttons_)
        b.clicked = false;
}

void InputState::resetPointer(float x, float y) {
    // std::clamp lets NaN through, and every later relative move would then stay NaN.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    x_ = std::clamp(x, 0.0f, 1.0f);
    y_ = std::clamp(y, 0.0f, 1.0f);
}

void InputState::setResolution(float countsPerWidth) {
    if (countsPerWidth > 0) resolution_ = countsPerWidth;
}

} // namespace eng
