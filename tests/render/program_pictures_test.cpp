// The whole program on the real devices, compared picture against picture.
#include <cstdlib>
#include <string>

#include "game_folder.h"
#include "names.h"
#include "render_support.h"
#include "script.h"

using render_test::Image;
using render_test::readPng;
using scenario::GameFolder;

namespace {

// The program on the real devices (SDL's offscreen driver, Mesa's software OpenGL, no sound) at most 77
// frames a second, the rhythm the scripts are written for: on a slower machine the menus' timed moves need
// fewer frames, so a script's margins only grow. The last picture goes to shot.png.
int runOnDevices(GameFolder& game, int frames, const std::string& script) {
    game.useRealDevices();
    game.setEnvironment("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    return game.run(frames, script, {"--max-fps 77", "--screenshot shot.png"});
}

// Share of the pixels whose colour differs by more than `tolerance` in a channel.
double differingShare(const Image& a, const Image& b, int tolerance) {
    size_t differing = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > tolerance) {
                ++differing;
                break;
            }
    return double(differing) / double(a.rgb.size() / 3);
}

} // namespace

// A game left for the menu, then an option applied that reopens the engine: the game's objects are
// remade, and none of them may land in the menu camera's view (they once stood at the origin, right
// in front of it, and hid the menus behind a purple wall drawn at a few frames a second).
TEST(ProgramPictures, MenuAfterAGameAndARestartLooksAsBeforeAnyGame) {
    GameFolder before;
    ASSERT_EQ(runOnDevices(before, 200, "5 mouse 0 -11\n"), 0) << before.read("stderr.txt");

    GameFolder after;
    testsupport::Script s;
    s.tap(5, scan::Enter).click(120, 0, -5.7); // ship selection, then on to the game start
    s.tap(250, scan::Up).tap(253, scan::Right).tap(256, scan::Down).tap(259, scan::Enter); // normal, start
    s.tap(560, scan::Escape).tap(580, scan::Enter); // leave the game: back to the main menu
    s.click(700, -5, 10.5).point(810, 0, -11);      // the options, the pointer out of the way
    for (int f = 820; f <= 830; f += 5)
        s.tap(f, scan::Down); // row 4: vertical sync
    s.tap(840, scan::Right)
        .tap(845, scan::Down)
        .tap(850, scan::Down)
        .tap(855, scan::Enter); // switched, then APPLY
    ASSERT_EQ(runOnDevices(after, 1150, s), 0) << after.read("stderr.txt");
    EXPECT_EQ(scenario::jsonValue(after.read("state.json"), "EngineOpens"), "2");
    EXPECT_EQ(scenario::jsonValue(after.read("state.json"), "ScreenState"), std::to_string(ssMainMenu));

    const Image a = readPng((before.path() / "shot.png").string());
    const Image b = readPng((after.path() / "shot.png").string());
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_GT(a.width, 0);
    // The highlighted item (the options after the restart), the pointer and the animated parts of the menu
    // differ a little (some 3 %); a model in the way covers most of the picture.
    EXPECT_LT(differingShare(a, b, 48), 0.08);
}
