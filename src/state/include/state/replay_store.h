// The replays kept with the record files, in replays/ beside records.dat: one per entry of the local
// high-score tables, named after its table and place ("table1-place03.nvr": the first table's third
// place), and the last game's ("last.nvr"). Nothing else stays, so the folder holds at most 31 replays.
#pragma once

#include <string>

#include "state/replay_file.h"

namespace replay {

std::string StoreFolder();
std::string EntryPath(int table, int place); // table 0..2, place 1..10
std::string LastGamePath();

// Writes the last game's replay (whole and atomically, as every replay).
void KeepLastGame(const Replay& replay);
// A new entry at `place` of `table`: the replays of the entries below move down a place with them, the
// tenth's goes, and `replay` is written at the new entry's place (none when it is null).
void KeepEntry(int table, int place, const Replay* replay);
// The tables were cleared: their replays go.
void ForgetEntries();
// The replay of an entry of the tables, when one is kept and it is that entry's game (its difficulty and
// score); otherwise false with a sentence for the player.
bool LoadEntry(int table, int place, Replay& replay, std::string* why);
// The best of the entries' replays (the highest score of the three tables); false when none is kept.
bool LoadBestEntry(Replay& replay);
// Removes from the folder what is none of the kept replays (temporaries a crash left, older names).
void PruneStore();

} // namespace replay
