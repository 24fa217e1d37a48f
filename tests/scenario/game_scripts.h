// What the game scenarios share: a game started from the main menu, tables every score beats, and the
// game's summary of each frame in play.
#pragma once

#include <string>
#include <vector>

#include "game_folder.h"

#include "names.h"
#include "script.h"

namespace scenario {

// From the main menu: the ship selection (Enter), on to the game start (its button), then the
// difficulty chosen with the arrows (Right, or Left the other way round the three) and the start button
// with Enter. Starts at `from`; the game is under way some 50 frames after the returned frame.
inline int startGame(testsupport::Script& s, int from, int difficulty, int arrow = scan::Right) {
    s.tap(from, scan::Enter);
    s.line(from + 115, "mouse 0 -5.7")
        .line(from + 116, "button down left")
        .line(from + 117, "button up left");
    int f = from + 245;
    s.tap(f, scan::Up); // onto the difficulties, at the first
    const int steps = arrow == scan::Right ? difficulty : (3 - difficulty) % 3;
    for (int i = 0; i < (steps == 0 ? 3 : steps); ++i) // once round when the first is wanted
        s.tap(f += 3, arrow);
    s.tap(f += 3, scan::Down); // onto the start button
    s.tap(f += 3, scan::Enter);
    return f;
}

// Entries every one of the game's scores beats (-1 in all three tables).
inline std::string beatableRecords() {
    std::string bytes(480, '\0');
    for (int e = 0; e < 30; ++e) {
        bytes[16 * e] = 1;
        bytes[16 * e + 1] = 'a';
        for (int b = 12; b < 16; ++b)
            bytes[16 * e + b] = '\xff';
    }
    return bytes;
}

// The trace's game object of every frame in which a game is in play (playing, paused, asked to leave).
inline std::vector<std::string> gameFrames(const GameFolder& game) {
    std::vector<std::string> out;
    for (const Json& frame : game.traceFrames()) {
        const int state = frame.at("state");
        if (state != ssPlaying && state != ssPaused && state != ssLeaveGameConfirm) continue;
        out.push_back(frame.at("game").dump());
    }
    return out;
}

} // namespace scenario
