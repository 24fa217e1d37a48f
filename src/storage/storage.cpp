/*
 * Keeps the game folder and the record folder as process-wide state. The record folder is settled
 * at first use: the game's data folder if writable, else a per-user one. The choice stays until
 * cleared, which handing over a new game folder also does.
 */
#include "storage/storage.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace storage {
namespace fs = std::filesystem;

namespace {

fs::path g_gameFolder;   // empty: the working folder
fs::path g_recordFolder; // empty: not chosen yet

bool writableFolder(const fs::path& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) fs::create_directories(dir, ec);
    // As the effective user: the one whose rights the writes will have.
    return fs::is_directory(dir, ec) && eaccess(dir.c_str(), W_OK) == 0;
}

} // namespace

void SetGameFolder(const fs::path& folder) {
    g_gameFolder = folder;
    ChooseRecordFolderAfresh();
}

const fs::path& GameFolder() {
    return g_gameFolder;
}

fs::path GameFile(const fs::path& inside) {
    return g_gameFolder.empty() ? inside : g_gameFolder / inside;
}

fs::path GameRecordFolder() {
    return GameFile("data");
}

fs::path UserRecordFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty variable counts as unset; otherwise the path would become relative to the working
    // folder.
    if (xdg && *xdg) return fs::path(xdg) / "nova-vanguard" / "data";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "nova-vanguard" / "data";
}

const fs::path& RecordFolder() {
    if (g_recordFolder.empty()) {
        if (writableFolder(GameRecordFolder())) {
            g_recordFolder = GameRecordFolder();
        } else {
            g_recordFolder = UserRecordFolder();
            // Called to create the folder; the choice stands whatever it returns.
            writableFolder(g_recordFolder);
        }
    }
    return g_recordFolder;
}

void ChooseRecordFolderAfresh() {
    g_recordFolder.clear();
}

} // namespace storage
