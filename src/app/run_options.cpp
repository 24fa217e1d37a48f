#include "app/run_options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

RunOptions g_options;

// Accepts a decimal number only when strtol stops at the end of the text and the value lies in
// lo..hi, both included: "12x" fails on the leftover x. On failure out keeps its old value.
bool parseInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Setters of the table's rows: a switch, a number in a range, a text.
template <bool RunOptions::*Field> bool on(RunOptions& o, const char*) {
    o.*Field = true;
    return true;
}
template <int RunOptions::*Field, long Lo, long Hi> bool number(RunOptions& o, const char* v) {
    long n = 0;
    if (!parseInt(v, Lo, Hi, n)) return false;
    o.*Field = static_cast<int>(n);
    return true;
}
template <std::string RunOptions::*Field> bool text(RunOptions& o, const char* v) {
    o.*Field = v;
    return true;
}
bool seed(RunOptions& o, const char* v) {
    long n = 0;
    if (!parseInt(v, 0, 4294967295L, n)) return false;
    o.seed = static_cast<uint32_t>(n);
    o.seedGiven = true;
    return true;
}

// A name without dashes: a replay file opened from the desktop (a downloaded world record, say).
bool replayFile(RunOptions& o, const char* v) {
    if (!o.replay.empty()) return false;
    o.replay = v;
    return true;
}

using O = RunOptions;
// clang-format off
constexpr RunOption kRunOptions[] = {
    // name        alias    value    synopsis setter; its line of --help
    {"--headless",   nullptr, nullptr, true,  on<&O::headless>,
     "no window, GPU or sound card; a virtual clock, 13 ms a frame"},
    {"--frames",     nullptr, "N",     true,  number<&O::frames, 1, 100000000>,
     "ask the window to close after N frames"},
    {"--max-fps",    nullptr, "N",     true,  number<&O::maxFps, 1, 1000>,
     "at most N frames a second on a real display"},
    {"--unpaced",    nullptr, nullptr, true,  on<&O::unpaced>,
     "not held to the display's refresh where vertical sync goes unhonoured"},
    {"--script",     nullptr, "FILE",  true,  text<&O::script>,
     "input by frame, one event a line (see the README)"},
    {"--seed",       nullptr, "N",     true,  seed,
     "a fixed random seed: runs repeat exactly"},
    {"--trace",      nullptr, "FILE",  true,  text<&O::trace>,
     "one JSON object per frame: state, prints, sounds"},
    {"--dump-state", nullptr, "FILE",  true,  text<&O::dumpState>,
     "at exit: state, settings, high scores and the game as JSON"},
    {"--screenshot", nullptr, "FILE",  true,  text<&O::screenshot>,
     "the last picture as PNG (real devices only)"},
    {"--game-dir",   nullptr, "DIR",   true,  text<&O::gameDir>,
     "run in this game folder instead of the one beside the program"},
    {"--record",     nullptr, "FILE",  true,  text<&O::record>,
     "write the replay of the game played (or cut short by the end) to FILE"},
    {"--replay",     nullptr, "FILE",  true,  text<&O::replay>,
     "play the replay in FILE, then end; Escape or a click ends it sooner"},
    {"--verify",     nullptr, "FILE",  true,  text<&O::verify>,
     "play the replay in FILE headless and print one JSON line: whether it\n"
     "reaches the score it claims (exit 0 consistent, 1 mismatch, 2 unreadable)"},
    {"FILE",         nullptr, nullptr, true,  replayFile,
     "play the replay in FILE as --replay does (a .nvr opened from the desktop)"},
    {"--help",       "-h",    nullptr, false, on<&O::help>,
     "show this and end"},
    {"--version",    nullptr, nullptr, false, on<&O::version>,
     "show the version and end"},
};
// clang-format on

const RunOption* optionNamed(const std::string& name) {
    for (const RunOption& o : kRunOptions)
        if (name == o.Name || (o.Alias && name == o.Alias)) return &o;
    return nullptr;
}

// "--frames N", or "--headless".
std::string withValue(const RunOption& o) {
    std::string text = o.Name;
    if (o.Value) text.append(" ").append(o.Value);
    return text;
}

} // namespace

std::span<const RunOption> RunOptionTable() {
    return kRunOptions;
}

bool ParseRunOptions(int argc, char** argv, RunOptions& o, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const RunOption* option = optionNamed(!a.empty() && a[0] != '-' ? "FILE" : a);
        bool ok = option != nullptr;
        if (ok && option->Value) {
            ok = i + 1 < argc && option->Set(o, argv[i + 1]);
            ++i;
        } else if (ok) {
            ok = option->Set(o, a.c_str());
        }
        if (!ok) {
            if (error) *error = "unknown or incomplete option: " + a;
            return false;
        }
    }
    return true;
}

// Built with append: GCC 12 at -O3 takes "literal" + string for overlapping copies.
std::string UsageText() {
    // The synopsis, wrapped under the program's name.
    const std::string program = "Usage: novavanguard";
    constexpr size_t kWidth = 100;
    std::string text = program;
    size_t column = program.size();
    for (const RunOption& o : kRunOptions) {
        if (!o.InSynopsis) continue;
        std::string item = "[";
        item.append(withValue(o)).append("]");
        if (column + 1 + item.size() > kWidth) {
            text.append("\n").append(program.size(), ' ');
            column = program.size();
        }
        text.append(" ").append(item);
        column += 1 + item.size();
    }
    text.append(
        "\nA 3D arcade space shooter. Without options the game runs as a player expects; the options\n"
        "serve tests and demonstrations (file names are relative to the folder the program started in).\n"
        "\n");
    for (const RunOption& o : kRunOptions) {
        std::string left(2, ' ');
        left.append(withValue(o));
        left.resize(std::max<size_t>(left.size() + 2, 22), ' ');
        text.append(left);
        for (const char* c = o.Help; *c; ++c)
            c[0] == '\n' ? text.append("\n").append(22, ' ') : text.append(1, *c);
        text.append("\n");
    }
    text.append("\n"
                "In the game: arrow keys steer, Space fires, P pauses, Escape leaves, F12 minimises,\n"
                "Alt+Enter switches between window and full screen, F10 saves a screenshot.\n");
    return text;
}

const RunOptions& CurrentRunOptions() {
    return g_options;
}

// Stores a copy, so later changes to the caller's object do not show here. References already
// obtained from CurrentRunOptions see the new values.
void SetRunOptions(const RunOptions& options) {
    g_options = options;
}
