// The program's command line. With no arguments the game runs as a player expects; the options serve
// tests, benchmarks and demonstrations: --headless, --frames N, --max-fps N, --unpaced, --script FILE,
// --seed N, --trace FILE, --dump-state FILE, --screenshot FILE, --game-dir DIR, --record FILE,
// --replay FILE, --verify FILE; --help and --version answer
// and end.
#pragma once

#include <cstdint>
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
};

// Parses argv; on a mistake fills error and returns false.
bool ParseRunOptions(int argc, char** argv, RunOptions& options, std::string* error);
// What --help prints: the synopsis and one line per option.
std::string UsageText();
const RunOptions& CurrentRunOptions();
void SetRunOptions(const RunOptions& options);
