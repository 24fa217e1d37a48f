/*
 * Saves a picture of the screen when F10 or Print Screen is clicked. The handler names it after
 * the local time, has the name made unique within the pictures folder, hands the path to the
 * engine, and reports the outcome both in the log and as a notice.
 */
#include "app/screenshot_key.h"

#include <filesystem>

#include "engine/engine_ext.h"
#include "log/log.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "state/notice.h"
#include "state/shared_state.h"

namespace {

bool f10IsTheMinimiseHotkey() {
    return G.Settings.HotkeyCode == scan::F10;
}

// A name not yet taken in `folder`: two shots in one second get "-2", "-3", ...
std::filesystem::path freePath(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path path = folder / name;
    // Suffixes go on this first stem, so a third shot ends in -3 and not in -2-3.
    const std::string stem = path.stem().string();
    std::error_code ec;
    // An error in the check counts as not existing and throws nothing; the search stops at -999.
    for (int n = 2; std::filesystem::exists(path, ec) && n < 1000; ++n)
        path = folder / (stem + "-" + std::to_string(n) + ".png");
    return path;
}

} // namespace

std::string ScreenshotName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    std::strftime(text, sizeof text, "NovaVanguard-%Y-%m-%d_%H-%M-%S.png", &local);
    return text;
}

void HandleScreenshotKey() {
    // The key captures of the options take F10 as a key like any other.
    if (IsOptionsState(G.ScreenState) && G.ScreenState != ssOptions) return;
    // While F10 is the minimise hotkey, only Print Screen takes a shot.
    const bool f10 = iKeyClick(scan::F10) && !f10IsTheMinimiseHotkey();
    if (!f10 && !iKeyClick(scan::PrintScreen)) return;
    const std::filesystem::path path =
        freePath(platform::picturesFolder(), ScreenshotName(std::time(nullptr)));
    if (iEngineScreenshot(path.c_str())) {
        nv::log(nv::Level::Info, "app", "screenshot saved to %s", path.c_str());
        ShowNotice("Screenshot saved: " + path.filename().string());
    } else {
        nv::log(nv::Level::Warn, "app", "could not save a screenshot to %s", path.c_str());
        ShowNotice("Could not save the screenshot");
    }
}
