// Input scripts: a test (or a demo) drives the program frame by frame.
//   <frame> key down|up <scan code>
//   <frame> mouse <x> <y>              pointer in print space (x -16..16, y 12..-12)
//   <frame> motion <dx> <dy>           relative pointer motion in pixels (steering)
//   <frame> button down|up left|right
//   <frame> close                      the window's close request
//   <frame> frametime <ms>             frames last this long from here on (headless clock)
// Frames count from 1, the first frame the game runs. '#' starts a comment.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform {

struct ScriptEvent {
    enum class Kind { KeyDown, KeyUp, Mouse, Motion, ButtonDown, ButtonUp, Close, FrameTime } kind;
    int code = 0;       // scan code, button (0 left, 1 right) or milliseconds
    float x = 0, y = 0; // print space (Mouse) or pixels (Motion)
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
