/*
 * Keeps the replays of the high score tables and of the last game as files in one folder beside
 * the records. The file name alone ties a replay to its table and place, so KeepEntry moves files
 * as entries shift, and LoadEntry compares the replay's difficulty and score with the table before
 * accepting it. Failures to move or delete are ignored; failed saves are logged.
 */
#include "state/replay_store.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include "log/log.h"
#include "state/records.h"
#include "state/shared_state.h"

namespace fs = std::filesystem;

namespace replay {

namespace {

constexpr int kTables = 3, kPlaces = 10;

std::string entryName(int table, int place) {
    // Tables count from 0 in the code but from 1 in the name: table 0, place 3 is
    // table1-place03.nvr.
    char name[32];
    std::snprintf(name, sizeof name, "table%d-place%02d.nvr", table + 1, place);
    return name;
}

void save(const std::string& path, const Replay& r) {
    std::string error;
    if (!Save(path, r, &error)) nv::log(nv::Level::Warn, "replays", "%s", error.c_str());
}

} // namespace

std::string StoreFolder() {
    return (fs::path(RecordPath("records.dat")).parent_path() / "replays").string();
}

std::string EntryPath(int table, int place) {
    return StoreFolder() + "/" + entryName(table, place);
}

std::string LastGamePath() {
    return StoreFolder() + "/last.nvr";
}

void KeepLastGame(const Replay& r) {
    save(LastGamePath(), r);
}

void KeepEntry(int table, int place, const Replay* r) {
    if (table < 0 || table >= kTables || place < 1 || place > kPlaces) return;
    std::error_code ec;
    // From the bottom up, so no file is overwritten before it has moved: for place 8, 9 goes to
    // 10, then 8 to 9. The old tenth is lost.
    for (int p = kPlaces - 1; p >= place; --p) {
        const std::string from = EntryPath(table, p), to = EntryPath(table, p + 1);
        // An entry without a replay passes that on too: the place below must not keep another's.
        if (fs::exists(from, ec))
            fs::rename(from, to, ec);
        else
            fs::remove(to, ec);
    }
    if (r)
        save(EntryPath(table, place), *r);
    else
        fs::remove(EntryPath(table, place), ec);
}

bool LoadEntry(int table, int place, Replay& r, std::string* why) {
    if (table < 0 || table >= kTables || place < 1 || place > kPlaces) return false;
    std::error_code ec;
    if (!fs::exists(EntryPath(table, place), ec)) {
        if (why) *why = "No replay of this entry.";
        return false;
    }
    if (!Load(EntryPath(table, place), r, why)) return false;
    const HighScoreEntry& e = G.HighScores.at(table, place);
    // The table number doubles as the difficulty.
    if (r.header.difficulty != table || r.header.score != e.EntryScore) {
        if (why) *why = "The replay kept here is of another game.";
        return false;
    }
    return true;
}

bool LoadBestEntry(Replay& best) {
    bool found = false;
    for (int t = 0; t < kTables; ++t) {
        for (int p = 1; p <= kPlaces; ++p) {
            Replay r;
            if (!LoadEntry(t, p, r, nullptr)) continue;
            // On equal scores the one found first stays.
            if (!found || r.header.score > best.header.score) best = std::move(r);
            found = true;
        }
    }
    return found;
}

void ForgetEntries() {
    std::error_code ec;
    for (int t = 0; t < kTables; ++t)
        for (int p = 1; p <= kPlaces; ++p)
            fs::remove(EntryPath(t, p), ec);
}

void PruneStore() {
    std::set<std::string> kept = {"last.nvr"};
    for (int t = 0; t < kTables; ++t)
        for (int p = 1; p <= kPlaces; ++p)
            kept.insert(entryName(t, p));
    std::error_code ec;
    // Names not in the set go, leftover temporary files of Save among them; a missing folder gives
    // an empty loop.
    for (const fs::directory_entry& e : fs::directory_iterator(StoreFolder(), ec))
        if (!kept.count(e.path().filename().string())) fs::remove(e.path(), ec);
}

} // namespace replay
