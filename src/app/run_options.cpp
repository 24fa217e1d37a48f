#include "app/run_options.h"

#include <cstdio>
#include <cstdlib>

namespace {

RunOptions g_options;

bool parseInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

} // namespace

bool ParseRunOptions(int argc, char** argv, RunOptions& o, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        long n = 0;
        bool ok = true;
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--frames")
            ok = value(v) && parseInt(v.c_str(), 1, 100000000, n), o.frames = static_cast<int>(n);
        else if (a == "--max-fps")
            ok = value(v) && parseInt(v.c_str(), 1, 1000, n), o.maxFps = static_cast<int>(n);
        else if (a == "--unpaced")
            o.unpaced = true;
        else if (a == "--seed")
            ok = value(v) && parseInt(v.c_str(), 0, 4294967295L, n), o.seed = static_cast<uint32_t>(n),
            o.seedGiven = true;
        else if (a == "--script")
            ok = value(o.script);
        else if (a == "--trace")
            ok = value(o.trace);
        else if (a == "--dump-state")
            ok = value(o.dumpState);
        else if (a == "--screenshot")
            ok = value(o.screenshot);
        else if (a == "--game-dir")
            ok = value(o.gameDir);
        else if (a == "--record")
            ok = value(o.record);
        else if (a == "--replay")
            ok = value(o.replay);
        else if (a == "--verify")
            ok = value(o.verify);
        else if (!a.empty() && a[0] != '-' && o.replay.empty())
            o.replay = a; // a replay file opened from the desktop (a downloaded world record, say)
        else
            ok = false;
        if (!ok) {
            if (error) *error = "unknown or incomplete option: " + a;
            return false;
        }
    }
    return true;
}

std::string UsageText() {
    return "Usage: novavanguard [--headless] [--frames N] [--max-fps N] [--unpaced] [--script FILE] [--seed "
           "N]\n"
           "                    [--trace FILE] [--dump-state FILE] [--screenshot FILE] [--game-dir DIR]\n"
           "                    [--record FILE] [--replay FILE] [--verify FILE] [FILE]\n"
           "A 3D arcade space shooter. Without options the game runs as a player expects; the options\n"
           "serve tests and demonstrations (file names are relative to the folder the program started in).\n"
           "\n"
           "  --headless          no window, GPU or sound card; a virtual clock, 13 ms a frame\n"
           "  --frames N          ask the window to close after N frames\n"
           "  --max-fps N         at most N frames a second on a real display\n"
           "  --unpaced           not held to the display's refresh where vertical sync goes unhonoured\n"
           "  --script FILE       input by frame, one event a line (see the README)\n"
           "  --seed N            a fixed random seed: runs repeat exactly\n"
           "  --trace FILE        one JSON object per frame: state, prints, sounds\n"
           "  --dump-state FILE   at exit: state, settings, high scores and the game as JSON\n"
           "  --screenshot FILE   the last picture as PNG (real devices only)\n"
           "  --game-dir DIR      run in this game folder instead of the one beside the program\n"
           "  --record FILE       write the replay of the game played (or cut short by the end) to FILE\n"
           "  --replay FILE       play the replay in FILE, then end; Escape or a click ends it sooner\n"
           "  --verify FILE       play the replay in FILE headless and print one JSON line: whether it\n"
           "                      reaches the score it claims (exit 0 consistent, 1 mismatch, 2 unreadable)\n"
           "  FILE                the same (a .nvr replay opened from the desktop)\n"
           "  --help              show this and end\n"
           "  --version           show the version and end\n"
           "\n"
           "In the game: arrow keys steer, Space fires, P pauses, Escape leaves, F12 minimises,\n"
           "Alt+Enter switches between window and full screen, F10 saves a screenshot.\n";
}

const RunOptions& CurrentRunOptions() {
    return g_options;
}

void SetRunOptions(const RunOptions& options) {
    g_options = options;
}
