// A game controller as keys. The d-pad and the left stick press the four direction keys, the south
// button the confirm key, the east button the back key and Start the pause key; which scan code each of
// these is comes from the route the game sets every frame (while playing, the configured steering keys
// and the fire key; in the menus, the arrows, Enter and Escape). So every rule the keys follow holds for
// the pad unchanged.
//
// A key is chosen when its control is pressed and let go when that control is let go, whatever the route
// has become meanwhile: one press is one key, never two (the south button fires in play and confirms in
// the menus, but a press that starts a game does not fire, and fire held into the pause does not confirm
// anything), and no key stays down after its control is released or the pad is unplugged.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace eng {

struct PadRoute {
    int up = 200, down = 208, left = 203, right = 205; // scan codes
    int confirm = 28, back = 1, pause = 197;
};

class PadKeys {
public:
    // The stick counts as pushed beyond kPress of its travel and as centred again below kRelease: the
    // dead zone, with a margin so that a stick resting near the threshold does not click keys.
    static constexpr float kPress = 0.5f;
    static constexpr float kRelease = 0.35f;

    struct KeyChange {
        int code;
        bool down;
        bool operator==(const KeyChange&) const = default;
    };

    void setRoute(const PadRoute& route) { route_ = route; }
    const PadRoute& route() const { return route_; }
    // Appends the key changes one pad event causes, in order; other events cause none.
    void handle(const platform::InputEvent& event, std::vector<KeyChange>& out);

private:
    enum Control { Up, Down, Left, Right, Confirm, Back, Pause, kControls };
    enum Source : uint8_t { Button = 1, Stick = 2 };

    void hold(Control control, Source source, bool on, std::vector<KeyChange>& out);
    void stick(Control negative, Control positive, float value, std::vector<KeyChange>& out);
    int codeOf(Control control) const;

    PadRoute route_;
    std::array<uint8_t, kControls> sources_{}; // which sources hold each control
    std::array<int, kControls> latched_{};     // the key each held control pressed
};

} // namespace eng
