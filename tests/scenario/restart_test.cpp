// The restart cycle: the engine closes and reopens on a new window, the scene is rebuilt and the
// screen and settings survive.
#include "scenario_util.h"

using scenario::GameFolder;

namespace {

std::string settingsWith(uint8_t windowMode) {
    // Defaults with the window mode changed.
    const unsigned char bytes[48] = {windowMode, 1, 0, 1, 0, 0, 0, 0, 50, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0, 0, 88, 0, 0, 0, 0, 203, 0, 205, 0, 205, 0, 203, 0, 200, 0, 208, 0,
                                     57, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(bytes), 48);
}

constexpr const char* kPressF12 = "20 key down 88\n21 key up 88\n";

// Options through the main menu, then the resolution's right arrow, then apply.
constexpr const char* kApplyResolution = "5 mouse -5 10.5\n6 button down left\n7 button up left\n"
                                         "120 mouse 6.4 -1.1\n121 button down left\n122 button up left\n"
                                         "140 mouse 0.3 -6\n141 button down left\n142 button up left\n";

} // namespace

TEST(Restart, MinimiseHotkeyInFullScreenReopensTheEngine) {
    GameFolder game;
    game.write("data/settings.dat", settingsWith(0));
    ASSERT_EQ(game.run(80, kPressF12), 0) << game.read("stderr.txt");
    std::string state = game.read("state.json");
    EXPECT_EQ(scenario::jsonValue(state, "EngineOpens"), "2");
    EXPECT_EQ(scenario::jsonValue(state, "ScreenState"), "5");
    EXPECT_EQ(scenario::jsonValue(state, "SceneBuilt"), "1");
    EXPECT_EQ(game.traceLines().size(), 80u);
}

TEST(Restart, MinimiseHotkeyInAWindowOnlyMinimises) {
    GameFolder game;
    ASSERT_EQ(game.run(60, kPressF12), 0) << game.read("stderr.txt");
    EXPECT_EQ(scenario::jsonValue(game.read("state.json"), "EngineOpens"), "1");
}

TEST(Restart, AppliedResolutionInFullScreenReopensWithTheNewSettings) {
    GameFolder game;
    game.write("data/settings.dat", settingsWith(0));
    ASSERT_EQ(game.run(260, kApplyResolution), 0) << game.read("stderr.txt");
    std::string state = game.read("state.json");
    EXPECT_EQ(scenario::jsonValue(state, "EngineOpens"), "2");
    EXPECT_EQ(scenario::jsonValue(state, "Resolution"), "2");
    EXPECT_EQ(scenario::jsonValue(state, "ScreenState"), "5");
    std::string settings = game.read("data/settings.dat");
    ASSERT_EQ(settings.size(), 48u);
    EXPECT_EQ(settings[3], 2);
}

TEST(Restart, ResolutionInAWindowNeedsNoRestart) {
    GameFolder game;
    ASSERT_EQ(game.run(200, kApplyResolution), 0) << game.read("stderr.txt");
    std::string state = game.read("state.json");
    EXPECT_EQ(scenario::jsonValue(state, "EngineOpens"), "1");
    EXPECT_EQ(scenario::jsonValue(state, "Resolution"), "2");
    EXPECT_EQ(scenario::jsonValue(state, "ScreenState"), "6");
}
