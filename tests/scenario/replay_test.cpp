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

// The sounds started in each frame of a game in play.
std::vector<std::string> gameSounds(const GameFolder& game) {
    std::vector<std::string> out;
    for (const scenario::Json& frame : game.traceFrames()) {
        const int state = frame.at("state");
        if (state != ssPlaying && state != ssPaused && state != ssLeaveGameConfirm) continue;
        out.push_back(frame.at("sounds").dump());
    }
    return out;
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
        const std::vector<std::string> sounds = gameSounds(game);
        ASSERT_GT(played.size(), 1400u) << difficulty;
        const std::string file = game.read("rec.nvr");
        ASSERT_FALSE(file.empty()) << difficulty;
        EXPECT_EQ(recordedScore(file), scoreOf(played.back())) << difficulty;
        EXPECT_GT(scoreOf(played.back()), 0) << "the game shot something down " << difficulty;

        // Played back with no script: the program ends by itself when the game does.
        ASSERT_EQ(game.run(100000, "", {"--replay rec.nvr"}), 0) << game.read("stderr.txt");
        const std::vector<std::string> replayed = gameFrames(game);
        EXPECT_EQ(firstDifference(played, replayed), "") << "difficulty " << difficulty;
        EXPECT_EQ(firstDifference(sounds, gameSounds(game)), "") << "the sounds on the same frames";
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

// The in-play stretches of a run, each as its frames' game objects (a stretch ends when the program
// leaves the game's states).
std::vector<std::vector<std::string>> gameStretches(const GameFolder& game) {
    std::vector<std::vector<std::string>> out;
    bool inGame = false;
    for (const scenario::Json& frame : game.traceFrames()) {
        const int state = frame.at("state");
        const bool now = state == ssPlaying || state == ssPaused || state == ssLeaveGameConfirm;
        if (now && !inGame) out.emplace_back();
        inGame = now;
        if (!now) continue;
        out.back().push_back(frame.at("game").dump());
    }
    return out;
}

// A game that beats the table and is kept with its entry: played, named, the send declined.
std::string playedAndEntered(int difficulty, int* lastFrame) {
    int leave = 0;
    std::string s = playedGame(difficulty, &leave);
    leave -= 200;
    Script after;
    after.tap(leave + 40, scan::Down).tap(leave + 45, scan::Down);    // to OK
    after.tap(leave + 50, scan::Enter);                               // entered: the send question
    after.tap(leave + 70, scan::Escape);                              // declined: the main menu
    after.tap(leave + 120, scan::Down).tap(leave + 122, scan::Enter); // the high scores
    *lastFrame = leave + 122;
    return s + after.str();
}

// The most common way to use a replay: play, enter the name, press R on the entry. The game watched in
// the same run of the program, and in another run after the demonstration has played it, is the game
// played, frame by frame and hash by hash: nothing of an earlier game reaches the next one.
TEST(Replay, GameWatchedAfterPlayOrAfterTheDemoIsTheGamePlayed) {
    GameFolder game;
    game.write("data/records.dat", beatableRecords());
    int entered = 0;
    std::string script = playedAndEntered(0, &entered);
    script += Script().tap(entered + 100, scan::R).str();
    ASSERT_EQ(game.run(entered + 2000, script), 0) << game.read("stderr.txt");
    auto stretches = gameStretches(game);
    ASSERT_GE(stretches.size(), 2u);
    const std::vector<std::string> played = stretches[0];
    ASSERT_GT(played.size(), 1400u);
    EXPECT_GT(scoreOf(played.back()), 0) << "the game shot something down";
    EXPECT_EQ(firstDifference(played, stretches[1]), "") << "watched right after the game";

    // Another run: the idle main menu shows the kept game as the demonstration, then the table's R.
    std::error_code ec;
    scenario::fs::remove(game / "data/demo.nvr", ec);
    Script s;
    s.line(10, "frametime 100").line(330, "frametime 13"); // half a minute of menu in 300 frames
    const int table = 2400;
    s.tap(table + 60, scan::Down).tap(table + 62, scan::Enter);
    s.tap(table + 150, scan::R);
    ASSERT_EQ(game.run(table + 2000, s), 0) << game.read("stderr.txt");
    stretches = gameStretches(game);
    ASSERT_GE(stretches.size(), 2u);
    EXPECT_EQ(firstDifference(played, stretches[0]), "") << "the demonstration";
    EXPECT_EQ(firstDifference(played, stretches[1]), "") << "watched after the demonstration";
}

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
    game.write("bad.nvr", std::string("NVREPLAY\x03\x00", 10));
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

namespace {

// The settings file of a player in full screen (the defaults otherwise).
std::string fullScreenSettings() {
    const unsigned char bytes[48] = {0,   1, 0,   1, 0,   0, 0,   0, 50,  0, 0,   0,  50, 0, 0, 0,
                                     0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   88, 0,  0, 0, 0,
                                     203, 0, 205, 0, 205, 0, 203, 0, 200, 0, 208, 0,  57, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(bytes), 48);
}

// A game of its own for each variant: fire held throughout, sweeps up and down whose rhythm the variant
// sets, then left through the leave question.
std::string variedGame(int variant, int* lastFrame) {
    Script s;
    const int play = startGame(s, 5, 1) + 180;
    s.down(play, scan::Space);
    const int period = 230 + 37 * variant;
    for (int f = play + 40 + 11 * variant; f < play + 1400; f += period)
        s.down(f, scan::Up)
            .up(f + 70 + 9 * variant, scan::Up)
            .down(f + 110, scan::Down)
            .up(f + 190, scan::Down);
    const int leave = play + 1450;
    s.tap(leave, scan::Escape).tap(leave + 20, scan::Enter);
    *lastFrame = leave + 200;
    return s;
}

// What restarts the engine in the recorded game, at a frame in play (the game pauses for some: P resumes;
// the fire key is pressed again, as the reopened engine holds none).
enum class Restart { F12FullScreen, FocusLossFullScreen, AltEnter, None };

std::string restartAt(Restart how, int frame) {
    Script s;
    switch (how) {
    case Restart::F12FullScreen:
        s.tap(frame, scan::F12).tap(frame + 30, scan::P);
        break;
    case Restart::FocusLossFullScreen:
        s.line(frame, "focus lost").line(frame + 10, "focus gained").tap(frame + 30, scan::P);
        break;
    case Restart::AltEnter:
        s.down(frame, scan::LAlt).tap(frame + 1, scan::Enter).up(frame + 3, scan::LAlt);
        break;
    case Restart::None:
        return "";
    }
    // The reopened engine holds no key: fire is held again.
    s.up(frame + 34, scan::Space).down(frame + 36, scan::Space);
    return s.str();
}

} // namespace

// However the engine restarts while a game is recorded (the player's F12 or focus loss in full screen,
// Alt+Enter) or while it plays back (the viewer's F12 or focus loss in full screen), the replay is the game
// played, state hash by state hash, to the score the file holds, and --verify calls it consistent; the
// restarts fall where shots fly and hit.
TEST(Replay, GamesWithEngineRestartsReplayAsPlayed) {
    struct Case {
        Restart player;
        bool viewerRestarts;
    };
    const Case cases[] = {{Restart::F12FullScreen, false},
                          {Restart::FocusLossFullScreen, false},
                          {Restart::AltEnter, false},
                          {Restart::None, true}};
    int n = 0;
    for (const Case& c : cases) {
        for (int variant = 0; variant < 2; ++variant, ++n) {
            GameFolder game;
            const bool fullScreen =
                c.player == Restart::F12FullScreen || c.player == Restart::FocusLossFullScreen;
            if (fullScreen) game.write("data/settings.dat", fullScreenSettings());
            int frames = 0;
            std::string script = variedGame(n, &frames);
            const int play = frames - 1650;
            for (int at : {play + 260 + 20 * variant, play + 700, play + 1150 - 30 * variant})
                script += restartAt(c.player, at);
            ASSERT_EQ(game.run(frames, script, {"--record rec.nvr"}), 0) << game.read("stderr.txt");
            const std::vector<std::string> recorded = gameFrames(game);
            const std::string opens = c.player == Restart::None ? "1" : "4";
            EXPECT_EQ(scenario::jsonValue(game.read("state.json"), "EngineOpens"), opens) << n;
            ASSERT_GT(scoreOf(recorded.back()), 0) << "shots hit " << n;
            EXPECT_EQ(recordedScore(game.read("rec.nvr")), scoreOf(recorded.back())) << n;

            std::string viewer;
            if (c.viewerRestarts) {
                game.write("data/settings.dat", fullScreenSettings());
                viewer = Script().tap(500, scan::F12).line(900, "focus lost").line(910, "focus gained").str();
            }
            ASSERT_EQ(game.run(100000, viewer, {"--replay rec.nvr"}), 0) << game.read("stderr.txt");
            EXPECT_EQ(scenario::jsonValue(game.read("state.json"), "EngineOpens"),
                      c.viewerRestarts ? "3" : "1");
            EXPECT_EQ(firstDifference(recorded, gameFrames(game)), "") << "case " << n;
            EXPECT_EQ(game.run(100000, "", {"--verify rec.nvr > verdict.txt"}), 0)
                << game.read("verdict.txt");
        }
    }
}

namespace {

uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The file with another value at an offset from the end of the game version (0 the seed, 6 the final
// score) and its whole-file CRC made right again, as an edit by someone who knows the format would be.
std::string withValue(std::string file, size_t afterVersion, int32_t value) {
    std::memcpy(file.data() + 11 + static_cast<uint8_t>(file[10]) + afterVersion, &value, 4);
    const uint32_t crc = crc32Of(file.substr(0, file.size() - 4));
    std::memcpy(file.data() + file.size() - 4, &crc, 4);
    return file;
}

// The same game as a format-1 file, as earlier versions wrote it: no ticket, no checkpoints, the CRC of
// the packed frames only.
std::string asFormatOne(const std::string& two) {
    size_t at = 11 + static_cast<uint8_t>(two[10]) + 22;
    at += 1 + static_cast<uint8_t>(two[at]) + 13; // the name, then the window mode and the keys
    const size_t counts = at + 16;
    uint32_t packedSize = 0;
    std::memcpy(&packedSize, two.data() + counts + 8, 4);
    const std::string packed = two.substr(counts + 12, packedSize);
    const uint32_t crc = crc32Of(packed);
    std::string one = two.substr(0, at) + two.substr(counts, 12) +
                      std::string(reinterpret_cast<const char*>(&crc), 4) + packed;
    one[8] = 1;
    return one;
}

} // namespace

// --verify plays the replay headless and says in one JSON line whether it reaches its claimed score.
TEST(Replay, VerifyTellsConsistentMismatchedAndUnreadableFiles) {
    GameFolder game;
    int frames = 0;
    const std::string script = playedGame(1, &frames);
    ASSERT_EQ(game.run(frames, script, {"--record rec.nvr"}), 0) << game.read("stderr.txt");
    const std::vector<std::string> played = gameFrames(game);
    const std::string file = game.read("rec.nvr");
    const int score = scoreOf(played.back());
    ASSERT_GT(score, 0);
    game.write("edited.nvr", withValue(file, 6, score + 10));
    game.write("bad.nvr", "NVREPLAY\x02\x00garbage");
    struct Case {
        const char* file;
        int exit;
        const char* verdict;
    };
    for (const Case& c : {Case{"rec.nvr", 0, "consistent"}, Case{"edited.nvr", 1, "mismatch"},
                          Case{"bad.nvr", 2, "unreadable"}}) {
        EXPECT_EQ(game.run(100000, "", {std::string("--verify ") + c.file + " > out.txt"}), c.exit) << c.file;
        const std::string out = game.read("out.txt");
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(scenario::jsonValue(out, "verdict"), std::string("\"") + c.verdict + "\"") << out;
        if (c.exit == 2) {
            EXPECT_EQ(scenario::jsonValue(out, "score"), "null") << out;
            continue;
        }
        EXPECT_EQ(scenario::jsonValue(out, "score"), std::to_string(score)) << out;
        EXPECT_EQ(scenario::jsonValue(out, "claimed_score"), std::to_string(c.exit ? score + 10 : score));
        EXPECT_EQ(scenario::jsonValue(out, "ticket"), "\"\"");
        EXPECT_EQ(scenario::jsonValue(out, "hash").size(), 18u) << out;
        EXPECT_EQ(scenario::jsonValue(out, "first_mismatch_second"), "null") << out;
    }

    // A game the program's end cut short (its window closed in play) is the game it was, as far as it went.
    GameFolder cut;
    ASSERT_EQ(cut.run(frames - 400, script, {"--record cut.nvr"}), 0) << cut.read("stderr.txt");
    EXPECT_EQ(cut.run(100000, "", {"--verify cut.nvr > out.txt"}), 0) << cut.read("out.txt");

    // Another seed under the same header plays another game: the first differing second is named.
    int32_t seed = 0;
    std::memcpy(&seed, file.data() + 11 + static_cast<uint8_t>(file[10]), 4);
    game.write("reseeded.nvr", withValue(file, 0, seed ^ 0x55));
    EXPECT_EQ(game.run(100000, "", {"--verify reseeded.nvr > out.txt"}), 1);
    std::string out = game.read("out.txt");
    EXPECT_EQ(scenario::jsonValue(out, "verdict"), "\"mismatch\"") << out;
    const std::string second = scenario::jsonValue(out, "first_mismatch_second");
    ASSERT_NE(second, "null") << out;
    EXPECT_LE(std::stod(second), std::stod(scenario::jsonValue(out, "game_seconds"))) << out;

    // A kept replay of format 1 still plays, but nothing vouches for its header: never called verified.
    game.write("old.nvr", asFormatOne(file));
    EXPECT_EQ(game.run(100000, "", {"--replay old.nvr"}), 0) << game.read("stderr.txt");
    EXPECT_EQ(firstDifference(played, gameFrames(game)), "");
    EXPECT_EQ(game.run(100000, "", {"--verify old.nvr > out.txt"}), 2);
    out = game.read("out.txt");
    EXPECT_EQ(scenario::jsonValue(out, "format"), "1") << out;
    EXPECT_EQ(scenario::jsonValue(out, "claimed_score"), std::to_string(score)) << out;
    EXPECT_EQ(scenario::jsonValue(out, "verdict"), "\"unreadable\"") << out;

    // Without the collision models the game is another: one line, in --verify and in play (the menus
    // still run in such a folder; no game starts).
    for (const char* model : {"data/Ship#1_.spg", "data/Wall3_.spg"}) {
        std::error_code ec;
        scenario::fs::rename(game / model, game / "aside.spg", ec);
        EXPECT_EQ(game.run(100000, "", {"--verify rec.nvr > out.txt"}), 2);
        EXPECT_NE(game.read("out.txt").find(std::string("no ") + model), std::string::npos)
            << game.read("out.txt");
        Script start;
        const int started = startGame(start, 5, 0);
        EXPECT_EQ(game.run(started + 100, start), 1) << "a game asked to start ends the program";
        const std::string error = game.read("stderr.txt");
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_NE(error.find(model), std::string::npos) << error;
        EXPECT_NE(std::stoi(scenario::jsonValue(game.traceLines().back(), "frame")), started + 100);
        scenario::fs::rename(game / "aside.spg", game / model, ec);
    }
}

// A watched replay whose game beats the table as it stands ends where its game reaches the name entry:
// the table comes back, and the name entry's texts never show over it, not even for a frame.
TEST(Replay, WatchedReplayThatBeatsTheTableEndsWithoutTheNameEntrysTexts) {
    GameFolder game;
    game.write("data/records.dat", beatableRecords());
    int entered = 0;
    ASSERT_EQ(game.run(entered + 1, playedAndEntered(0, &entered)), 0) << game.read("stderr.txt");
    ASSERT_FALSE(game.read("data/replays/table1-place01.nvr").empty()); // its score beats the second place

    Script watch;
    watch.tap(5, scan::Down).tap(7, scan::Enter); // the high scores
    watch.tap(100, scan::R);
    ASSERT_EQ(game.run(2400, watch), 0) << game.read("stderr.txt");
    int played = 0, flashes = 0;
    for (const std::string& line : game.traceLines()) {
        const int state = std::stoi(scenario::jsonValue(line, "state"));
        played += state == ssPlaying;
        const bool entryText = line.find("Please enter your name") != std::string::npos;
        flashes += entryText && state != ssNameEntry && state != ssNameTyping && state != ssCountryTyping;
    }
    EXPECT_GT(played, 1000);
    EXPECT_EQ(flashes, 0);
    EXPECT_EQ(std::stoi(scenario::jsonValue(game.traceLines().back(), "state")), ssRecords);
}

namespace {

// A table no score reaches: every entry at the highest score there is.
std::string unbeatableRecords() {
    std::string bytes = beatableRecords();
    for (int e = 0; e < 30; ++e)
        for (int b = 12; b < 16; ++b)
            bytes[16 * e + b] = b == 15 ? '\x7f' : '\xff';
    return bytes;
}

// What a game folder holds besides the game: its tables, its settings, its start-up record.
struct FolderRecords {
    const char* name;
    std::string records;  // "" for none
    std::string settings; // "" for none
    std::string resume;   // "" for none
};

std::vector<FolderRecords> folderVariations() {
    const std::string resumeInOptions("\0\x06\0\0\0\0\0\0", 8);
    return {
        {"no record files", "", "", ""},
        {"a table the score enters", beatableRecords(), "", ""},
        {"a table the score does not enter", unbeatableRecords(), "", ""},
        {"other settings and a start-up record", unbeatableRecords(), fullScreenSettings(), resumeInOptions}};
}

void furnish(const GameFolder& game, const FolderRecords& f) {
    if (!f.records.empty()) game.write("data/records.dat", f.records);
    if (!f.settings.empty()) game.write("data/settings.dat", f.settings);
    if (!f.resume.empty()) game.write("data/boss.dat", f.resume);
}

// Whether the folder's record files are as they were furnished (none written, none changed or removed).
bool untouched(const GameFolder& game, const FolderRecords& f) {
    return game.read("data/records.dat") == f.records && game.read("data/settings.dat") == f.settings &&
           game.read("data/boss.dat") == f.resume;
}

} // namespace

// A replay's verdict and final hash depend on the file and the game's rules only: the same game recorded
// in folders whose tables it enters or not verifies as consistent with one hash in each of those folders
// and in one with other settings and a start-up record (whose keys make another game of the same script
// when recorded there), and the verifier reads and writes none of the folder's record files; both
// where the game is left through the leave question and where it ends with the game over.
TEST(Replay, VerdictAndHashAreTheSameInEveryGameFolder) {
    struct Game {
        const char* name;
        std::string script;
        int frames;
    };
    std::vector<Game> games;
    {
        int frames = 0;
        std::string script = playedGame(1, &frames);
        games.push_back({"left through the question", script, frames});
        Script idle;
        const int started = startGame(idle, 5, 2); // two ships, flown nowhere: shot down
        games.push_back({"ended by the game over", idle.str(), started + 2400});
    }
    const std::vector<FolderRecords> folders = folderVariations();
    for (const Game& g : games) {
        std::string gameHash; // the players with the default settings play the same game
        for (const FolderRecords& recordedIn : folders) {
            std::string hash = recordedIn.settings.empty() ? gameHash : "";
            GameFolder player;
            furnish(player, recordedIn);
            ASSERT_EQ(player.run(g.frames, g.script, {"--record rec.nvr"}), 0) << player.read("stderr.txt");
            const std::string file = player.read("rec.nvr");
            ASSERT_FALSE(file.empty()) << g.name << ", " << recordedIn.name;
            for (const FolderRecords& verifiedIn : folders) {
                GameFolder verifier;
                furnish(verifier, verifiedIn);
                verifier.write("rec.nvr", file);
                const std::string where = std::string(g.name) + ", recorded with " + recordedIn.name +
                                          ", verified with " + verifiedIn.name;
                EXPECT_EQ(verifier.run(100000, "", {"--verify rec.nvr > out.txt"}), 0)
                    << where << ": " << verifier.read("out.txt");
                const std::string out = verifier.read("out.txt");
                EXPECT_EQ(scenario::jsonValue(out, "verdict"), "\"consistent\"") << where << ": " << out;
                if (hash.empty()) hash = scenario::jsonValue(out, "hash");
                EXPECT_EQ(scenario::jsonValue(out, "hash"), hash) << where;
                EXPECT_TRUE(untouched(verifier, verifiedIn)) << where << ": the verifier keeps to the file";
            }
            if (recordedIn.settings.empty()) gameHash = hash;
        }
    }
}
