// `--verify FILE`: the replay played headless through the game's own code, and one JSON line on stdout
// that says whether it reaches the score its file claims (exit 0 consistent, 1 mismatch, 2 unreadable).
#pragma once

#include <string>

// Before the engine runs: loads the replay and queues it. False when it cannot be played (unreadable, a
// format without the whole-file check, a game folder without the rules' files): the JSON line is printed
// already and the program ends with `*exitCode`.
bool StartVerification(const std::string& path, int* exitCode);
// The replay cannot be played for a reason of the program's (no game folder, no display): prints the
// JSON line with it and answers the exit code of an unreadable file.
int RefuseVerification(const std::string& reason);
// After the engine ran: prints the JSON line and answers the exit code.
int FinishVerification();
