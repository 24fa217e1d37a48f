// Every game is recorded, from the frame it starts (the panels have left) to the frame it ends: its seed,
// its choices and, per frame, the frame's length and the input the game read. A replay plays back through
// the very code of play: its frame lengths stand in for the clock, its input for the devices.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "state/replay_file.h"

namespace replay {

// What a frame of the given microseconds is in frame units (the frame clock keeps whole microseconds,
// so that a frame's length is stored exactly and plays back to the same FrameScale).
long double FrameScaleOfMicros(int64_t micros);

// ---- The frame's steps, in the order the dispatcher takes them -------------------------------------------
// After the clock: takes this frame's input from the devices (and records it while a game is recorded),
// or, while a replay plays, sets FrameScale and the input from the replay's next frame.
void FrameBegins(int32_t micros);
// Said by the starting game before it is built: seeds the game's random generator, and either starts the
// recording with this frame, or, with a replay waiting, takes the replay's choices and its first frame.
void GameStarting();
// After the frame's updates: a game that has left play ends its recording (final score and level) or
// its playback. True when a playback ended in this frame.
bool FrameEnds(bool gameInPlay, int32_t score, int32_t level);
// The program ends with a game still recorded: the recording ends as the game stands, its score with it.
void FinishRecording(int32_t score, int32_t level);

// The game's state hash (the game sets it: the state module sits below the game), taken for the
// replay's checkpoints while a game is recorded and compared with them while it plays back.
void SetStateHashSource(uint64_t (*hash)());
// The game leaves play here (the game over has run its course, or the player left through the
// question), before the screens answer it: the hash of this game's end is taken now, so that what the
// screens do next (the name entry, or the counters cleared for the main menu, as the local table
// decides) is no part of it.
void GameLeavesPlay();

// ---- Recording ---------------------------------------------------------------------------------------
// Where a recorded game's seed may come from instead of the program's generator (the score server's seed
// tickets); called as each recorded game starts. The generator's draw is made either way, so the rest of
// the run goes on as it would.
struct GameSeed {
    uint32_t seed = 0;
    std::array<uint8_t, 16> ticket{}; // the server's ticket for that seed
};
using SeedSource = std::optional<GameSeed> (*)();
void SetSeedSource(SeedSource source);
bool Recording();
// The window lost the focus: the frame that follows records it (a game in play pauses for it).
void NoteFocusLost();
// The replay of the last game that ended (frameCount 0 before any), and its name once entered.
const Replay& LastGame();
void NameLastGame(const std::string& name);

// ---- Playback ----------------------------------------------------------------------------------------
// Why a replay plays: given on the command line, watched from the high-score table, or the main menu's
// demonstration; each ends in its own place.
enum class Purpose { CommandLine, Watch, Demo };
// Queues a replay: the next game to start plays it instead of the player.
void Play(const Replay& replay, Purpose purpose);
Purpose PlayingPurpose();
bool Waiting(); // queued, its game not started yet
bool Playing(); // queued or playing
// Ends a playback now (the viewer's Escape or click); the caller leaves the game. The rest of the frame
// reads no input, so the key or click that ended it does nothing more.
void Stop();
const Header& PlayingHeader();
// Whether the game steers by the desktop's pointer (as in a window): the replay's say while one plays.
bool PointerWindowed();
// The replay's player switched between a window and full screen (Alt+Enter) in this frame: the game
// steers as that player's did from now on, while the viewer's window stays as it is.
void ReplayedWindowModeToggled();
// The window lost the focus before this frame in the game being played back: the caller pauses it.
bool ReplayedFocusLost();
// The viewer's own minimise hotkey, read from the devices while a replay plays.
bool ViewerHotkey();
// The viewer pressed a key, clicked, or pressed a pad button in this frame (from the devices).
bool ViewerPressedAnything();
bool ViewerEscape();
bool ViewerClicked();
// The player did something this frame: a key or button pressed or held, the pointer moved.
bool ViewerActive();

// How the last playback went, against what its file holds.
struct PlaybackResult {
    bool ended = false;           // the game played back to its end
    int32_t score = 0, level = 0; // as the replayed game stood when it left play
    uint32_t frames = 0;          // frames played
    int64_t micros = 0;           // their recorded time
    uint64_t hash = 0;            // the game's state hash as it ended
    // The recorded time, in whole seconds, of the first checkpoint whose hash differs (-1: none); a game
    // that ends sooner or later than its checkpoints say differs at its end.
    int64_t firstMismatchSecond = -1;
    bool consistent(const Header& h) const {
        return ended && firstMismatchSecond < 0 && score == h.score && level == h.level;
    }
};
const PlaybackResult& LastPlayback();

} // namespace replay
