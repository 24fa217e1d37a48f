// The restart cycle: the engine closes and reopens on a new window, the scene is rebuilt and the
// screen and settings survive.
#include <vector>

#include "game_folder.h"
#include "names.h"
#include "script.h"

using scenario::GameFolder;

namespace {

std::string settingsWith(uint8_t windowMode) {
    // Defaults with the window mode changed.
    const unsigned char bytes[48] = {windowMode, 1, 0,   1, 0,   0, 0,   0, 50,  0, 0,   0,  50, 0, 0, 0,
                                     0,          0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   88, 0,  0, 0, 0,
                                     203,        0, 205, 0, 205, 0, 203, 0, 200, 0, 208, 0,  57, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(bytes), 48);
}

const std::string kPressF12 = testsupport::Script().tap(20, scan::F12);

// Options through the main menu, then the resolution's right arrow, then apply.
constexpr const char* kApplyResolution = "5 mouse -5 10.5\n6 button down left\n7 button up left\n"
                                         "120 mouse 6.4 -1.1\n121 button down left\n122 button up left\n"
                                         "140 mouse 0.3 -6\n141 button down left\n142 button up left\n";

} // namespace

// The hotkey minimises only with exactly the modifiers the settings ask for held.
TEST(Restart, MinimiseHotkeyInFullScreenReopensTheEngine) {
    struct Case {
        const char* what;
        bool shift, alt, ctrl; // the settings' modifiers
        std::vector<int> held; // held over the F12
        bool minimises;
    };
    const Case cases[] = {
        {"F12 alone", false, false, false, {}, true},
        {"Shift+F12 where F12 alone is asked", false, false, false, {scan::LShift}, false},
        {"Shift+F12", true, false, false, {scan::RShift}, true},
        {"F12 without the Shift asked", true, false, false, {}, false},
        {"Alt+F12", false, true, false, {scan::LAlt}, true},
        {"Ctrl+F12", false, false, true, {scan::RCtrl}, true},
        {"Ctrl+Shift+F12 where Ctrl+F12 is asked", false, false, true, {scan::LCtrl, scan::LShift}, false},
        {"Ctrl+Alt+Shift+F12", true, true, true, {scan::LCtrl, scan::LAlt, scan::LShift}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder game;
        std::string settings = settingsWith(0);
        settings[28] = c.shift, settings[29] = c.alt, settings[30] = c.ctrl;
        game.write("data/settings.dat", settings);
        testsupport::Script script;
        for (int code : c.held)
            script.down(18, code).up(23, code);
        script.tap(20, scan::F12);
        ASSERT_EQ(game.run(80, script.str()), 0) << game.read("stderr.txt");
        std::string state = game.read("state.json");
        EXPECT_EQ(scenario::jsonValue(state, "EngineOpens"), c.minimises ? "2" : "1");
        EXPECT_EQ(scenario::jsonValue(state, "ScreenState"), std::to_string(ssMainMenu));
        EXPECT_EQ(scenario::jsonValue(state, "SceneBuilt"), "1");
        EXPECT_EQ(game.traceLines().size(), 80u);
    }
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
    EXPECT_EQ(scenario::jsonValue(state, "ScreenState"), std::to_string(ssMainMenu));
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
    EXPECT_EQ(scenario::jsonValue(state, "ScreenState"), std::to_string(ssOptions));
}

// In full screen, the controls page with its defaults row (row 7) highlighted, then the minimise hotkey: the
// restart shows page 1, which has six rows. Opened again, the options must answer the arrow keys.
TEST(Restart, OptionsOpenedAfterARestartOnTheDefaultsRowAnswerTheArrows) {
    GameFolder game;
    game.write("data/settings.dat", settingsWith(0));
    testsupport::Script script;
    script.click(5, -5, 10.5); // item 2: the options
    script.point(130, 3, 1.5); // tab 3: the controls page, highlight on the tabs
    for (int frame = 135; frame <= 165; frame += 5)
        script.tap(frame, scan::Down);                   // rows 1..7
    script.point(170, 0, 0);                             // the pointer aside, over no row of either page
    script.tap(180, scan::F12);                          // minimise: the engine reopens
    script.tap(250, scan::Escape).tap(260, scan::Enter); // leave the options, open them again
    script.tap(400, scan::Down);
    ASSERT_EQ(game.run(410, script), 0) << game.read("stderr.txt");
    EXPECT_EQ(scenario::jsonValue(game.read("state.json"), "EngineOpens"), "2");
    const auto lines = game.traceLines();
    ASSERT_EQ(lines.size(), 410u);
    EXPECT_EQ(scenario::jsonValue(lines[170 - 1], "state"), std::to_string(ssOptions));
    EXPECT_EQ(scenario::jsonValue(lines[400 - 1], "state"), std::to_string(ssOptions));
    EXPECT_NE(lines[400 - 1].find("13.WAV"), std::string::npos)
        << "Down moves the highlight with its sound: " << lines[400 - 1];
}

// Alt+Enter switches window and full screen through the same restart as the options' APPLY, saves the
// mode, and its Enter chooses nothing on the screen under it.
TEST(Restart, AltEnterSwitchesFullScreenThroughARestart) {
    GameFolder game;
    testsupport::Script script;
    script.down(20, scan::LAlt).tap(22, scan::Enter).up(25, scan::LAlt);
    GameFolder once;
    ASSERT_EQ(once.run(50, script.str()), 0) << once.read("stderr.txt");
    std::string state = once.read("state.json");
    EXPECT_EQ(scenario::jsonValue(state, "WindowMode"), "0");
    EXPECT_EQ(scenario::jsonValue(state, "EngineOpens"), "2");
    EXPECT_EQ(scenario::jsonValue(state, "ScreenState"), std::to_string(ssMainMenu))
        << "the main menu's first item was not chosen";
    EXPECT_EQ(once.read("data/settings.dat")[0], 0);

    script.down(60, scan::RAlt).tap(62, scan::Enter).up(65, scan::RAlt);
    ASSERT_EQ(game.run(90, script.str()), 0) << game.read("stderr.txt");
    state = game.read("state.json");
    EXPECT_EQ(scenario::jsonValue(state, "WindowMode"), "1");
    EXPECT_EQ(scenario::jsonValue(state, "EngineOpens"), "3");
    EXPECT_EQ(game.read("data/settings.dat")[0], 1);
}
