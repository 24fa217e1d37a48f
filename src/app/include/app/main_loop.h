// The program's spine: the window, the engine's phases and the restart cycle.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scan_codes.h"

struct EngineSettings {
    int32_t WindowLeft = 0;
    int32_t WindowTop = 0;
    int32_t WindowRight = 0;
    int32_t WindowBottom = 0;
    std::string WindowClass = "NovaVanguard";
    std::string WindowCaption = "Nova Vanguard";
    int32_t DisplayProduct = 15360000;
    int32_t FullScreen = 0; // -1 full screen, 0 window
    int32_t VideoFlag = 0;  // 2 with vertical sync
    int32_t EngineTail = -1;
    uint8_t HotkeyCode = scan::F6;
};

// Defaults for the desktop, then the display fields from the current settings.
EngineSettings MakeEngineSettings();
// DisplayProduct, FullScreen and VideoFlag from the current GameSettings.
void ApplyDisplaySettings(EngineSettings& settings);

// Runs windows and the engine until the program is to end.
void RunEngineLoop(EngineSettings& settings);

// Hands the "play.url" Internet shortcut to the desktop: its URL= line is opened when it is an http or
// https address; a missing or odd file changes nothing.
void OpenPlayUrl(const std::string& path);
