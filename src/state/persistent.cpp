// The three record files. Each holds one fixed-size record, the raw little-endian image of its struct.
//
// Where the files were once trusted blindly, the game now keeps going: a file shorter than its record or
// unreadable is kept beside as "<name>.bad" and replaced by the defaults; values a damaged file may hold
// are repaired on load; every write goes to a temporary file that is renamed over the old one, so a crash
// never leaves half a file; a failed write leaves the game running on its values in memory.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "state/records.h"
#include "state/shared_state.h"

namespace fs = std::filesystem;

std::string ShortString10::str() const {
    return std::string(Chars, Length > 10 ? 10 : Length);
}

void ShortString10::assign(const std::string& text) {
    size_t n = text.size() > 10 ? 10 : text.size();
    Length = static_cast<uint8_t>(n);
    std::memcpy(Chars, text.data(), n);
}

HighScoreTable DefaultHighScores(bool withDigits) {
    HighScoreTable table;
    for (int d = 0; d < 3; ++d) {
        for (int n = 1; n <= 10; ++n) {
            HighScoreEntry& e = table.at(d, n);
            e = HighScoreEntry{};
            e.EntryName.assign(withDigits ? "Anonymous" + std::to_string(d) : std::string("Anonymous"));
            e.EntryScore = 11000 - 1000 * n;
        }
    }
    return table;
}

namespace {

std::string g_recordDir; // chosen at the first use

bool dirWritable(const fs::path& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec) && access(dir.c_str(), W_OK) == 0;
}

fs::path userDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return fs::path(xdg) / "nova-vanguard" / "data";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "nova-vanguard" / "data";
}

const std::string& recordDir() {
    if (g_recordDir.empty()) {
        if (dirWritable("data")) {
            g_recordDir = "data";
        } else {
            fs::path dir = userDataDir();
            dirWritable(dir);
            g_recordDir = dir.string();
        }
    }
    return g_recordDir;
}

enum class ReadResult { Missing, Short, Ok };

// Reads the first record of a file; a longer file is read only as far as its first record.
ReadResult readRecord(const std::string& path, void* record, size_t size) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return ReadResult::Missing;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadResult::Short;
    in.read(static_cast<char*>(record), static_cast<std::streamsize>(size));
    return in.gcount() == static_cast<std::streamsize>(size) ? ReadResult::Ok : ReadResult::Short;
}

bool writeRecordAtomically(const std::string& path, const void* record, size_t size) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) ok = std::fwrite(record, 1, size, f) == size;
    if (ok) ok = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    if (f && std::fclose(f) != 0) ok = false;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::fprintf(stderr, "novavanguard: could not write %s (%s); going on with the values in memory\n",
                     path.c_str(), std::strerror(errno));
        std::remove(tmp.c_str());
    }
    return ok;
}

// Keeps a damaged file beside as "<name>.bad" so nothing the player had is lost.
void setAside(const std::string& path, const char* what) {
    std::string bad = path + ".bad";
    std::error_code ec;
    fs::rename(path, bad, ec);
    std::fprintf(stderr, "novavanguard: %s %s is damaged; kept as %s, using the defaults\n", what,
                 path.c_str(), bad.c_str());
}

// The file to read: the chosen folder's, or the game folder's when the records live elsewhere and have
// not been written there yet.
std::string sourcePath(const std::string& name) {
    std::string path = RecordPath(name);
    std::error_code ec;
    std::string shipped = "data/" + name;
    if (!fs::exists(path, ec) && recordDir() != "data" && fs::exists(shipped, ec)) return shipped;
    return path;
}

uint8_t flag(uint8_t v) {
    return v ? 1 : 0;
}

template <typename T> bool clampTo(T& v, T lo, T hi) {
    T old = v;
    v = v < lo ? lo : (v > hi ? hi : v);
    return v != old;
}

bool repairLength(ShortString10& s) {
    if (s.Length <= 10) return false;
    s.Length = 10;
    return true;
}

void loadSettings() {
    std::string path = sourcePath("settings.dat");
    GameSettings settings;
    switch (readRecord(path, &settings, sizeof settings)) {
    case ReadResult::Ok:
        RepairSettings(settings);
        G.Settings = settings;
        break;
    case ReadResult::Short:
        setAside(path, "settings file");
        [[fallthrough]];
    case ReadResult::Missing:
        G.Settings = GameSettings{};
        SaveSettings(G.Settings);
        break;
    }
    G.EditedSettings = G.Settings;
}

void loadHighScores() {
    std::string path = sourcePath("records.dat");
    HighScoreTable table;
    switch (readRecord(path, &table, sizeof table)) {
    case ReadResult::Ok:
        RepairHighScores(table);
        G.HighScores = table;
        break;
    case ReadResult::Short:
        setAside(path, "high-score file");
        [[fallthrough]];
    case ReadResult::Missing:
        G.HighScores = DefaultHighScores(true);
        SaveHighScores(G.HighScores);
        break;
    }
}

// The one-shot start-up record: read once, then removed. A short one is simply removed.
void loadResume() {
    for (const std::string& path : {RecordPath("boss.dat"), std::string("data/boss.dat")}) {
        ResumeSnapshot snap;
        ReadResult r = readRecord(path, &snap, sizeof snap);
        if (r == ReadResult::Missing) continue;
        if (r == ReadResult::Ok) {
            G.Resume = snap;
            SetScreenState(snap.StartState);
        }
        std::error_code ec;
        fs::remove(path, ec);
        return;
    }
}

} // namespace

std::string RecordPath(const std::string& name) {
    return recordDir() + "/" + name;
}

bool RepairSettings(GameSettings& s) {
    bool changed = false;
    for (uint8_t* f :
         {&s.WindowMode, &s.VideoSwitch1, &s.VideoSwitch2, &s.HotkeyShift, &s.HotkeyAlt, &s.HotkeyCtrl}) {
        uint8_t v = flag(*f);
        changed |= v != *f;
        *f = v;
    }
    if (s.Resolution > 2) s.Resolution = 1, changed = true;
    if (s.ColourDepth > 1) s.ColourDepth = 0, changed = true;
    changed |= clampTo(s.EffectsVolume, 0, 100);
    changed |= clampTo(s.MusicVolume, 0, 100);
    changed |= repairLength(s.Country);
    return changed;
}

bool RepairHighScores(HighScoreTable& table) {
    bool changed = false;
    for (auto& row : table.Entries)
        for (auto& e : row)
            changed |= repairLength(e.EntryName);
    return changed;
}

bool SaveSettings(const GameSettings& settings) {
    return writeRecordAtomically(RecordPath("settings.dat"), &settings, sizeof settings);
}

bool SaveHighScores(const HighScoreTable& table) {
    return writeRecordAtomically(RecordPath("records.dat"), &table, sizeof table);
}

void LoadPersistentFiles() {
    g_recordDir.clear(); // chosen afresh for the working folder of this run
    loadSettings();
    loadHighScores();
    loadResume();
}
