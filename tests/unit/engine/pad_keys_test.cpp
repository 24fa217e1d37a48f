// A game controller pressing keys: the controls, the stick's dead zone, the route, and the keyboard and
// the pad holding the same key.
#include <algorithm>

#include "engine/engine_ext.h"
#include "engine/input/pad_keys.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

using Pad = EngineTest;
using eng::PadKeys;
using Kind = platform::InputEvent::Kind;

platform::InputEvent button(platform::PadButton b, bool down) {
    return {down ? Kind::PadDown : Kind::PadUp, int(b)};
}
platform::InputEvent axis(platform::PadAxis a, float value) {
    return {Kind::PadAxis, int(a), value};
}

TEST(PadKeys, ControlsPressTheirRoutedKeysAndTheStickHasADeadZone) {
    using B = platform::PadButton;
    using A = platform::PadAxis;
    struct Step {
        platform::InputEvent event;
        std::vector<PadKeys::KeyChange> changes;
    };
    const Step steps[] = {
        {button(B::South, true), {{28, true}}},
        {button(B::South, false), {{28, false}}},
        {button(B::East, true), {{1, true}}},
        {button(B::Start, true), {{197, true}}},
        {button(B::North, true), {}}, // not a control of the game
        {axis(A::LeftX, 0.45f), {}},  // inside the dead zone
        {axis(A::LeftX, 0.6f), {{205, true}}},
        {axis(A::LeftX, 0.4f), {}},       // still pushed: the stick lets go only nearer the middle
        {button(B::DpadRight, true), {}}, // already held by the stick
        {axis(A::LeftX, 0.2f), {}},       // the d-pad holds it still
        {button(B::DpadRight, false), {{205, false}}},
        {axis(A::LeftX, -1), {{203, true}}},
        {axis(A::LeftY, -0.9f), {{200, true}}},
        {axis(A::LeftY, 0.9f), {{200, false}, {208, true}}},
        {axis(A::RightX, 1), {}},
        {{Kind::PadGone}, {{1, false}, {197, false}, {208, false}, {203, false}}},
    };
    PadKeys pad;
    int n = 0;
    for (const Step& s : steps) {
        std::vector<PadKeys::KeyChange> changes;
        pad.handle(s.event, changes);
        std::sort(changes.begin(), changes.end(), [](auto& a, auto& b) { return a.code < b.code; });
        auto expected = s.changes;
        std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.code < b.code; });
        EXPECT_EQ(changes, expected) << "step " << n++;
    }
}

// A press keeps the key it chose when the route changes before it is let go: the south button that
// confirmed in a menu lets go of Enter, not of the fire key of the game it started.
TEST(PadKeys, APressKeepsItsKeyAcrossARouteChange) {
    PadKeys pad;
    std::vector<PadKeys::KeyChange> changes;
    pad.handle(button(platform::PadButton::South, true), changes);
    pad.setRoute({17, 31, 30, 32, 57, 1, 197}); // play: WSAD and Space
    pad.handle(button(platform::PadButton::South, false), changes);
    pad.handle(button(platform::PadButton::South, true), changes);
    pad.handle(button(platform::PadButton::DpadUp, true), changes);
    const std::vector<PadKeys::KeyChange> expected = {{28, true}, {28, false}, {57, true}, {17, true}};
    EXPECT_EQ(changes, expected);
}

// The key is down while the keyboard or the pad holds it, and clicks once when the first of them
// presses it.
TEST_F(Pad, KeyboardAndPadHoldingOneKeyShareItsState) {
    open("1 pad down south\n"
         "2 key down 28\n"
         "3 pad up south\n"
         "4 key up 28\n"
         "5 key down 57\n"
         "6 pad down south\n"
         "7 key up 57\n");
    struct Expect {
        int down28, click28, down57, click57;
    };
    const Expect frames[] = {{1, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0},
                             {0, 0, 1, 1}, {0, 0, 1, 0}, {0, 0, 1, 0}}; // 7: the pad holds Space on
    int n = 0;
    for (const Expect& e : frames) {
        ++n;
        if (n == 6) iEnginePadRouteSet({200, 208, 203, 205, 57, 1, 197}); // the game now fires with Space
        frame([&] {
            EXPECT_EQ(iKeyDown(28), e.down28) << "frame " << n;
            EXPECT_EQ(iKeyClick(28), e.click28) << "frame " << n;
            EXPECT_EQ(iKeyDown(57), e.down57) << "frame " << n;
            EXPECT_EQ(iKeyClick(57), e.click57) << "frame " << n;
        });
    }
}

} // namespace
} // namespace enginetest
