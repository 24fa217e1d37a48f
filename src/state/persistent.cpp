// The three record files. Each holds one fixed-size record, the raw little-endian image of its struct.
//
// Where the files were once trusted blindly, the game now keeps going: a file shorter than its record,
// unreadable or not a regular file is kept beside as "<name>.bad" (numbered when one is there already)
// and replaced by the defaults; values a damaged file may hold
// are repaired on load; every write goes to a temporary file that is renamed over the old one, so a crash
// never leaves half a file; a failed write leaves the game running on its values in memory.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "log/log.h"
#include "state/notice.h"
#include "state/records.h"
#include "state/shared_state.h"
#include "state/video_switches.h"
#include "storage/storage.h"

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

enum class ReadResult { Missing, Damaged, Ok };

// Reads the first record of a file; a longer file is read only as far as its first record.
ReadResult readRecord(const std::string& path, void* record, size_t size) {
    const storage::FileRead file = storage::ReadRegularFile(path, size, storage::Longer::ReadItsStart);
    if (file.status == storage::ReadStatus::Missing) return ReadResult::Missing;
    const bool whole = file.status == storage::ReadStatus::Ok || file.status == storage::ReadStatus::TooLong;
    if (!whole || file.bytes.size() != size) return ReadResult::Damaged;
    std::memcpy(record, file.bytes.data(), size);
    return ReadResult::Ok;
}

bool writeRecordAtomically(const std::string& path, const void* record, size_t size) {
    if (storage::WriteAtomically(path, {static_cast<const uint8_t*>(record), size})) return true;
    const int error = errno;
    nv::log(nv::Level::Warn, "records", "could not write %s (%s); going on with the values in memory",
            path.c_str(), std::strerror(error));
    // The player is told on screen too, once for each folder: the scores of this session will not
    // outlast it.
    static std::set<std::string> told;
    if (told.insert(fs::path(path).parent_path().string()).second)
        ShowNotice("Scores and settings cannot be saved: " + std::string(std::strerror(error)));
    return false;
}

// Renames without ever replacing an existing file (false with EEXIST when the name is taken).
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: check, then rename (only this program writes these names).
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Keeps a damaged file beside as "<name>.bad", then "<name>.bad.2", "<name>.bad.3", ...: a copy kept
// earlier is never replaced. Returns false, with errno set, when the file could not be moved.
bool setAside(const std::string& path, std::string& kept) {
    constexpr int kMaxKept = 1000;
    for (int n = 1; n <= kMaxKept; ++n) {
        // Appended piece by piece: '"." + number' made GCC 12 at -O3 report overlapping copies.
        kept = path + ".bad";
        if (n > 1) kept.append(".").append(std::to_string(n));
        if (renameNoReplace(path, kept)) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// Sets a damaged file aside and says truthfully what became of it. Returns whether the file is out of
// the way, so that defaults may be written in its place.
bool reportDamaged(const std::string& path, const char* what) {
    std::string kept;
    if (setAside(path, kept)) {
        nv::log(nv::Level::Warn, "records", "%s %s is damaged; kept as %s, using the defaults", what,
                path.c_str(), kept.c_str());
        return true;
    }
    nv::log(nv::Level::Warn, "records",
            "%s %s is damaged and could not be kept aside (%s); left as it is, using the defaults", what,
            path.c_str(), std::strerror(errno));
    return false;
}

// The newest modification time of a path, or nothing when it does not exist.
std::optional<struct timespec> modified(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_mtim;
}

bool newer(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The file to read: of the game folder's copy and the per-user folder's copy, the one written last.
// The records move to the per-user folder while the game folder is read-only and back once it is
// writable again; either way the last value saved is the one read (on equal times, the copy where this
// run writes). With neither present, the path where this run writes.
std::string sourcePath(const std::string& name) {
    const std::string written = RecordPath(name);
    const fs::path& folder = storage::RecordFolder();
    const std::string other =
        ((folder == storage::GameRecordFolder() ? storage::UserRecordFolder() : storage::GameRecordFolder()) /
         name)
            .string();
    auto writtenTime = modified(written), otherTime = modified(other);
    if (otherTime && (!writtenTime || newer(*otherTime, *writtenTime))) return other;
    return written;
}

// A kill during a save leaves its temporary file behind; the record itself is whole either way.
void removeStaleTemporaries() {
    for (const fs::path& dir : {storage::GameRecordFolder(), storage::UserRecordFolder()})
        for (const char* name : {"settings.dat", "records.dat"}) {
            const fs::path tmp = storage::TemporaryOf(dir / name);
            struct stat st;
            if (lstat(tmp.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(tmp.c_str());
        }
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

// The country goes into the sent result as it is: "|" would split its field, and the server takes printable
// ASCII only, so any other character would make the result vanish unseen. Accented Windows-1252 letters
// become their plain letter ("\xc9ire" -> "Eire"); anything else the exchange cannot carry is dropped.
bool repairCountry(ShortString10& s) {
    // 0xC0..0xFF; 0 drops the character.
    static constexpr char kPlain[64 + 1] =
        "AAAAAAACEEEEIIIIDNOOOOO\0OUUUUY\0saaaaaaaceeeeiiiidnooooo\0ouuuuy\0y";
    const std::string text = s.str();
    std::string kept;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0xC0 && kPlain[b - 0xC0]) kept += kPlain[b - 0xC0];
        if (b >= ' ' && b <= '~' && b != '|') kept += c;
    }
    if (kept == text) return false;
    s.assign(kept);
    return true;
}

// The game keys can only be bound to keys with a name; any other code (0, 300, 65535) would leave the
// ship unsteerable until rebound, so it goes back to its default. The minimise hotkey may also be Num
// Lock, which its capture accepts although the key has no name.
constexpr uint16_t GameSettings::*kGameKeys[] = {&GameSettings::KeyRight, &GameSettings::KeyLeft,
                                                 &GameSettings::KeyUp, &GameSettings::KeyDown,
                                                 &GameSettings::KeyFire};

bool repairKeys(GameSettings& s) {
    const GameSettings defaults;
    bool changed = false;
    for (auto key : kGameKeys) {
        if (scan::NameOf(s.*key)) continue;
        s.*key = defaults.*key;
        changed = true;
    }
    if (!scan::NameOf(s.HotkeyCode) && s.HotkeyCode != scan::NumLock) {
        s.HotkeyCode = defaults.HotkeyCode;
        changed = true;
    }
    return changed;
}

// Loads one record file into `into`: repaired when read whole, else the defaults, written at once (but never
// over a damaged file that could not be kept aside: the player may want it back).
template <typename Record>
void loadRecord(const char* name, const char* what, Record& into, const Record& defaults,
                bool (*repair)(Record&), bool (*save)(const Record&)) {
    const std::string path = sourcePath(name);
    Record record;
    switch (readRecord(path, &record, sizeof record)) {
    case ReadResult::Ok:
        repair(record);
        into = record;
        break;
    case ReadResult::Damaged:
        into = defaults;
        if (reportDamaged(path, what) || path != RecordPath(name)) save(into);
        break;
    case ReadResult::Missing:
        into = defaults;
        save(into);
        break;
    }
}

void loadSettings() {
    loadRecord("settings.dat", "settings file", G.Settings, GameSettings{}, RepairSettings, SaveSettings);
    G.EditedSettings = G.Settings;
}

void loadHighScores() {
    loadRecord("records.dat", "high-score file", G.HighScores, DefaultHighScores(true), RepairHighScores,
               SaveHighScores);
}

// The one-shot start-up record: read once, then removed. A short one is simply removed.
void loadResume() {
    for (const std::string& path :
         {RecordPath("boss.dat"), (storage::GameRecordFolder() / "boss.dat").string()}) {
        ResumeSnapshot snap;
        ReadResult r = readRecord(path, &snap, sizeof snap);
        if (r == ReadResult::Missing) continue;
        if (r == ReadResult::Ok) SetScreenState(snap.StartState); // its other bytes say nothing we use
        std::error_code ec;
        fs::remove(path, ec);
        return;
    }
}

} // namespace

std::string RecordPath(const std::string& name) {
    return (storage::RecordFolder() / name).string();
}

bool RepairSettings(GameSettings& s) {
    bool changed = false;
    auto repairFlag = [&](uint8_t& f) {
        const uint8_t v = flag(f);
        changed |= v != f;
        f = v;
    };
    for (const VideoSwitch& sw : kVideoSwitches)
        repairFlag(s.*sw.Field);
    for (uint8_t* f : {&s.HotkeyShift, &s.HotkeyAlt, &s.HotkeyCtrl})
        repairFlag(*f);
    if (s.Resolution > 2) s.Resolution = 1, changed = true;
    if (s.ColourDepth > 1) s.ColourDepth = 0, changed = true;
    changed |= clampTo(s.EffectsVolume, 0, 100);
    changed |= clampTo(s.MusicVolume, 0, 100);
    changed |= repairLength(s.Country);
    changed |= repairCountry(s.Country);
    changed |= repairKeys(s);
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

void UseFreshRecords() {
    G.Settings = GameSettings{};
    G.EditedSettings = G.Settings;
    G.HighScores = DefaultHighScores(true);
}

void LoadPersistentFiles() {
    storage::ChooseRecordFolderAfresh(); // for the game folder of this run
    removeStaleTemporaries();
    loadSettings();
    loadHighScores();
    loadResume();
}
