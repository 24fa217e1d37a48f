/*
 * Turns a text script into input events filed under their frame numbers. Text read from a file or
 * passed in directly is cut into lines, each becoming one checked event in a map from frame to
 * list. The frame loop then asks for one frame's events at a time. Parsing must come first, and it
 * stops at the first line it can't read.
 */
#include "script.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/platform.h"

namespace platform {

namespace {

// Reads what follows "pad". Only "removed" stands alone; the other forms need a name.
bool parsePad(std::istringstream& in, ScriptEvent& ev) {
    std::string what, name;
    if (!(in >> what)) return false;
    if (what == "removed") {
        ev.kind = ScriptEvent::Kind::PadRemoved;
        return true;
    }
    if (!(in >> name)) return false;
    if (what == "down" || what == "up") {
        const PadButton button = padButtonNamed(name);
        // Count is the lookup's answer for an unknown name, so it must not pass as a button.
        if (button == PadButton::Count) return false;
        ev.kind = what == "down" ? ScriptEvent::Kind::PadDown : ScriptEvent::Kind::PadUp;
        ev.code = static_cast<int>(button);
        return true;
    }
    const PadAxis axis = padAxisNamed(name);
    if (what != "axis" || axis == PadAxis::Count || !(in >> ev.x) || !std::isfinite(ev.x)) return false;
    // One range serves sticks and triggers alike.
    if (ev.x < -1 || ev.x > 1) return false;
    ev.kind = ScriptEvent::Kind::PadAxis;
    ev.code = static_cast<int>(axis);
    return true;
}

bool parseLine(const std::string& line, long& frame, ScriptEvent& ev) {
    std::istringstream in(line);
    std::string verb;
    // Frame 0 is refused because beginFrame counts up before it asks, so such an event would never
    // run.
    if (!(in >> frame >> verb) || frame < 1) return false;
    std::string arg;
    if (verb == "key") {
        if (!(in >> arg >> ev.code) || ev.code < 0 || ev.code > 255) return false;
        if (arg != "down" && arg != "up") return false;
        ev.kind = arg == "down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
    } else if (verb == "mouse" || verb == "motion") {
        if (!(in >> ev.x >> ev.y)) return false;
        ev.kind = verb == "mouse" ? ScriptEvent::Kind::Mouse : ScriptEvent::Kind::Motion;
    } else if (verb == "button") {
        std::string which;
        if (!(in >> arg >> which) || (arg != "down" && arg != "up")) return false;
        if (which != "left" && which != "right") return false;
        ev.kind = arg == "down" ? ScriptEvent::Kind::ButtonDown : ScriptEvent::Kind::ButtonUp;
        ev.code = which == "left" ? 0 : 1;
    } else if (verb == "close") {
        ev.kind = ScriptEvent::Kind::Close;
    } else if (verb == "pad") {
        if (!parsePad(in, ev)) return false;
    } else if (verb == "focus") {
        if (!(in >> arg) || (arg != "lost" && arg != "gained")) return false;
        ev.kind = arg == "lost" ? ScriptEvent::Kind::FocusLost : ScriptEvent::Kind::FocusGained;
    } else if (verb == "frametime") {
        if (!(in >> ev.code) || ev.code < 0 || ev.code > 10000) return false;
        ev.kind = ScriptEvent::Kind::FrameTime;
    } else {
        return false;
    }
    std::string rest;
    // A leftover word spoils the line: "12 close now" fails, where "12 close" passes.
    return !(in >> rest);
}

} // namespace

bool Script::parse(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        // Blank and comment-only lines are skipped but still counted, so the error names the line
        // an editor shows. The \r lets files with Windows line ends through.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        long frame = 0;
        ScriptEvent ev{};
        if (!parseLine(line, frame, ev)) {
            if (error) *error = "script line " + std::to_string(number) + " not understood: " + line;
            return false;
        }
        // Lines may come in any frame order; events of one frame keep their order in the text.
        // Events filed before a bad line stay.
        events_[frame].push_back(ev);
    }
    return true;
}

bool Script::load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read script " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), error);
}

const std::vector<ScriptEvent>& Script::eventsAt(long frame) const {
    // Static, so the reference returned for a frame without events stays valid after the call.
    static const std::vector<ScriptEvent> none;
    auto it = events_.find(frame);
    return it == events_.end() ? none : it->second;
}

} // namespace platform
