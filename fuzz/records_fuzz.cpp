// Any bytes as the three record files at start-up: the load never fails, what it keeps is repaired,
// and it leaves whole files behind (at least their record's length) and no resume record.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "state/notice.h"
#include "state/records.h"
#include "state/shared_state.h"

namespace fs = std::filesystem;

// The loader tells the player on screen when it cannot save; here there is no screen to tell.
void ShowNotice(const std::string&) {}

namespace {

// A folder of the fuzzer's own, in memory where the system has one (the loader syncs every write).
void enterWorkFolder() {
    static bool entered = false;
    if (entered) return;
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path dir = base / ("nv-fuzz-records-" + std::to_string(getpid()));
    fs::create_directories(dir / "data");
    fs::current_path(dir);
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    static const fs::path folder = dir;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder, ec);
    });
    entered = true;
}

void put(const char* path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

size_t fileSize(const char* path) {
    std::error_code ec;
    const auto n = fs::file_size(path, ec);
    return ec ? 0 : size_t(n);
}

} // namespace

// The shared state's effects sound is not reached by the load; these exist for the link.
void iSoundVolumeSet(iHandle, float) {}
void iSoundPlayNow(iHandle, int32_t) {}
void iSoundPlay(iHandle, int32_t) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterWorkFolder();
    std::error_code ec;
    fs::remove_all("data", ec);
    fs::create_directories("data");
    // The first two bytes share the rest out: settings, high scores, resume record.
    if (size < 2) return 0;
    const size_t settings = std::min<size_t>(data[0], size - 2);
    const size_t records = std::min<size_t>(size_t(data[1]) * 4, size - 2 - settings);
    const uint8_t* p = data + 2;
    put("data/settings.dat", p, settings);
    put("data/records.dat", p + settings, records);
    if (size - 2 - settings - records > 0)
        put("data/boss.dat", p + settings + records, size - 2 - settings - records);

    G = SharedState{};
    LoadPersistentFiles();
    GameSettings again = G.Settings;
    HighScoreTable table = G.HighScores;
    if (RepairSettings(again) || RepairHighScores(table)) std::abort();
    if (std::memcmp(&G.Settings, &G.EditedSettings, sizeof G.Settings) != 0) std::abort();
    if (fileSize("data/settings.dat") < 48 || fileSize("data/records.dat") < 480) std::abort();
    if (fs::exists("data/boss.dat") || fs::exists("data/settings.dat.tmp")) std::abort();
    return 0;
}
