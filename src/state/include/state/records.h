// The three record files kept in data/: their in-memory images are the files' bytes (little-endian,
// no header), so the layouts below must not change. Sizes and offsets are checked at compile time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/scan_codes.h"

// A length byte followed by ten characters; characters beyond the length are kept as they are.
struct ShortString10 {
    uint8_t Length = 0;
    char Chars[10] = {};

    std::string str() const;              // at most 10 characters whatever the length byte says
    void assign(const std::string& text); // keeps the first 10 characters
};
static_assert(sizeof(ShortString10) == 11);

#pragma pack(push, 1)
struct GameSettings {                 // data/settings.dat, 48 bytes
    uint8_t WindowMode = 1;           // 0: 1 = window, 0 = full screen
    uint8_t VideoSwitch1 = 1;         // 1: vertical sync, handed to the engine as the video flag
    uint8_t VideoSwitch2 = 0;         // 2: frame counter
    uint8_t Resolution = 1;           // 3: 0 640x480, 1 800x600, 2 1024x768
    uint8_t ColourDepth = 0;          // 4: 0 16 bits, 1 32 bits
    uint8_t Pad5[3] = {};             // 5
    int32_t EffectsVolume = 50;       // 8: 0..100
    int32_t MusicVolume = 50;         // 12: 0..100
    ShortString10 Country;            // 16
    uint8_t HotkeyCode = scan::F12;   // 27: minimise hotkey scan code (F12)
    uint8_t HotkeyShift = 0;          // 28
    uint8_t HotkeyAlt = 0;            // 29
    uint8_t HotkeyCtrl = 0;           // 30
    uint8_t Pad31 = 0;                // 31
    uint16_t SpareKeyA = scan::Left;  // 32: written by the defaults, read by nothing
    uint16_t SpareKeyB = scan::Right; // 34
    uint16_t KeyRight = scan::Right;  // 36
    uint16_t KeyLeft = scan::Left;    // 38
    uint16_t KeyUp = scan::Up;        // 40
    uint16_t KeyDown = scan::Down;    // 42
    uint16_t KeyFire = scan::Space;   // 44
    uint16_t Pad46 = 0;               // 46
};

struct HighScoreEntry {      // 16 bytes
    ShortString10 EntryName; // 0
    uint8_t Pad11 = 0;       // 11
    int32_t EntryScore = 0;  // 12
};

struct HighScoreTable {            // data/records.dat, 480 bytes: tables 0..2 of entries 1..10
    HighScoreEntry Entries[3][10]; // [difficulty][entry - 1]

    HighScoreEntry& at(int difficulty, int entry) { return Entries[difficulty][entry - 1]; }
    const HighScoreEntry& at(int difficulty, int entry) const { return Entries[difficulty][entry - 1]; }
};

struct ResumeSnapshot { // data/boss.dat, 8 bytes, only ever read
    uint8_t Byte0 = 0;
    uint8_t StartState = 0; // 1: ScreenState to start with
    uint8_t Rest[6] = {};
};
#pragma pack(pop)

static_assert(sizeof(GameSettings) == 48);
static_assert(offsetof(GameSettings, EffectsVolume) == 8);
static_assert(offsetof(GameSettings, Country) == 16);
static_assert(offsetof(GameSettings, HotkeyCode) == 27);
static_assert(offsetof(GameSettings, SpareKeyA) == 32);
static_assert(offsetof(GameSettings, KeyFire) == 44);
static_assert(sizeof(HighScoreEntry) == 16);
static_assert(sizeof(HighScoreTable) == 480);
static_assert(sizeof(ResumeSnapshot) == 8);

// Default tables: "Anonymous" + the table's digit (or no digit when cleared), 10000 down to 1000.
HighScoreTable DefaultHighScores(bool withDigits);

// Where the record files live: data/ of the game folder, or the per-user data folder when that cannot be
// written (storage/storage.h chooses). Every write is whole and atomic; a failed write keeps the game
// running. A file is read from whichever of the two folders holds its copy written last.
std::string RecordPath(const std::string& name); // name: "settings.dat", "records.dat", "boss.dat"

// Start-up load of the three files, with repairs (see persistent.cpp).
void LoadPersistentFiles();
// The settings and tables of a fresh installation, read from no file and written to none: a replay
// verified plays in a game of its own, whatever record files the folder it runs in holds.
void UseFreshRecords();
bool SaveSettings(const GameSettings& settings); // false when the write failed (reported on stderr)
bool SaveHighScores(const HighScoreTable& table);
// Repairs values a damaged file may hold; returns true when something changed.
bool RepairSettings(GameSettings& settings);
bool RepairHighScores(HighScoreTable& table);
