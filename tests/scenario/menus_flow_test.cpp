// The menus driven through the real program, headless: keys, pointer and clicks in, screen states,
// settings and tables out.
#include <sstream>

#include "scenario_util.h"

using scenario::GameFolder;

namespace {

constexpr int kEscape = 1, kEnter = 28, kLCtrl = 29, kA = 30, kUp = 200, kLeft = 203, kRight = 205, kDown = 208;

// A script built frame by frame.
class Script {
public:
    Script& tap(int frame, int code) {
        out_ << frame << " key down " << code << "\n" << frame + 1 << " key up " << code << "\n";
        return *this;
    }
    Script& down(int frame, int code) { return line(frame, "key down " + std::to_string(code)); }
    Script& up(int frame, int code) { return line(frame, "key up " + std::to_string(code)); }
    Script& point(int frame, double x, double y) {
        std::ostringstream s;
        s << "mouse " << x << " " << y;
        return line(frame, s.str());
    }
    Script& click(int frame, double x, double y) {
        point(frame, x, y);
        line(frame + 1, "button down left");
        return line(frame + 2, "button up left");
    }
    Script& line(int frame, const std::string& text) {
        out_ << frame << " " << text << "\n";
        return *this;
    }
    std::string str() const { return out_.str(); }

private:
    std::ostringstream out_;
};

// ScreenState of each frame, frame 1 first.
std::vector<int> states(const GameFolder& game) {
    std::vector<int> result;
    for (const std::string& line : game.traceLines()) result.push_back(std::stoi(scenario::jsonValue(line, "state")));
    return result;
}

int stateAt(const std::vector<int>& s, int frame) { return frame <= static_cast<int>(s.size()) ? s[frame - 1] : -1; }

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
    const std::string script = Script().tap(5, kEnter).tap(120, kEscape).tap(200, kDown).tap(202, kDown).tap(204, kEnter).str();
    ASSERT_EQ(game.run(330, script), 0) << game.read("stderr.txt");
    const auto s = states(game);
    const int ships = firstFrameIn(s, 36);
    ASSERT_GT(ships, 20) << "the ship selection opens only when the panels arrive";
    EXPECT_LT(ships, 120);
    EXPECT_EQ(stateAt(s, 121), 5);
    const int help = firstFrameIn(s, 8, 205);
    EXPECT_GT(help, 225);
    EXPECT_EQ(stateAt(s, 330), 8);
}

TEST(MenusFlow, PointerChoosesAndClosesTheOptions) {
    GameFolder game;
    // Main-menu item 2 lies between the slanted edges of the top row.
    const std::string script = Script().click(5, -5, 10.4).click(150, -5, 10.45).str();
    ASSERT_EQ(game.run(200, script), 0) << game.read("stderr.txt");
    const auto s = states(game);
    EXPECT_EQ(stateAt(s, 6), 5);
    const int options = firstFrameIn(s, 6);
    EXPECT_GT(options, 20);
    EXPECT_LT(options, 150);
    EXPECT_EQ(stateAt(s, 153), 5) << "a second click on item 2 closes the options screen";
}

TEST(MenusFlow, QuitQuestionStartsOnNoAndYesEndsTheProgram) {
    GameFolder game;
    const std::string script = Script().tap(5, kEscape).tap(10, kEnter).tap(20, kEscape).tap(25, kLeft).tap(30, kEnter).str();
    ASSERT_EQ(game.run(300, script), 0) << game.read("stderr.txt");
    const auto s = states(game);
    EXPECT_EQ(stateAt(s, 6), 11);
    EXPECT_EQ(stateAt(s, 11), 5); // Enter on the preselected "no"
    EXPECT_EQ(stateAt(s, 21), 11);
    EXPECT_LT(s.size(), 300u) << "yes ends the program";
    EXPECT_EQ(firstFrameIn(s, 37), 30);
}

TEST(MenusFlow, VolumeHeldRightAndLeftIsClamped) {
    GameFolder game;
    // Options by the pointer; the tab row (up), tab 2 (right), the music slider (down), then hold.
    Script script;
    script.click(5, -5, 10.4).tap(120, kUp).tap(125, kRight).tap(130, kDown);
    script.down(140, kRight).up(600, kRight);
    ASSERT_EQ(game.run(610, script.str()), 0) << game.read("stderr.txt");
    EXPECT_EQ(dumpInt(game, "MusicVolume"), 100);
    EXPECT_EQ(dumpInt(game, "EffectsVolume"), 50);
    const std::string settings = game.read("data/settings.dat");
    ASSERT_EQ(settings.size(), 48u);
    EXPECT_EQ(static_cast<unsigned char>(settings[12]), 100);

    GameFolder down;
    Script script2;
    script2.click(5, -5, 10.4).tap(120, kUp).tap(125, kRight).tap(130, kDown).tap(132, kDown);
    script2.down(140, kLeft).up(600, kLeft);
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
    script.click(5, -5, 10.4).point(120, 3, 1.5); // tab 3: the controls page
    script.tap(125, kDown).tap(130, kEnter);       // row 1: the move-right key
    script.tap(140, kA);                            // accepted
    script.tap(150, kDown).tap(155, kEnter);       // row 2: the move-left key
    script.tap(165, kA);                            // refused: move-right already has it
    script.tap(175, kEscape);
    script.tap(180, kDown).tap(182, kDown).tap(184, kDown).tap(186, kDown).tap(190, kEnter); // row 6: hotkey
    script.down(200, kLCtrl).tap(202, 63).up(206, kLCtrl);                                    // Ctrl+F5
    ASSERT_EQ(game.run(220, script.str()), 0) << game.read("stderr.txt");
    const auto s = states(game);
    EXPECT_EQ(stateAt(s, 131), 32);
    EXPECT_EQ(stateAt(s, 141), 6);
    EXPECT_EQ(stateAt(s, 166), 33) << "a refused key leaves the capture running";
    EXPECT_EQ(stateAt(s, 176), 6);
    EXPECT_EQ(stateAt(s, 191), 10);
    EXPECT_EQ(stateAt(s, 203), 6);
    EXPECT_EQ(dumpInt(game, "KeyRight"), kA);
    EXPECT_EQ(dumpInt(game, "KeyLeft"), 203);
    EXPECT_EQ(dumpInt(game, "HotkeyCode"), 63);
    EXPECT_EQ(dumpInt(game, "HotkeyCtrl"), 1);
    EXPECT_EQ(dumpInt(game, "HotkeyShift"), 0);
    const std::string settings = game.read("data/settings.dat");
    EXPECT_EQ(static_cast<unsigned char>(settings[36]), kA);
    EXPECT_EQ(static_cast<unsigned char>(settings[27]), 63);
}

TEST(MenusFlow, DifficultyByHoverAndGameStartIgnoresInput) {
    GameFolder game;
    Script script;
    script.tap(5, kEnter);             // ship selection
    script.tap(110, kRight);           // next ship: highlight on "next"
    script.tap(115, kRight);           // steps to ship 2
    script.click(120, 0, -5.7);        // go on, to the game start
    script.point(230, 5, 0);           // hover difficulty 2: chosen at once
    script.click(240, 3, -5.5);        // start
    script.tap(250, kEscape);          // ignored while the start is pending
    ASSERT_EQ(game.run(360, script.str()), 0) << game.read("stderr.txt");
    const auto s = states(game);
    EXPECT_EQ(stateAt(s, 231), 2);
    const int playing = firstFrameIn(s, 4);
    EXPECT_GT(playing, 260);
    EXPECT_EQ(stateAt(s, 360), 4);
    EXPECT_EQ(dumpInt(game, "Difficulty"), 2);
    EXPECT_EQ(dumpInt(game, "SelectedShip"), 2); // the first Right only moves to "next"
}

TEST(MenusFlow, HighScoreTabsAndClearing) {
    GameFolder game;
    Script script;
    script.tap(5, kDown).tap(7, kEnter); // item 3: the high scores through the bottom panel
    script.tap(100, kUp).tap(105, kRight); // clear button -> tab 1 -> tab 2
    script.tap(110, kDown).tap(112, kEnter); // clear button: the question
    script.tap(120, kLeft).tap(125, kEnter); // yes
    ASSERT_EQ(game.run(140, script.str()), 0) << game.read("stderr.txt");
    const auto s = states(game);
    EXPECT_EQ(stateAt(s, 90), 12);
    EXPECT_EQ(stateAt(s, 113), 13);
    EXPECT_EQ(stateAt(s, 126), 12);
    const std::string records = game.read("data/records.dat");
    ASSERT_EQ(records.size(), 480u);
    EXPECT_EQ(records.substr(160, 10), std::string("\x09" "Anonymous", 10)); // no digit after clearing
}
