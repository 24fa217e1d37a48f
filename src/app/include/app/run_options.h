// The program's command line. With no arguments the game runs as a player expects; the options serve
// tests, benchmarks and demonstrations. One table (kRunOptions in run_options.cpp) lists them: the parser
// and --help read it, and a test checks that the README and the man page name every one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct RunOptions {
    bool help = false;    // print the usage and end
    bool version = false; // print the version and end
    bool headless = false;
    int frames = 0;
    int maxFps = 0;       // 0: as many frames as the machine draws
    bool unpaced = false; // not held to the display's refresh where vertical sync goes unhonoured
    std::string script;
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string trace;
    std::string dumpState;
    std::string screenshot;
    std::string gameDir; // empty: found from the program's location (app/game_tree.h)
    std::string record;  // the replay of the game played goes here
    std::string replay;  // a replay to play instead of the player
    std::string verify;  // a replay to play headless, printing whether it reaches its claimed score

    bool operator==(const RunOptions&) const = default;
};

// One option of the command line: its name (and a short one), the placeholder of its value (none for a
// switch), its line of --help, whether the synopsis shows it, and how it sets the options from its value
// (false when the value is not one it takes).
struct RunOption {
    const char* Name;  // "FILE" stands for a name without dashes
    const char* Alias; // or null
    const char* Value; // "N", "FILE", "DIR"; null for a switch
    bool InSynopsis;
    bool (*Set)(RunOptions& options, const char* value);
    const char* Help; // a line break continues it under the first line
};
std::span<const RunOption> RunOptionTable();

// Parses argv; on a mistake fills error and returns false.
bool ParseRunOptions(int argc, char** argv, RunOptions& options, std::string* error);
// What --help prints: the synopsis and one line per option.
std::string UsageText();
const RunOptions& CurrentRunOptions();
void SetRunOptions(const RunOptions& options);
