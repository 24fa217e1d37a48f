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

void InputState::handle(const platform::InputEvent& event) {
    using Kind = platform::InputEvent::Kind;
    switch (event.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp:
        if (inRange(event.code, kKeyCount)) press(keys_[event.code], event.kind == Kind::KeyDown);
        break;
    case Kind::ButtonDown:
    case Kind::ButtonUp:
        if (inRange(event.code, kButtonCount)) press(buttons_[event.code], event.kind == Kind::ButtonDown);
        break;
    case Kind::PointerMove:
        resetPointer(event.x, event.y);
        break;
    case Kind::PointerMotion:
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
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    x_ = std::clamp(x, 0.0f, 1.0f);
    y_ = std::clamp(y, 0.0f, 1.0f);
}

void InputState::setResolution(float countsPerWidth) {
    if (countsPerWidth > 0) resolution_ = countsPerWidth;
}

} // namespace eng
