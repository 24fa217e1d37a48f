// The menus driven through the real program, headless: keys, pointer and clicks in, screen states,
// settings and tables out.
#include <filesystem>
#include <sstream>

#include "game_folder.h"
#include "names.h"
#include "script.h"

using scenario::GameFolder;

namespace {

using testsupport::Script;

// ScreenState of each frame, frame 1 first.
std::vector<int> states(const GameFolder& game) {
    std::vector<int> result;
    for (const scenario::Json& frame : game.traceFrames())
        result.push_back(frame.at("state"));
    return result;
}

int stateAt(const std::vector<int>& s, int frame) {
    return frame <= static_cast<int>(s.size()) ? s[frame - 1] : -1;
}

// The first frame at or after `from` in `state`, or -1.
int firstFrameIn(const std::vector<int>& s, int state, int from = 1) {
    for (int f = from; f <= static_cast<int>(s.size()); ++f)
        if (s[f - 1] == state) return f;
    return -1;
}

int dumpInt(const GameFolder& game, const std::string& key) {
    return std::stoi(scenario::jsonValue(game.read("state.json"), key));
}

} // namespace

TEST(MenusFlow, KeysOpenScreensThroughThePanels) {
    GameFolder game;
    // Item 1 (ships) at once; back with Escape; down twice to help and in.
    const std::string script = Script()
                                   .tap(5, scan::Enter)
                                   .tap(120, scan::Escape)
                                   .tap(200, scan::Down)
                                   .tap(202, scan::Down)
                                   .tap(204, scan::Enter)
                                   .str();
    ASSERT_EQ(game.run(330, script), 0) << game.read("stderr.txt");
    const auto s = states(game);
    const int ships = firstFrameIn(s, ssSelectShip);
    ASSERT_GT(ships, 20) << "the ship selection opens only when the panels arrive";
    EXPECT_LT(ships, 120);
    EXPECT_EQ(stateAt(s, 121), ssMainMenu);
    const int help = firstFrameIn(s, ssHelp, 205);
    EXPECT_GT(help, 225);
    EXPECT_EQ(stateAt(s, 330), ssHelp);
}

TEST(MenusFlow, PointerChoosesAndClosesTheOptions) {
    GameFolder game;
    // Main-menu item 2 lies between the slanted edges of the top row.
    const std::string script = Script().click(5, -5, 10.4).click(150, -5, 10.45).str();
    ASSERT_EQ(game.run(200, script), 0) << game.read("stderr.txt");
    const auto s = states(game);
    EXPECT_EQ(stateAt(s, 6), ssMainMenu);
    const int options = firstFrameIn(s, ssOptions);
    EXPECT_GT(options, 20);
    EXPECT_LT(options, 150);
    EXPECT_EQ(stateAt(s, 153), ssMainMenu) << "a second click on item 2 closes the options screen";
}

TEST(MenusFlow, QuitQuestionStartsOnNoAndYesEndsTheProgram) {
    GameFolder game;
    const std::string script = Script()
                                   .tap(5, scan::Escape)
                                   .tap(10, scan::Enter)
                                   .tap(20, scan::Escape)
                                   .tap(25, scan::Left)
                                   .tap(30, scan::Enter)
                                   .str();
    ASSERT_EQ(game.run(300, script), 0) << game.read("stderr.txt");
    const auto s = states(game);
    EXPECT_EQ(stateAt(s, 6), ssQuitConfirm);
    EXPECT_EQ(stateAt(s, 11), ssMainMenu); // Enter on the preselected "no"
    EXPECT_EQ(stateAt(s, 21), ssQuitConfirm);
    EXPECT_LT(s.size(), 300u) << "yes ends the program";
    EXPECT_EQ(firstFrameIn(s, ssPromo), 30);
}

TEST(MenusFlow, VolumeHeldRightAndLeftIsClamped) {
    GameFolder game;
    // Options by the pointer; the tab row (up), tab 2 (right), the music slider (down), then hold.
    Script script;
    script.click(5, -5, 10.4).tap(120, scan::Up).tap(125, scan::Right).tap(130, scan::Down);
    script.down(140, scan::Right).up(600, scan::Right);
    ASSERT_EQ(game.run(610, script.str()), 0) << game.read("stderr.txt");
    EXPECT_EQ(dumpInt(game, "MusicVolume"), 100);
    EXPECT_EQ(dumpInt(game, "EffectsVolume"), 50);
    const std::string settings = game.read("data/settings.dat");
    ASSERT_EQ(settings.size(), 48u);
    EXPECT_EQ(static_cast<unsigned char>(settings[12]), 100);

    GameFolder down;
    Script script2;
    script2.click(5, -5, 10.4)
        .tap(120, scan::Up)
        .tap(125, scan::Right)
        .tap(130, scan::Down)
        .tap(132, scan::Down);
    script2.down(140, scan::Left).up(600, scan::Left);
    ASSERT_EQ(down.run(610, script2.str()), 0);
    EXPECT_EQ(dumpInt(down, "EffectsVolume"), 0);
    EXPECT_EQ(dumpInt(down, "MusicVolume"), 50);
}

TEST(MenusFlow, VolumeFollowsADraggedKnob) {
    GameFolder game;
    Script script;
    script.click(5, -5, 10.4).point(120, 0, 1.5).point(125, -0.3, 1.5); // hover tab 2: the sound page
    script.point(130, 0, -1).line(131, "button down left");
    script.point(135, 3, -1).point(140, 7, -1).point(145, 15.9, -1);
    script.line(150, "button up left").point(155, 6, -1);
    ASSERT_EQ(game.run(170, script.str()), 0) << game.read("stderr.txt");
    EXPECT_EQ(dumpInt(game, "MusicVolume"), 100); // dragged past the right end
    EXPECT_EQ(static_cast<unsigned char>(game.read("data/settings.dat")[12]), 100);
}

TEST(MenusFlow, KeyCaptureAcceptsAndRefusesKeys) {
    GameFolder game;
    Script script;
    script.click(5, -5, 10.4).point(120, 3, 1.5);      // tab 3: the controls page
    script.tap(125, scan::Down).tap(130, scan::Enter); // row 1: the move-right key
    script.tap(140, scan::A);                          // accepted
    script.tap(150, scan::Down).tap(155, scan::Enter); // row 2: the move-left key
    script.tap(165, scan::A);                          // refused: move-right already has it
    script.tap(175, scan::Escape);
    script.tap(180, scan::Down)
        .tap(182, scan::Down)
        .tap(184, scan::Down)
        .tap(186, scan::Down)
        .tap(190, scan::Enter);                                            // row 6: hotkey
    script.down(200, scan::LCtrl).tap(202, scan::F5).up(206, scan::LCtrl); // Ctrl+F5
    ASSERT_EQ(game.run(220, script.str()), 0) << game.read("stderr.txt");
    const auto s = states(game);
    EXPECT_EQ(stateAt(s, 131), ssBindRight);
    EXPECT_EQ(stateAt(s, 141), ssOptions);
    EXPECT_EQ(stateAt(s, 166), ssBindLeft) << "a refused key leaves the capture running";
    const auto lines = game.traceLines();
    EXPECT_NE(lines[165].find("\"USED: MOVE RIGHT\""), std::string::npos) << "and says why";
    EXPECT_EQ(lines[176].find("USED:"), std::string::npos) << "the capture's end takes the note away";
    EXPECT_EQ(stateAt(s, 176), ssOptions);
    EXPECT_EQ(stateAt(s, 191), ssBindHotkey);
    EXPECT_EQ(stateAt(s, 203), ssOptions);
    EXPECT_EQ(dumpInt(game, "KeyRight"), scan::A);
    EXPECT_EQ(dumpInt(game, "KeyLeft"), scan::Left);
    EXPECT_EQ(dumpInt(game, "HotkeyCode"), scan::F5);
    EXPECT_EQ(dumpInt(game, "HotkeyCtrl"), 1);
    EXPECT_EQ(dumpInt(game, "HotkeyShift"), 0);
    const std::string settings = game.read("data/settings.dat");
    EXPECT_EQ(static_cast<unsigned char>(settings[36]), scan::A);
    EXPECT_EQ(static_cast<unsigned char>(settings[27]), scan::F5);
}

TEST(MenusFlow, DifficultyByHoverAndGameStartIgnoresInput) {
    GameFolder game;
    Script script;
    script.tap(5, scan::Enter);    // ship selection
    script.tap(110, scan::Right);  // next ship: highlight on "next"
    script.tap(115, scan::Right);  // steps to ship 2
    script.click(120, 0, -5.7);    // go on, to the game start
    script.point(230, 5, 0);       // hover difficulty 2: chosen at once
    script.click(240, 3, -5.5);    // start
    script.tap(250, scan::Escape); // ignored while the start is pending
    ASSERT_EQ(game.run(360, script.str()), 0) << game.read("stderr.txt");
    const auto s = states(game);
    EXPECT_EQ(stateAt(s, 231), ssStartGame);
    const int playing = firstFrameIn(s, ssPlaying);
    EXPECT_GT(playing, 260);
    EXPECT_EQ(stateAt(s, 360), ssPlaying);
    EXPECT_EQ(dumpInt(game, "Difficulty"), 2);
    EXPECT_EQ(dumpInt(game, "SelectedShip"), 2); // the first Right only moves to "next"
}

TEST(MenusFlow, HighScoreTabsAndClearing) {
    GameFolder game;
    Script script;
    script.tap(5, scan::Down).tap(7, scan::Enter);     // item 3: the high scores through the bottom panel
    script.tap(100, scan::Up).tap(105, scan::Right);   // clear button -> tab 1 -> tab 2
    script.tap(110, scan::Down).tap(112, scan::Enter); // clear button: the question
    script.tap(120, scan::Left).tap(125, scan::Enter); // yes
    ASSERT_EQ(game.run(140, script.str()), 0) << game.read("stderr.txt");
    const auto s = states(game);
    EXPECT_EQ(stateAt(s, 90), ssRecords);
    EXPECT_EQ(stateAt(s, 113), ssClearConfirm);
    EXPECT_EQ(stateAt(s, 126), ssRecords);
    const std::string records = game.read("data/records.dat");
    ASSERT_EQ(records.size(), 480u);
    EXPECT_EQ(records.substr(160, 10), std::string("\x09"
                                                   "Anonymous",
                                                   10)); // no digit after clearing
}

// A refused key says why on its row: a key of a kind the row does not take, or one another row has.
TEST(MenusFlow, RefusedKeysSayWhy) {
    GameFolder game;
    Script script;
    script.click(5, -5, 10.4).point(120, 3, 1.5);      // tab 3: the controls page
    script.tap(125, scan::Down).tap(130, scan::Enter); // row 1: the move-right key
    script.tap(140, scan::Tab);                        // not a key for moving
    script.tap(160, scan::Escape);
    for (int i = 0; i < 4; ++i)
        script.tap(170 + 2 * i, scan::Down);
    script.tap(180, scan::Enter); // row 5: fire
    script.tap(190, scan::Up);    // not a fire key
    script.tap(200, scan::Escape);
    script.tap(210, scan::Down).tap(215, scan::Enter); // row 6: the minimise hotkey
    script.tap(225, scan::Left);                       // not a hotkey either
    script.tap(235, scan::Space);                      // not a hotkey
    ASSERT_EQ(game.run(245, script.str()), 0) << game.read("stderr.txt");
    const auto lines = game.traceLines();
    const auto s = states(game);
    EXPECT_EQ(stateAt(s, 141), ssBindRight);
    EXPECT_NE(lines[140].find("\"CAN'T USE TAB\""), std::string::npos) << lines[140];
    EXPECT_EQ(stateAt(s, 191), ssBindFire);
    EXPECT_NE(lines[190].find("\"CAN'T USE UP\""), std::string::npos) << lines[190];
    EXPECT_EQ(stateAt(s, 226), ssBindHotkey);
    EXPECT_NE(lines[225].find("\"CAN'T USE LEFT\""), std::string::npos) << lines[225];
    EXPECT_NE(lines[235].find("\"CAN'T USE SPACE\""), std::string::npos) << lines[235];
    EXPECT_EQ(dumpInt(game, "KeyRight"), scan::Right);
    EXPECT_EQ(dumpInt(game, "HotkeyCode"), scan::F12);
}

// Without the desktop's opener a web link says so, on the screen and on stderr, and the game stays as it
// was; with one, the address goes to the desktop and nothing is said.
TEST(MenusFlow, AMissingOpenerIsReportedAndTheGameStays) {
    auto clickWebsite = [&] { return Script().point(5, -7.6, 8.5).click(40, -7.6, 8.5).str(); };
    GameFolder bare;
    bare.write("bin/.keep", "");
    bare.setEnvironment("PATH='" + (bare / "bin").string() + "'");
    ASSERT_EQ(bare.run(120, clickWebsite()), 0) << bare.read("stderr.txt");
    EXPECT_NE(bare.read("stderr.txt").find("could not open"), std::string::npos) << bare.read("stderr.txt");
    const auto lines = bare.traceLines();
    ASSERT_GE(lines.size(), 120u);
    EXPECT_NE(lines[60].find("Could not open the link"), std::string::npos) << lines[60];
    EXPECT_EQ(stateAt(states(bare), 120), ssMainMenu);

    GameFolder equipped;
    equipped.write("bin/xdg-open", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(equipped / "bin/xdg-open", std::filesystem::perms::owner_all);
    equipped.setEnvironment("PATH='" + (equipped / "bin").string() + "'");
    ASSERT_EQ(equipped.run(120, clickWebsite()), 0) << equipped.read("stderr.txt");
    EXPECT_EQ(equipped.read("stderr.txt").find("could not open"), std::string::npos);
    EXPECT_EQ(equipped.read("trace.jsonl").find("Could not open"), std::string::npos);
    EXPECT_NE(equipped.read("state.json").find("\"Opened\": [\"http"), std::string::npos)
        << equipped.read("state.json");
}
