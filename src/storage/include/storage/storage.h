// Where the game's files are: the game folder (models, pictures, sounds, documents under data/, sound/,
// wdata/), the record folder (settings, high scores) and the lookup of game paths. Nothing else builds a
// path to a game file by itself. Also the two ways the program writes and reads its own files: whole and
// atomically, and only from regular files with a bound.
//
// The game folder is the working folder unless one is handed: the program enters its game folder at the
// start and hands none, so the paths it reports stay relative ("data/settings.dat"); a test hands a folder
// of its own instead of changing the working directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace storage {

// ---- The game folder --------------------------------------------------------------------------------------

// Hands the game folder (empty: the working folder, the default). The record folder is chosen afresh.
void SetGameFolder(const std::filesystem::path& folder);
// The folder handed, or empty for the working folder.
const std::filesystem::path& GameFolder();
// A file or folder of the game folder by its path inside it ("data/online.ini"), exactly as spelt.
std::filesystem::path GameFile(const std::filesystem::path& inside);

// ---- Game paths -------------------------------------------------------------------------------------------

// Game paths arrive in Windows form ("data\Sprite.x"): backslashes become slashes and each segment is
// matched without regard to case against what is on disk. The existing file a game path names, inside the
// game folder (or absolute if given so); nullopt when no such file exists.
std::optional<std::string> ResolveGamePath(const std::string& gamePath);
// Reads a whole file named by a game path; nullopt when missing or unreadable.
std::optional<std::vector<uint8_t>> ReadGameFile(const std::string& gamePath);

// ---- The record folder ------------------------------------------------------------------------------------

// The game folder's data/: where the records live when it can be written.
std::filesystem::path GameRecordFolder();
// The per-user folder: $XDG_DATA_HOME/nova-vanguard/data, else ~/.local/share/nova-vanguard/data.
std::filesystem::path UserRecordFolder();
// Where this run writes its records: the game folder's data/ when it can be written (made when missing),
// else the per-user folder. Chosen at the first use after the game folder was handed or the choice dropped.
const std::filesystem::path& RecordFolder();
// Forgets the choice, so the next use looks at the folders again (each start of the game's files does).
void ChooseRecordFolderAfresh();

// ---- Files ------------------------------------------------------------------------------------------------

// Writes a whole file: first to TemporaryOf(path) (its folder made when missing), flushed to the disk, then
// renamed over the old file, so a crash leaves the old file or the new one, never half a file. On failure
// the temporary file is removed and false is returned with errno telling why.
bool WriteAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// The temporary file WriteAtomically writes first ("<path>.tmp"); a kill during a write leaves it behind.
std::filesystem::path TemporaryOf(const std::filesystem::path& path);

// Reads a file only when it is a regular one (a pipe or a device in its place would block or never end),
// and at most `limit` bytes of it. Of a file longer than the limit nothing is read, unless its first
// `limit` bytes are asked for (a record file longer than its record).
enum class ReadStatus {
    Ok,      // the whole file, no longer than the limit
    TooLong, // the file holds more than the limit: `bytes` has its first `limit` bytes when asked, else none
    Missing, // no such file
    NotRegular, // a folder, pipe, device, ...
    Unreadable, // it could not be opened or read
};
struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::vector<uint8_t> bytes;
};
enum class Longer { Refuse, ReadItsStart };
FileRead ReadRegularFile(const std::filesystem::path& path, size_t limit, Longer longer = Longer::Refuse);

} // namespace storage
