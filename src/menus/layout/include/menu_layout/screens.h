// Every menu screen's quads, one row per element, in the order of the screen's mesh fields. The menu camera
// stands at (0, 10, 0) looking toward +z: x runs across the screen, y up with 10 at the centre, z is depth.
// The in-game dialogs (name entry, in-game question) stand at negative z in front of the game camera, which
// stands at (0, 100, 0) looking toward (0, 0, -600); the game turns them half round, so +x shows on the left.
// Moving an element here moves it in the game and in the painted art alike.
#pragma once

#include "menu_layout/element.h"

namespace menu_layout {

// clang-format off

// The backdrop of the framed screens (help, options, ship selection, game start).
inline constexpr Element kFramedBackground =
    {kFormsPack,       3, 1000001, 8.8,      4.6,      0,      9.1,   12.2,   3};

// The menu backdrop that scene initialisation puts behind everything: deep space, and the two consoles
// under the upper-left and the lower-right items.
namespace backdrop {
inline constexpr Element kPieces[3] = {
    //  pack           #   tag      width     height    x       y      z       priority
    {nullptr,          0, 0,       19.36,    14.52,    0,      10,    20,     0, "data\\MenuZadnik.jpg"},
    {kMainMenuPack,   16, 1004240, 11.5,     7.1875,   -0.7,   11.8,  12,     5},
    {kMainMenuPack,   17, 1004241, 11.5,     7.1875,   0.75,   7.9,   12,     5},
};
} // namespace backdrop

namespace main_menu {
// Items 1, 2, 3, 5, 4, 6, 8, 7: new game, options, high scores, help, web site, quit, mail, news.
inline constexpr Element kItems[8] = {
    //  pack           #   tag      width     height    x       y      z       priority
    {kMainMenuPack,    0, 1000010, 4.3125,   1.4375,   -6.4,   16,    11.95,  8},
    {kMainMenuPack,    2, 1000011, 5.75,     1.4375,   -1.8,   16.01, 11.95,  8},
    {kMainMenuPack,    4, 1000012, 4.3125,   1.4375,   -7.32,  14.9,  11.95,  8},
    {kMainMenuPack,    8, 1000013, 4.3125,   1.4375,   -7.8,   13.7,  11.95,  8},
    {kMainMenuPack,    6, 1000014, 4.3125,   1.4375,   -4.25,  14.9,  11.95,  8},
    {kMainMenuPack,   10, 1000015, 4.3125,   1.4375,   -5.65,  13.7,  11.95,  8},
    {kMainMenuPack,   14, 1001400, 4.3125,   1.4375,   6.65,   4.2,   11.95,  8},
    {kMainMenuPack,   12, 1001401, 4.3125,   1.4375,   7.55,   5.9,   11.95,  8},
};
// The same items highlighted, a little nearer.
inline constexpr Element kLitItems[8] = {
    {kMainMenuPack,    1, 1000016, 4.3125,   1.4375,   -6.4,   16,    11.94,  8},
    {kMainMenuPack,    3, 1000017, 5.75,     1.4375,   -1.8,   16.01, 11.94,  8},
    {kMainMenuPack,    5, 1000018, 4.3125,   1.4375,   -7.32,  14.9,  11.94,  8},
    {kMainMenuPack,    9, 1000019, 4.3125,   1.4375,   -7.8,   13.7,  11.94,  8},
    {kMainMenuPack,    7, 1000020, 4.3125,   1.4375,   -4.25,  14.9,  11.94,  8},
    {kMainMenuPack,   11, 1000021, 4.3125,   1.4375,   -5.65,  13.7,  11.94,  8},
    {kMainMenuPack,   15, 1001402, 4.3125,   1.4375,   6.65,   4.2,   11.94,  8},
    {kMainMenuPack,   13, 1001403, 4.3125,   1.4375,   7.55,   5.9,   11.94,  8},
};
// The sliding panels, left, right and bottom, where they rest in view. The left and right panels slide
// along x, the bottom one along y; the other coordinate stays.
inline constexpr Element kPanels[3] = {
    {kMainMenuPack,   18, 1004242, 5.9,      2.95,     -5.55,  7.75,  12.05,  4},
    {kMainMenuPack,   19, 1004243, 5.9,      2.95,     5.45,   10.45, 12.05,  4},
    {kMainMenuPack,   20, 1004244, 5.9,      2.95,     0,      4.5,   12.05,  4},
};
} // namespace main_menu

namespace options {
inline constexpr Element kTitle =
    {kOptMenuPack,     0, 1001417, 6,        1,        0,      11.7,  11.7,   8};
// Per tab (video, sound, controls): plain, pointed, selected.
inline constexpr Element kTabs[9] = {
    //  pack           #   tag      width     height    x       y      z       priority
    {kOptMenuPack,     9, 1004151, 4.5,      3,        -3,     10.8,  11.8,   9},
    {kOptMenuPack,    10, 1004152, 4.5,      3,        -3,     10.8,  11.8,   9},
    {kOptMenuPack,    10, 1004150, 4.5,      3,        -3,     10.8,  11.8,   9},
    {kOptMenuPack,    15, 1004153, 4.5,      3,        -0.2,   10.95, 11.8,   9},
    {kOptMenuPack,    16, 1004154, 4.5,      3,        -0.2,   10.95, 11.8,   9},
    {kOptMenuPack,    16, 1004155, 4.5,      3,        -0.2,   10.95, 11.8,   9},
    {kOptMenuPack,    12, 1004075, 4.5,      3,        2.6,    10.93, 11.8,   9},
    {kOptMenuPack,    13, 1004076, 4.5,      3,        2.6,    10.93, 11.8,   9},
    {kOptMenuPack,    13, 1004085, 4.5,      3,        2.6,    10.93, 11.8,   9},
};
// The pages' panels: sound, controls, video.
inline constexpr Element kPanels[3] = {
    {kOptMenuPack,     3, 1004160, 7,        6,        0,      8.7,   11.8,   8},
    {kOptMenuPack,     2, 1004077, 7,        6,        0,      8.9,   11.8,   8},
    {kOptMenuPack,     1, 1004147, 7,        6,        0,      8.7,   11.8,   8},
};
// Video page: the bars of rows 1 to 5 (window mode, resolution, colour depth, vertical sync, frame counter).
inline constexpr Element kVideoRows[5] = {
    {kOptMenuPack,    37, 1004245, 6.962025, 1.446655, 0.225,  9.95,  11.7,   11},
    {kOptMenuPack,    38, 1004246, 6.962025, 1.446655, 0.45,   9.32,  11.7,   11},
    {kOptMenuPack,    39, 1004247, 6.962025, 1.446655, 0.43,   8.67,  11.7,   11},
    {kOptMenuPack,    40, 1004248, 6.962025, 1.446655, 0.51,   7.98,  11.7,   11},
    {kOptMenuPack,    41, 1004249, 6.962025, 1.446655, 0.03,   7.28,  11.7,   11},
};
// Video page, the on/off rows 1, 4 and 5: the right marker, the left marker.
inline constexpr Element kMarkers[6] = {
    {kOptMenuPack,    20, 1001415, 2.8,      0.8,      2.85,   10.14, 11.7,   10},
    {kOptMenuPack,    22, 1001413, 2.8,      0.8,      1.81,   10.09, 11.7,   10},
    {kOptMenuPack,    20, 1001415, 2.8,      0.8,      2.8,    8.06,  11.7,   10},
    {kOptMenuPack,    22, 1001413, 2.8,      0.8,      1.76,   8.01,  11.7,   10},
    {kOptMenuPack,    20, 1001415, 2.8,      0.8,      2.8,    7.38,  11.7,   10},
    {kOptMenuPack,    22, 1001413, 2.8,      0.8,      1.76,   7.33,  11.7,   10},
};
// Video page: the resolution's arrows left and right, then the colour depth's.
inline constexpr Element kArrows[4] = {
    {kOptMenuPack,    18, 1004157, 0.6,      0.6,      1.17,   9.45,  11.7,   10},
    {kOptMenuPack,    19, 1004159, 0.6,      0.6,      3.55,   9.45,  11.7,   10},
    {kOptMenuPack,    18, 1004157, 0.6,      0.6,      1.17,   8.68,  11.7,   10},
    {kOptMenuPack,    19, 1004159, 0.6,      0.6,      3.55,   8.68,  11.7,   10},
};
// Defaults plain, defaults lit (controls page), apply plain, apply lit (video page).
inline constexpr Element kButtons[4] = {
    {kOptMenuPack,     7, 1004083, 3,        1.66,     0.05,   6.55,  11.7,   10},
    {kOptMenuPack,     8, 1004082, 3,        1.66,     0.05,   6.55,  11.7,   10},
    {kOptMenuPack,     5, 1004148, 3,        1.66,     0.05,   6.7,   11.7,   10},
    {kOptMenuPack,     6, 1004149, 3,        1.66,     0,      6.7,   11.7,   10},
};
// Sound page: the music and effects rows.
inline constexpr Element kSoundRows[2] = {
    {kOptMenuPack,    26, 1001905, 6.962025, 1.446655, -0.28,  9.18,  11.8,   12},
    {kOptMenuPack,    27, 1001906, 6.962025, 1.446655, -0.3,   7.85,  11.8,   12},
};
// Sound page: music knob plain and lit, effects knob plain and lit. Each slides along x with its volume:
// it stands at kKnobLeft for a volume of 0 and kKnobRun further right for 100.
inline constexpr double kKnobLeft = -1.45, kKnobRun = 5.5;
inline constexpr Element kKnobs[4] = {
    {kOptMenuPack,    24, 1004072, 1.808318, 1.808318, 0,      9.3,   11.8,   11},
    {kOptMenuPack,    25, 1004071, 1.808318, 1.808318, 0,      9.3,   11.8,   11},
    {kOptMenuPack,    24, 1004072, 1.808318, 1.808318, 0,      7.9,   11.8,   11},
    {kOptMenuPack,    25, 1004071, 1.808318, 1.808318, 0,      7.9,   11.8,   11},
};
// Controls page: the bars of the five game keys and the minimise hotkey.
inline constexpr Element kControlRows[6] = {
    {kOptMenuPack,    29, 1004250, 7,        1.7,      1.18,   9.55,  11.7,   11},
    {kOptMenuPack,    30, 1004251, 7,        1.7,      1.15,   9.05,  11.7,   11},
    {kOptMenuPack,    31, 1004252, 7,        1.7,      1.15,   8.56,  11.7,   11},
    {kOptMenuPack,    32, 1004253, 7,        1.7,      1.15,   8.1,   11.7,   11},
    {kOptMenuPack,    33, 1004080, 7,        1.7,      1.15,   7.6,   11.7,   11},
    {kOptMenuPack,    34, 1004081, 7,        1.7,      1.15,   7.1,   11.7,   11},
};
} // namespace options

namespace records {
inline constexpr Element kBackground =
    {kFormsPack,       2, 1000002, 6.5,      5.4,      0,      9.6,   12.2,   3};
// Clear plain, clear lit, world table plain, world table lit.
inline constexpr Element kButtons[4] = {
    //  pack           #   tag      width     height    x       y      z       priority
    {kFormsPack,      20, 1001437, 3.1,      1.8,      -2.7,   6.7,   11.8,   10},
    {kFormsPack,      21, 1001436, 3.1,      1.8,      -2.7,   6.7,   11.8,   10},
    {kFormsPack,      22, 1001439, 3.1,      1.8,      2.5,    6.7,   11.8,   10},
    {kFormsPack,      23, 1001438, 3.1,      1.8,      2.5,    6.7,   11.8,   10},
};
// Per table (easy, normal, hard): plain, pointed, selected.
inline constexpr Element kTabs[9] = {
    {kFormsPack,      24, 1001431, 2.9,      1.7,      -2.95,  12.4,  11.7,   11},
    {kFormsPack,      25, 1001430, 2.9,      1.7,      -2.95,  12.4,  11.7,   11},
    {kFormsPack,      25, 1004140, 2.9,      1.7,      -2.95,  12.4,  11.7,   11},
    {kFormsPack,      27, 1001433, 2.9,      1.7,      -0.1,   12.4,  11.7,   11},
    {kFormsPack,      28, 1001432, 2.9,      1.7,      -0.1,   12.4,  11.7,   11},
    {kFormsPack,      28, 1004141, 2.9,      1.7,      -0.1,   12.4,  11.7,   11},
    {kFormsPack,      30, 1001435, 2.9,      1.7,      2.75,   12.4,  11.7,   11},
    {kFormsPack,      31, 1001434, 2.9,      1.7,      2.75,   12.4,  11.7,   11},
    {kFormsPack,      31, 1004142, 2.9,      1.7,      2.75,   12.4,  11.7,   11},
};
} // namespace records

// The name entry, in front of the game camera.
namespace record_input {
inline constexpr Element kFrame =
    {kFormsPack,      54, 1004210, 15,       11.875,   0,      96,    -22,    8};
inline constexpr Element kNameBar =
    {kFormsPack,      46, 1004211, 11.05,    2.3,      0,      96.7,  -19.5,  10};
inline constexpr Element kCountryBar =
    {kFormsPack,      46, 1004211, 11.05,    2.3,      0,      92.3,  -19.5,  10};
// OK plain, cancel plain, OK lit, cancel lit. Turned half round, OK (x 2.5) is seen on the left.
inline constexpr Element kButtons[4] = {
    //  pack           #   tag      width     height    x       y      z       priority
    {kFormsPack,      48, 1001912, 5,        2.5,      2.5,    89.5,  -19.5,  11},
    {kFormsPack,      50, 1001914, 5,        2.5,      -2.5,   89.5,  -19.5,  11},
    {kFormsPack,      49, 1001913, 5,        2.5,      2.5,    89.5,  -19.5,  11},
    {kFormsPack,      51, 1001915, 5,        2.5,      -2.5,   89.5,  -19.5,  11},
};
} // namespace record_input

namespace select_ship {
inline constexpr Element kTitle =
    {kStartGamePack,   0, 1004260, 5,        0.833333, 0,      11.8,  11.8,   8};
inline constexpr Element kFrame =
    {kStartGamePack,  11, 1004261, 4,        4,        0,      9.5,   11.8,   9};
// Ships 1 to 4, each where its portrait sits best in the frame.
inline constexpr Element kShips[4] = {
    //  pack           #   tag      width     height    x       y      z       priority
    {kStartGamePack,   7, 1004262, 4,        4,        0,      9.47,  11.8,   10},
    {kStartGamePack,   8, 1004263, 4,        4,        0.02,   9.47,  11.8,   10},
    {kStartGamePack,   9, 1004264, 4,        4,        0,      9.47,  11.8,   10},
    {kStartGamePack,  10, 1004265, 4,        4,        0,      9.49,  11.8,   10},
};
// Previous plain and lit, go-on plain and lit, next plain and lit.
inline constexpr Element kButtons[6] = {
    {kStartGamePack,   5, 1004258, 2.666667, 1.333333, -1.6,   6.8,   11.8,   11},
    {kStartGamePack,   6, 1004259, 2.666667, 1.333333, -1.6,   6.8,   11.8,   11},
    {kStartGamePack,   1, 1004254, 2.666667, 1.333333, 0,      6.8,   11.8,   11},
    {kStartGamePack,   2, 1004255, 2.666667, 1.333333, 0,      6.8,   11.8,   11},
    {kStartGamePack,   3, 1004256, 2.666667, 1.333333, 1.6,    6.8,   11.8,   11},
    {kStartGamePack,   4, 1004257, 2.666667, 1.333333, 1.6,    6.8,   11.8,   11},
};
} // namespace select_ship

namespace start_game {
inline constexpr Element kTitle =
    {kStartGamePack,  12, 1001440, 5,        1.666667, 0,      11.8,  11.8,   8};
// Start plain, start lit, back plain, back lit.
inline constexpr Element kButtons[4] = {
    //  pack           #   tag      width     height    x       y      z       priority
    {kStartGamePack,  21, 1001443, 3,        1.5,      2,      7,     11.8,   10},
    {kStartGamePack,  22, 1001442, 3,        1.5,      2,      7,     11.8,   10},
    {kStartGamePack,  19, 1004276, 3,        1.5,      -2,     7,     11.8,   10},
    {kStartGamePack,  20, 1004277, 3,        1.5,      -2,     7,     11.8,   10},
};
// Per difficulty (easy, normal, hard): plain, lit, selected.
inline constexpr Element kDifficulties[9] = {
    {kStartGamePack,  13, 1004270, 3,        3,        -2.3,   9,     11.8,   9},
    {kStartGamePack,  14, 1004271, 3,        3,        -2.3,   9,     11.8,   9},
    {kStartGamePack,  14, 1004271, 3,        3,        -2.3,   9,     11.8,   9},
    {kStartGamePack,  15, 1004272, 3,        3,        0,      9.5,   11.8,   9},
    {kStartGamePack,  16, 1004273, 3,        3,        0,      9.5,   11.8,   9},
    {kStartGamePack,  16, 1004273, 3,        3,        0,      9.5,   11.8,   9},
    {kStartGamePack,  17, 1004274, 3,        3,        2.6,    10,    11.8,   9},
    {kStartGamePack,  18, 1004275, 3,        3,        2.6,    10,    11.8,   9},
    {kStartGamePack,  18, 1004275, 3,        3,        2.6,    10,    11.8,   9},
};
} // namespace start_game

namespace help {
// The six pages are loose pictures on the quad model as spelled at these call sites.
inline constexpr Element kPages[6] = {
    // pack   # tag width     height    x  y    z     pri  picture            model
    {nullptr, 0, 0, 5.914286, 2.457143, 0, 9.7, 11.8, 8, "data\\Over1.png", "data\\Sprite.x"},
    {nullptr, 0, 0, 5.914286, 2.457143, 0, 9.7, 11.8, 8, "data\\Over2.png", "data\\Sprite.x"},
    {nullptr, 0, 0, 5.914286, 2.457143, 0, 9.7, 11.8, 8, "data\\Over3.png", "data\\Sprite.x"},
    {nullptr, 0, 0, 5.914286, 2.457143, 0, 9.7, 11.8, 8, "data\\Over4.png", "data\\Sprite.x"},
    {nullptr, 0, 0, 5.914286, 2.457143, 0, 9.7, 11.8, 8, "data\\Over5.png", "data\\Sprite.x"},
    {nullptr, 0, 0, 5.914286, 2.457143, 0, 9.7, 11.8, 8, "data\\Over6.png", "data\\Sprite.x"},
};
// Previous plain, next plain, previous lit, next lit.
inline constexpr Element kArrows[4] = {
    {kFormsPack,      16, 1001420, 5,        3.3,      -1.5,   7.2,   11.8,   9},
    {kFormsPack,      18, 1001422, 5,        3.3,      1.5,    7.2,   11.8,   9},
    {kFormsPack,      17, 1001419, 5,        3.3,      -1.5,   7.2,   11.8,   9},
    {kFormsPack,      19, 1001421, 5,        3.3,      1.5,    7.2,   11.8,   9},
};
} // namespace help

// The quit and clear-scores question over the menus: yes plain, no plain, yes lit, no lit, the frame.
namespace exit_menu {
inline constexpr Element kAnswers[5] = {
    //  pack           #   tag      width     height    x       y      z       priority
    {kFormsPack,       4, 1001404, 3,        1.5,      -1.4,   7.6,   11,     12},
    {kFormsPack,       6, 1001406, 3,        1.5,      1.4,    7.6,   11,     12},
    {kFormsPack,       5, 1001405, 3,        1.5,      -1.4,   7.6,   11,     12},
    {kFormsPack,       7, 1001407, 3,        1.5,      1.4,    7.6,   11,     12},
    {kFormsPack,       1, 1001408, 5,        4,        0,      9,     11.1,   11},
};
} // namespace exit_menu

// The in-game question, in front of the game camera: yes plain, no plain, yes lit, no lit, the frame.
// Turned half round, yes (x -2.5) is seen on the right.
namespace exit_game {
inline constexpr Element kAnswers[5] = {
    //  pack           #   tag      width     height    x       y      z       priority
    {kFormsPack,       4, 1001404, 5,        2.5,      -2.5,   93,    -19.5,  10},
    {kFormsPack,       6, 1001406, 5,        2.5,      2.5,    93,    -19.5,  10},
    {kFormsPack,       5, 1001405, 5,        2.5,      -2.5,   93,    -19.5,  10},
    {kFormsPack,       7, 1001407, 5,        2.5,      2.5,    93,    -19.5,  10},
    {kFormsPack,       3, 1001408, 10,       7.5,      0,      95,    -22,    9},
};
} // namespace exit_game

// The loading screen, over everything while a scene is built: its picture over the whole view, and the
// progress bar, whose step i (1 .. kSteps) shows picture i - 1 of the pack with tag kBar.tag + i - 1.
namespace loading {
inline constexpr int32_t kTag = 1004161;
inline constexpr int kSteps = 10;
//                                     pack          index tag       sx    sy    x      y
inline constexpr Sprite kBackground = {kLoadingPack, 10,   kTag,     20,   15,   0,     0};
inline constexpr Sprite kBar        = {kLoadingPack, 0,    kTag + 1, 11.4, 1.45, -0.95, -10.08};
} // namespace loading

// clang-format on

// Every table above, for whoever walks them all.
inline constexpr Table kTables[] = {
    {"framed background", {&kFramedBackground, 1}},
    {"backdrop", backdrop::kPieces},
    {"main menu items", main_menu::kItems},
    {"main menu lit items", main_menu::kLitItems},
    {"main menu panels", main_menu::kPanels},
    {"options title", {&options::kTitle, 1}},
    {"options tabs", options::kTabs},
    {"options panels", options::kPanels},
    {"options video rows", options::kVideoRows},
    {"options markers", options::kMarkers},
    {"options arrows", options::kArrows},
    {"options buttons", options::kButtons},
    {"options sound rows", options::kSoundRows},
    {"options knobs", options::kKnobs},
    {"options control rows", options::kControlRows},
    {"high scores background", {&records::kBackground, 1}},
    {"high scores buttons", records::kButtons},
    {"high scores tabs", records::kTabs},
    {"name entry frame", {&record_input::kFrame, 1}},
    {"name entry name bar", {&record_input::kNameBar, 1}},
    {"name entry country bar", {&record_input::kCountryBar, 1}},
    {"name entry buttons", record_input::kButtons},
    {"ship selection title", {&select_ship::kTitle, 1}},
    {"ship selection frame", {&select_ship::kFrame, 1}},
    {"ship selection ships", select_ship::kShips},
    {"ship selection buttons", select_ship::kButtons},
    {"game start title", {&start_game::kTitle, 1}},
    {"game start buttons", start_game::kButtons},
    {"game start difficulties", start_game::kDifficulties},
    {"help pages", help::kPages},
    {"help arrows", help::kArrows},
    {"quit question", exit_menu::kAnswers},
    {"in-game question", exit_game::kAnswers},
};

} // namespace menu_layout
