// A game controller on the real platform: SDL's virtual joystick, plugged in, pressed, pushed and
// unplugged while the program's event loop runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

using Kind = platform::InputEvent::Kind;

class PadDevice : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::init({}, &error)) << error;
        platform::setInputSink([this](const platform::InputEvent& e) {
            // The comparison relies on the order of the enum: the pad kinds start at PadDown, and
            // kinds before it, such as window or mouse input, are dropped.
            if (e.kind >= Kind::PadDown) events.push_back(e);
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it is taken away before the fixture is
        // destroyed.
        platform::setInputSink(nullptr);
        platform::shutdown();
    }

    // What the event loop hands on after the window system has had its say.
    std::vector<platform::InputEvent> pump() {
        // Starting empty means that the result holds just what this call brought in, so an earlier
        // step cannot satisfy a later check.
        events.clear();
        platform::Message m;
        // The queue is drained three times because handling one event, such as a pad's arrival,
        // can lead to more that appear after the queue first ran empty.
        for (int i = 0; i < 3; ++i)
            while (platform::peekMessage(&m)) {
            }
        return events;
    }

    std::vector<platform::InputEvent> events;
};

// Kind and code must match exactly, while the position may differ by less than 0.01. Buttons and
// removal carry no position and are compared with 0.
bool has(const std::vector<platform::InputEvent>& events, Kind kind, int code, float x = 0) {
    for (const auto& e : events)
        if (e.kind == kind && e.code == code && std::abs(e.x - x) < 0.01f) return true;
    return false;
}

TEST_F(PadDevice, PluggedPadReportsButtonsAndAxesAndUnpluggingLetsGo) {
    SDL_VirtualJoystickDesc desc;
    // Clears the fields that the test does not set, callbacks included, so SDL finds no stray
    // pointers in them.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index); // the test's own handle, to move the controls
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    pump(); // the pad arrives and the platform opens it

    // A value of -1 means that the step leaves that sort of control alone; each row moves either a
    // button or an axis.
    struct Step {
        int button = -1, axis = -1, value = 0;
        Kind kind;
        int code;
        float x;
    };
    // The axis rows use the two ends of SDL's range: 32767 must arrive as 1 and -32768 as -1.
    const Step steps[] = {
        {SDL_CONTROLLER_BUTTON_A, -1, 1, Kind::PadDown, int(platform::PadButton::South), 0},
        {SDL_CONTROLLER_BUTTON_A, -1, 0, Kind::PadUp, int(platform::PadButton::South), 0},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 1, Kind::PadDown, int(platform::PadButton::DpadLeft), 0},
        {SDL_CONTROLLER_BUTTON_START, -1, 1, Kind::PadDown, int(platform::PadButton::Start), 0},
        {-1, SDL_CONTROLLER_AXIS_LEFTY, 32767, Kind::PadAxis, int(platform::PadAxis::LeftY), 1},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, -32768, Kind::PadAxis, int(platform::PadAxis::LeftX), -1},
    };
    for (const Step& s : steps) {
        if (s.button >= 0) SDL_JoystickSetVirtualButton(stick, s.button, Uint8(s.value));
        if (s.axis >= 0) SDL_JoystickSetVirtualAxis(stick, s.axis, Sint16(s.value));
        // SDL applies the virtual state when it next updates its joysticks, so the event comes out
        // of pump() and not out of the setting call above.
        EXPECT_TRUE(has(pump(), s.kind, s.code, s.x)) << "button " << s.button << " axis " << s.axis;
    }
    SDL_JoystickClose(stick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    // The left direction and Start are still held and two axes are at full travel when the pad
    // goes; the removal has to be reported all the same.
    EXPECT_TRUE(has(pump(), Kind::PadGone, 0));
}

} // namespace
