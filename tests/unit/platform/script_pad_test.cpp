// The pad lines of input scripts: what is accepted, and what is refused with the line named.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/script.h"

namespace {

using Kind = platform::ScriptEvent::Kind;

TEST(ScriptPad, PadLinesParseToButtonsAxesAndRemoval) {
    // In the refused rows the last three fields are fillers that are never compared.
    struct Case {
        const char* line;
        bool ok;
        Kind kind;
        int code;
        float x;
    };
    // The leading 3 is the number under which eventsAt() later finds the event. Each refused row
    // has a single fault: an unknown name, a bad number, a missing word or one word too many.
    const Case cases[] = {
        {"3 pad down south", true, Kind::PadDown, int(platform::PadButton::South), 0},
        {"3 pad up dpleft", true, Kind::PadUp, int(platform::PadButton::DpadLeft), 0},
        {"3 pad down start", true, Kind::PadDown, int(platform::PadButton::Start), 0},
        {"3 pad axis lefty -0.75", true, Kind::PadAxis, int(platform::PadAxis::LeftY), -0.75f},
        {"3 pad axis righttrigger 1", true, Kind::PadAxis, int(platform::PadAxis::RightTrigger), 1},
        {"3 pad removed", true, Kind::PadRemoved, 0, 0},
        {"3 pad down a", false, {}, 0, 0},         // buttons go by position, not by letter
        {"3 pad axis leftx 1.5", false, {}, 0, 0}, // beyond the travel
        {"3 pad axis leftx nan", false, {}, 0, 0},
        {"3 pad axis leftz 0", false, {}, 0, 0},
        {"3 pad down", false, {}, 0, 0},
        {"3 pad down south now", false, {}, 0, 0},
        {"3 pad removed twice", false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh script for each row keeps events from adding up under 3, which would break the
        // count of one below.
        platform::Script script;
        std::string error;
        ASSERT_EQ(script.parse(c.line, &error), c.ok) << c.line;
        if (!c.ok) {
            // The error has to quote the whole refused line, so that whoever wrote the script can
            // find it.
            EXPECT_NE(error.find(c.line), std::string::npos) << error;
            continue;
        }
        // This must stop the test on failure, because the next line indexes the first event.
        ASSERT_EQ(script.eventsAt(3).size(), 1u) << c.line;
        const platform::ScriptEvent& e = script.eventsAt(3)[0];
        EXPECT_EQ(e.kind, c.kind) << c.line;
        EXPECT_EQ(e.code, c.code) << c.line;
        EXPECT_FLOAT_EQ(e.x, c.x) << c.line;
    }
}

} // namespace
