/*
 * Translates pad events into key presses and releases. Buttons and stick axes are mapped to
 * controls, and hold keeps one set of source bits per control, so a key change comes out only when
 * the first source takes hold or the last one lets go.
 */
#include "input/pad_keys.h"

#include <cmath>

namespace eng {

namespace {

using platform::PadAxis;
using platform::PadButton;

} // namespace

int PadKeys::codeOf(Control control) const {
    const int codes[kControls] = {route_.up,      route_.down, route_.left, route_.right,
                                  route_.confirm, route_.back, route_.pause};
    return codes[control];
}

void PadKeys::hold(Control control, Source source, bool on, std::vector<KeyChange>& out) {
    const uint8_t before = sources_[control];
    sources_[control] = on ? uint8_t(before | source) : uint8_t(before & ~source);
    if (!before && sources_[control]) {
        // Latching the code lets the release name the same key after a route change: a control
        // pressed as 28 and then rerouted to 57 still releases 28. A code of 0 is latched too, but
        // reports nothing.
        latched_[control] = codeOf(control);
        if (latched_[control] > 0) out.push_back({latched_[control], true});
    } else if (before && !sources_[control] && latched_[control] > 0) {
        out.push_back({latched_[control], false});
    }
}

void PadKeys::stick(Control negative, Control positive, float value, std::vector<KeyChange>& out) {
    // A NaN would fail the kRelease comparison and drop a held direction.
    if (!std::isfinite(value)) return;
    // One axis drives two opposite controls, the negative one seeing the value negated: -0.6
    // presses it, -0.4 keeps it held, -0.3 releases it.
    for (const auto& [control, toward] : {std::pair{negative, -value}, std::pair{positive, value}}) {
        const bool held = sources_[control] & Stick;
        const bool on = held ? toward >= kRelease : toward > kPress;
        if (on != held) hold(control, Stick, on, out);
    }
}

void PadKeys::handle(const platform::InputEvent& event, std::vector<KeyChange>& out) {
    using Kind = platform::InputEvent::Kind;
    switch (event.kind) {
    case Kind::PadDown:
    case Kind::PadUp: {
        static constexpr std::pair<PadButton, Control> kButtons[] = {
            {PadButton::DpadUp, Up},       {PadButton::DpadDown, Down}, {PadButton::DpadLeft, Left},
            {PadButton::DpadRight, Right}, {PadButton::South, Confirm}, {PadButton::East, Back},
            {PadButton::Start, Pause}};
        for (const auto& [button, control] : kButtons)
            if (event.code == int(button)) hold(control, Button, event.kind == Kind::PadDown, out);
        break;
    }
    case Kind::PadAxis:
        if (event.code == int(PadAxis::LeftX)) stick(Left, Right, event.x, out);
        if (event.code == int(PadAxis::LeftY)) stick(Up, Down, event.x, out);
        break;
    case Kind::PadGone:
        // Clearing both bits in one call gives a direction held by d-pad and stick a single
        // release.
        for (int c = 0; c < kControls; ++c)
            if (sources_[c]) hold(Control(c), Source(Button | Stick), false, out);
        break;
    default:
        break;
    }
}

} // namespace eng
