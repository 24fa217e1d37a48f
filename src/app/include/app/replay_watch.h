// Replays in the running program: the one given on the command line, the file the game played is written
// to (--record), the viewer's keys while a replay plays, and the "REPLAY" mark over it.
#pragma once

#include <cstdint>
#include <string>

#include "state/replay_file.h"

// Before the engine opens: reads the --replay file and queues it; false with the reason when refused.
bool QueueCommandLineReplay(const std::string& path, std::string* error);
// Queues a replay already read, as one given on the command line (the program ends with it).
void QueueReplay(const replay::Replay& replay);
// The dispatcher's steps: after the clock, after the frame's updates, and last before the picture.
void ReplayFrameBegins(int32_t micros);
void ReplayFrameEnds();
void PrintReplayMark();
// At the end of the run: a game still in play is written to the --record file as far as it went.
void FinishRecordingAtExit();
