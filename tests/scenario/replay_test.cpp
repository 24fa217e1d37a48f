// Replays through the real program, headless: a scripted game is recorded (--record), then played back
// (--replay) with nothing but the file, and the game goes exactly as it went, frame by frame.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game_folder.h"
#include "game_scripts.h"
#include "names.h"
#include "script.h"

using scenario::GameFolder;
using testsupport::Script;

namespace {

using scenario::gameFrames;

// The final score the replay file's header holds (after the game version, seed, ship and difficulty).
int32_t recordedScore(const std::string& file) {
    if (file.size() < 11) return -1;
    const size_t at = 11 + static_cast<uint8_t>(file[10]) + 4 + 2;
    if (file.size() < at + 4) return -1;
    int32_t score = 0;
    std::memcpy(&score, file.data() + at, 4);
    return score;
}

// The first game frame in which two runs differ (their lengths when one ends sooner), or none.
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return "game frame " + std::to_string(i) + ":\n" + a[i] + "\n" + b[i];
    return a.size() == b.size()
               ? ""
               : std::to_string(a.size()) + " game frames against " + std::to_string(b.size());
}

int32_t scoreOf(const std::string& gameJson) {
    return std::stoi(scenario::jsonValue(gameJson, "score"));
}

// The frame after which a game at `difficulty` started from the main menu is under way.
int startGame(Script& s, int from, int difficulty) {
    return scenario::startGame(s, from, difficulty) + 50;
}

// A game flown with fire held, sweeps, a pause and uneven frame lengths (a long one too), then left
// through the leave question.
std::string playedGame(int difficulty, int* lastFrame) {
    Script s;
    const int play = startGame(s, 5, difficulty) + 180;
    s.down(play, scan::Space);
    for (int f = play + 60; f < play + 1400; f += 350)
        s.down(f, scan::Up).up(f + 120, scan::Up).down(f + 170, scan::Down).up(f + 300, scan::Down);
    s.line(play + 200, "frametime 21").line(play + 500, "frametime 8").line(play + 700, "frametime 1500");
    s.line(play + 701, "frametime 13");
    s.line(play + 800, "motion -30 12").line(play + 801, "motion 0 0");
    s.tap(play + 900, scan::P).tap(play + 960, scan::P); // paused for a while
    const int leave = play + 1450;
    s.tap(leave, scan::Escape).tap(leave + 20, scan::Enter);
    *lastFrame = leave + 200;
    return s;
}

} // namespace

TEST(Replay, RecordedGameAtEachDifficultyPlaysBackFrameByFrame) {
    for (int difficulty = 0; difficulty <= 2; ++difficulty) {
        GameFolder game;
        int frames = 0;
        const std::string script = playedGame(difficulty, &frames);
        ASSERT_EQ(game.run(frames, script, {"--record rec.nvr"}), 0) << game.read("stderr.txt");
        const std::vector<std::string> played = gameFrames(game);
        ASSERT_GT(played.size(), 1400u) << difficulty;
        const std::string file = game.read("rec.nvr");
        ASSERT_FALSE(file.empty()) << difficulty;
        EXPECT_EQ(recordedScore(file), scoreOf(played.back())) << difficulty;
        EXPECT_GT(scoreOf(played.back()), 0) << "the game shot something down " << difficulty;

        // Played back with no script: the program ends by itself when the game does.
        ASSERT_EQ(game.run(100000, "", {"--replay rec.nvr"}), 0) << game.read("stderr.txt");
        const std::vector<std::string> replayed = gameFrames(game);
        EXPECT_EQ(firstDifference(played, replayed), "") << "difficulty " << difficulty;
        EXPECT_LT(game.traceLines().size(), 2000u) << "the program ended with the replay";
    }
}

// The pointer steers the ship in a window (by where it stands against the desktop's centre, where it is put
// back each frame): a game steered by the pointer alone plays back the same, frame by frame.
TEST(Replay, PointerSteeringInAWindowPlaysBackTheSame) {
    GameFolder game; // the default settings: a window
    Script s;
    const int play = startGame(s, 5, 0) + 180;
    s.down(play, scan::Space);
    for (int f = play; f < play + 600; ++f) // each frame, as a hand on the mouse does: up a while, then down
        s.point(f, ((f - play) / 150) % 2 == 0 ? -6 : 6, ((f - play) / 100) % 2 == 0 ? 8 : -8);
    const int leave = play + 640;
    s.tap(leave, scan::Escape).tap(leave + 20, scan::Enter);
    ASSERT_EQ(game.run(leave + 200, s.str(), {"--record rec.nvr"}), 0) << game.read("stderr.txt");
    const std::vector<std::string> played = gameFrames(game);
    std::vector<double> heights;
    for (const std::string& frame : played)
        heights.push_back(std::stod(scenario::jsonValue(frame, "heroY")));
    ASSERT_FALSE(heights.empty());
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_GT(*high - *low, 20) << "the pointer moved the ship up and down";

    ASSERT_EQ(game.run(100000, "", {"--replay rec.nvr"}), 0) << game.read("stderr.txt");
    EXPECT_EQ(firstDifference(played, gameFrames(game)), "");
}

using scenario::beatableRecords;

// The new first place keeps its game's replay; the replays of the places below move down with their
// entries, the tenth's goes, and nothing else stays in the folder.
TEST(Replay, NewEntryKeepsItsReplayAndTheOthersMoveDown) {
    GameFolder game;
    game.write("data/records.dat", beatableRecords());
    game.write("data/replays/table1-place01.nvr", "first");
    game.write("data/replays/table1-place02.nvr", "second");
    game.write("data/replays/table1-place10.nvr", "tenth");
    game.write("data/replays/table2-place01.nvr", "other table");
    game.write("data/replays/stray.nvr.tmp", "left by a crash");
    Script s;
    const int leave = startGame(s, 5, 0) + 300;
    s.down(leave - 250, scan::Space);
    s.tap(leave, scan::Escape).tap(leave + 20, scan::Enter);   // left: the name entry
    s.tap(leave + 40, scan::Down).tap(leave + 45, scan::Down); // to OK
    s.tap(leave + 50, scan::Enter);                            // entered: the send question
    s.tap(leave + 70, scan::Escape);                           // declined
    ASSERT_EQ(game.run(leave + 100, s), 0) << game.read("stderr.txt");

    EXPECT_EQ(game.read("data/replays/table1-place02.nvr"), "first");
    EXPECT_EQ(game.read("data/replays/table1-place03.nvr"), "second");
    EXPECT_FALSE(scenario::fs::exists(game / "data/replays/table1-place11.nvr"));
    EXPECT_FALSE(scenario::fs::exists(game / "data/replays/table1-place10.nvr")) << "the ninth had none";
    EXPECT_EQ(game.read("data/replays/table2-place01.nvr"), "other table");
    EXPECT_FALSE(scenario::fs::exists(game / "data/replays/stray.nvr.tmp"));
    const std::string kept = game.read("data/replays/table1-place01.nvr");
    ASSERT_GT(kept.size(), 40u);
    EXPECT_EQ(kept.substr(0, 8), "NVREPLAY");
    EXPECT_EQ(kept, game.read("data/replays/last.nvr"));

    // Watched from the table (R on the marked first place): the game plays under the "REPLAY" mark to
    // the score the table holds, then the table is back; watched again, Escape ends it at once.
    Script watch;
    watch.tap(5, scan::Down).tap(7, scan::Enter); // the high scores
    watch.tap(100, scan::R);
    const int again = 1200;
    watch.tap(again, scan::R).tap(again + 200, scan::Escape);
    ASSERT_EQ(game.run(again + 300, watch), 0) << game.read("stderr.txt");
    const std::vector<std::string> lines = game.traceLines();
    auto stateAt = [&](int frame) { return std::stoi(scenario::jsonValue(lines[frame - 1], "state")); };
    int lastPlayed = 0, marked = 0;
    for (int f = 1; f < again; ++f) {
        if (stateAt(f) != ssPlaying) continue;
        lastPlayed = f;
        marked += lines[f - 1].find("\"REPLAY") != std::string::npos;
    }
    ASSERT_GT(lastPlayed, 0);
    EXPECT_EQ(marked, std::count_if(lines.begin(), lines.begin() + again, [](const std::string& l) {
                  return std::stoi(scenario::jsonValue(l, "state")) == ssPlaying;
              }));
    EXPECT_GT(marked, 200);
    EXPECT_EQ(std::stoi(scenario::jsonValue(lines[lastPlayed - 1], "score")), recordedScore(kept));
    EXPECT_EQ(stateAt(again - 1), ssRecords) << "back at the table after the replay";
    EXPECT_EQ(stateAt(again + 150), ssPlaying);
    EXPECT_NE(stateAt(again + 202), ssPlaying) << "Escape ends it";
    EXPECT_NE(stateAt(again + 202), ssLeaveGameConfirm) << "and does nothing more";
    EXPECT_EQ(stateAt(again + 290), ssRecords);
}

TEST(Replay, DemoStartsOnTheIdleMainMenuAndAKeyEndsItWithTheMenuAsItWas) {
    GameFolder game;
    int frames = 0;
    const std::string script = playedGame(0, &frames);
    ASSERT_EQ(game.run(frames, script, {"--record rec.nvr"}), 0) << game.read("stderr.txt");
    std::error_code ec;
    scenario::fs::remove(game / "data/demo.nvr", ec); // a link into the build's game folder
    game.write("data/demo.nvr", game.read("rec.nvr"));

    Script s;
    s.tap(5, scan::Down);        // the highlight on the high scores
    s.line(10, "frametime 100"); // half a minute of menu in 300 frames
    s.line(380, "frametime 13"); // the demonstration under way by now
    s.tap(600, scan::Enter);     // any key ends it, and does nothing more
    s.tap(700, scan::Enter);     // the menu as it was: its highlight opens the high scores
    ASSERT_EQ(game.run(800, s), 0) << game.read("stderr.txt");
    const std::vector<std::string> lines = game.traceLines();
    auto stateAt = [&](int frame) { return std::stoi(scenario::jsonValue(lines[frame - 1], "state")); };
    EXPECT_EQ(stateAt(250), ssMainMenu) << "not before the half minute";
    EXPECT_EQ(stateAt(590), ssPlaying);
    EXPECT_NE(lines[589].find("\"DEMO\""), std::string::npos);
    EXPECT_EQ(stateAt(602), ssMainMenu);
    EXPECT_EQ(stateAt(690), ssMainMenu) << "the Enter that ended it chose nothing";
    EXPECT_EQ(stateAt(800), ssRecords);
}

TEST(Replay, RefusedFileIsOneLineOnStderr) {
    GameFolder game;
    game.write("bad.nvr", std::string("NVREPLAY\x02\x00", 10));
    EXPECT_EQ(game.run(10, "", {"--replay bad.nvr"}), 1);
    EXPECT_EQ(game.read("stderr.txt"), "novavanguard: replays: error: " + (game / "bad.nvr").string() +
                                           ": This replay was made by a newer version of the game.\n");
}

// The minimise hotkey in full screen closes and reopens the engine: in a recorded game it pauses the game
// (P resumes it), and the replay pauses and resumes there too, without minimising the viewer's window;
// pressed by the viewer during the playback, it reopens the engine under a replay that goes on as before.
TEST(Replay, EngineRestartWhileRecordingOrPlayingLeavesTheGameAsItWent) {
    GameFolder game;
    const unsigned char fullScreen[48] = {0,   1, 0,   1, 0,   0, 0,   0, 50,  0, 0,   0,  50, 0, 0, 0,
                                          0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   88, 0,  0, 0, 0,
                                          203, 0, 205, 0, 205, 0, 203, 0, 200, 0, 208, 0,  57, 0, 0, 0};
    game.write("data/settings.dat", std::string(reinterpret_cast<const char*>(fullScreen), 48));
    int frames = 0;
    const std::string played = playedGame(1, &frames);
    Script unused;
    const int hotkey = startGame(unused, 5, 1) + 400; // in play, before the scripted pause
    const std::string script = played + Script().tap(hotkey, scan::F12).tap(hotkey + 40, scan::P).str();
    ASSERT_EQ(game.run(frames, script, {"--record rec.nvr"}), 0) << game.read("stderr.txt");
    EXPECT_EQ(scenario::jsonValue(game.read("state.json"), "EngineOpens"), "2");
    const std::vector<std::string> recorded = gameFrames(game);

    ASSERT_EQ(game.run(100000, "", {"--replay rec.nvr"}), 0) << game.read("stderr.txt");
    EXPECT_EQ(scenario::jsonValue(game.read("state.json"), "EngineOpens"), "1")
        << "the viewer's window stays";
    EXPECT_EQ(firstDifference(recorded, gameFrames(game)), "");

    ASSERT_EQ(game.run(100000, Script().tap(900, scan::F12), {"--replay rec.nvr"}), 0)
        << game.read("stderr.txt");
    EXPECT_EQ(scenario::jsonValue(game.read("state.json"), "EngineOpens"), "2");
    EXPECT_EQ(firstDifference(recorded, gameFrames(game)), "");
}

// Alt+Enter in the recorded game took its player to full screen; the replay plays the game as it went
// (the steering follows the recorded window mode) and leaves the viewer's window and settings alone.
TEST(Replay, AltEnterInTheRecordedGameLeavesTheViewersWindowAndSettings) {
    GameFolder game;
    int frames = 0;
    const std::string played = playedGame(0, &frames);
    Script unused;
    const int toggle = startGame(unused, 5, 0) + 400;
    const std::string script =
        played +
        Script().down(toggle, scan::LAlt).tap(toggle + 1, scan::Enter).up(toggle + 3, scan::LAlt).str();
    ASSERT_EQ(game.run(frames, script, {"--record rec.nvr"}), 0) << game.read("stderr.txt");
    ASSERT_EQ(game.read("data/settings.dat")[0], 0) << "the player went to full screen";
    const std::vector<std::string> recorded = gameFrames(game);

    scenario::fs::remove(game / "data/settings.dat"); // the viewer's: the defaults, in a window
    ASSERT_EQ(game.run(100000, "", {"--replay rec.nvr"}), 0) << game.read("stderr.txt");
    EXPECT_EQ(scenario::jsonValue(game.read("state.json"), "EngineOpens"), "1");
    EXPECT_EQ(game.read("data/settings.dat")[0], 1) << "still in a window";
    EXPECT_EQ(firstDifference(recorded, gameFrames(game)), "");
}
