// Input scripts: a test (or a demo) drives the program frame by frame.
//   <frame> key down|up <scan code>
//   <frame> mouse <x> <y>              pointer in print space (x -16..16, y 12..-12)
//   <frame> motion <dx> <dy>           relative pointer motion in pixels (steering)
//   <frame> button down|up left|right
//   <frame> close                      the window's close request
//   <frame> frametime <ms>             frames last this long from here on (headless clock)
//   <frame> pad down|up <button>       a game controller button (south, east, west, north, back, guide,
//                                      start, leftstick, rightstick, leftshoulder, rightshoulder,
//                                      dpup, dpdown, dpleft, dpright)
//   <frame> pad axis <axis> <value>    leftx, lefty, rightx, righty (-1..1, right and down positive),
//                                      lefttrigger, righttrigger (0..1)
//   <frame> pad removed                the controller is unplugged
// Frames count from 1, the first frame the game runs. '#' starts a comment.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform {

struct ScriptEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        Mouse,
        Motion,
        ButtonDown,
        ButtonUp,
        Close,
        FrameTime,
        PadDown,
        PadUp,
        PadAxis,
        PadRemoved,
        FocusLost,
        FocusGained
    } kind;
    int code = 0;       // scan code, button (0 left, 1 right), milliseconds, or the pad's button or axis
    float x = 0, y = 0; // print space (Mouse), pixels (Motion) or the axis value (PadAxis)
};

class Script {
public:
    bool parse(const std::string& text, std::string* error);
    bool load(const std::string& path, std::string* error);
    const std::vector<ScriptEvent>& eventsAt(long frame) const;
    long lastFrame() const { return events_.empty() ? 0 : events_.rbegin()->first; }

private:
    std::map<long, std::vector<ScriptEvent>> events_;
};

} // namespace platform
