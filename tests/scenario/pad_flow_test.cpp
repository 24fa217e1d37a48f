// A game controller through the real program, headless: scripted pad events move through the menus and
// fly the ship, by the same rules the keys follow.
#include <string>
#include <vector>

#include "game_folder.h"
#include "names.h"
#include "script.h"

using scenario::GameFolder;

namespace {

using testsupport::Script;

struct Frame {
    int state = 0;
    int heroMissiles = 0;
    double heroY = 0;
};

std::vector<Frame> readFrames(const GameFolder& game) {
    std::vector<Frame> frames;
    for (const scenario::Json& j : game.traceFrames()) {
        Frame f;
        f.state = j.at("state");
        if (const scenario::Json& g = j.at("game"); !g.is_null()) {
            f.heroMissiles = g.at("heroMissiles");
            f.heroY = g.at("heroY");
        }
        frames.push_back(f);
    }
    return frames;
}

// A button pressed on `frame` and let go on the next.
Script& press(Script& s, int frame, const std::string& button) {
    return s.line(frame, "pad down " + button).line(frame + 1, "pad up " + button);
}

int firstFrameIn(const std::vector<Frame>& frames, int state, int from) {
    for (int f = from; f <= int(frames.size()); ++f)
        if (frames[f - 1].state == state) return f;
    return -1;
}

} // namespace

TEST(PadFlow, DpadAndStickMoveTheHighlightSouthConfirmsEastGoesBack) {
    GameFolder game;
    Script s;
    s.line(200, "pad axis lefty 0.3").line(202, "pad axis lefty 0.45"); // inside the dead zone: nothing
    s.line(204, "pad axis lefty 1").line(206, "pad axis lefty 0.4");    // one step down, held near the edge
    s.line(207, "pad axis lefty 0.1");
    press(s, 208, "dpdown"); // the second step: on to help
    press(s, 212, "south");
    press(s, 330, "east");
    ASSERT_EQ(game.run(420, s.str()), 0) << game.read("stderr.txt");
    const auto frames = readFrames(game);
    const int help = firstFrameIn(frames, ssHelp, 213);
    EXPECT_GT(help, 225) << "two steps down and confirm open the help through the panels";
    EXPECT_LT(help, 330);
    EXPECT_EQ(firstFrameIn(frames, ssMainMenu, 331), 331) << "east goes back as Escape does";
}

// South starts the game as Enter, fires in play as the fire key, and a press that confirmed in the menu
// does not fire when held into the game. The stick steers; Start pauses and resumes.
TEST(PadFlow, SouthFiresInPlayStickSteersStartPauses) {
    GameFolder game;
    Script s;
    press(s, 5, "south"); // the ship selection
    s.line(120, "mouse 0 -5.7").line(121, "button down left").line(122, "button up left");
    press(s, 250, "dpup");
    press(s, 253, "dpright");
    press(s, 256, "dpdown");
    s.line(259, "pad down south"); // start, and keep holding into the game
    const int play = 259 + 300;
    s.line(play, "pad up south");
    s.line(play + 20, "pad down south").line(play + 80, "pad up south");
    s.line(play + 100, "pad axis lefty -1").line(play + 160, "pad axis lefty 0");
    press(s, play + 200, "start");
    press(s, play + 260, "start");
    ASSERT_EQ(game.run(play + 300, s.str()), 0) << game.read("stderr.txt");
    const auto frames = readFrames(game);
    auto at = [&](int frame) { return frames[frame - 1]; };
    ASSERT_EQ(at(play).state, ssPlaying);
    for (int f = 260; f <= play; ++f)
        ASSERT_EQ(frames[f - 1].heroMissiles, 0) << "frame " << f << ": the confirming press must not fire";
    EXPECT_GT(at(play + 40).heroMissiles, 0) << "a new press fires";
    EXPECT_NE(at(play + 160).heroY, at(play + 100).heroY) << "the stick steers";
    EXPECT_EQ(at(play + 170).heroY, at(play + 165).heroY) << "a centred stick lets the ship be";
    EXPECT_EQ(at(play + 230).state, ssPaused);
    EXPECT_EQ(at(play + 290).state, ssPlaying);
}
