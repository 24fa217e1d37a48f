// The on/off switches of the options screen's video page, one row each: the row it stands on, the
// settings byte it flips, which of its two markers says "on" and whether applying a change restarts the
// display. The screen flips, marks, points at and clicks them from these rows, loading the settings
// repairs their bytes to 0 or 1 from them, and the state dump names them from them. A new switch is a
// row here, a byte of the settings, its row's pictures in the layout (its highlight and its two markers,
// in the order of these rows) and its effect where the display is set up.
#pragma once

#include <cstdint>
#include <iterator>

#include "state/records.h"

// The rows of the video page, as the options screen's highlight keeps them.
enum class VideoRow : uint8_t { WindowMode = 1, Resolution, ColourDepth, Switch1, Switch2, Apply };

// Which of a switch row's two markers (right, left) is lit when the switch is on; the other is lit when off.
enum class OnMarker : uint8_t { Right, Left };

struct VideoSwitch {
    VideoRow Row;
    uint8_t GameSettings::*Field; // 0 or 1
    OnMarker On;
    bool RestartsDisplay; // applying a change re-creates the display
    const char* Name;     // the field's name in the state dump
};

// clang-format off
inline constexpr VideoSwitch kVideoSwitches[] = {
    {VideoRow::WindowMode, &GameSettings::WindowMode,   OnMarker::Right, true, "WindowMode"},   // 1 window
    {VideoRow::Switch1,    &GameSettings::VideoSwitch1, OnMarker::Left,  true, "VideoSwitch1"}, // vertical sync
    {VideoRow::Switch2,    &GameSettings::VideoSwitch2, OnMarker::Left,  true, "VideoSwitch2"}, // frame counter
};
// clang-format on
inline constexpr int kVideoSwitchCount = static_cast<int>(std::size(kVideoSwitches));

// The switch on a row of the video page, or null.
constexpr const VideoSwitch* VideoSwitchOn(uint8_t row) {
    for (const VideoSwitch& s : kVideoSwitches)
        if (static_cast<uint8_t>(s.Row) == row) return &s;
    return nullptr;
}
