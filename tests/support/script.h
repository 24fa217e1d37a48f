// An input script for the headless program, built frame by frame: keys, pointer moves and clicks.
#pragma once

#include <sstream>
#include <string>

#include "names.h"

namespace testsupport {

class Script {
public:
    // Down on `frame`, up on the next.
    Script& tap(int frame, int code) { return down(frame, code).up(frame + 1, code); }
    Script& down(int frame, int code) { return line(frame, "key down " + std::to_string(code)); }
    Script& up(int frame, int code) { return line(frame, "key up " + std::to_string(code)); }
    // The pointer to (x, y) in print space.
    Script& point(int frame, double x, double y) {
        std::ostringstream s;
        s << "mouse " << x << " " << y;
        return line(frame, s.str());
    }
    // Point, then the left button down and up on the two frames after.
    Script& click(int frame, double x, double y) {
        point(frame, x, y);
        line(frame + 1, "button down left");
        return line(frame + 2, "button up left");
    }
    Script& line(int frame, const std::string& text) {
        out_ << frame << " " << text << "\n";
        return *this;
    }
    std::string str() const { return out_.str(); }
    operator std::string() const { return str(); }

private:
    std::ostringstream out_;
};

} // namespace testsupport
