// A game played through the real program, headless: started from the menus with keys, flown with a
// scripted ship, read back from the trace's per-frame game summary (phase, counters, objects in play).
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game_folder.h"
#include "game_scripts.h"
#include "names.h"
#include "script.h"

using scenario::GameFolder;

namespace {

using testsupport::Script;

// One frame of the trace.
struct Frame {
    int frame = 0, state = 0;
    std::string phase;
    int level = 0, lives = 0, score = 0;
    int walls = 0, enemies = 0, bonuses = 0, heroMissiles = 0, enemyMissiles = 0;
    double heroY = 0, invulnerable = 0, heroAlpha = 0, timeLeft = 0;
    bool dying = false, gameOverPicture = false, pausePicture = false, questionShown = false,
         nameEntryShown = false;
    int narrowPairs = 0;                    // contact pairs the frame's physics step tested in detail
    std::vector<std::string> texts, sounds; // printed, started

    bool printed(const std::string& text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Sounds started whose game path contains `file`.
    int soundCount(const std::string& file) const {
        return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&](const std::string& s) {
            return s.find(file) != std::string::npos;
        }));
    }
};

std::vector<Frame> readTrace(const GameFolder& game) {
    std::vector<Frame> frames;
    for (const scenario::Json& j : game.traceFrames()) {
        Frame f;
        f.frame = j.at("frame");
        f.state = j.at("state");
        for (const scenario::Json& p : j.at("prints"))
            f.texts.push_back(p.at("text"));
        for (const scenario::Json& sound : j.at("sounds"))
            f.sounds.push_back(sound);
        f.questionShown = j.at("questionShown") == 1;
        f.nameEntryShown = j.at("nameEntryShown") == 1;
        f.narrowPairs = j.at("narrowPairs");
        const scenario::Json& g = j.at("game");
        if (g.is_null()) {
            frames.push_back(f);
            continue;
        }
        f.phase = g.at("phase");
        f.level = g.at("level");
        f.lives = g.at("lives");
        f.score = g.at("score");
        f.walls = g.at("walls");
        f.enemies = g.at("enemies");
        f.bonuses = g.at("bonuses");
        f.heroMissiles = g.at("heroMissiles");
        f.enemyMissiles = g.at("enemyMissiles");
        f.heroY = g.at("heroY");
        f.invulnerable = g.at("invulnerable");
        f.heroAlpha = g.at("heroAlpha");
        f.timeLeft = g.at("timeLeft");
        f.dying = g.at("dying") == 1;
        f.gameOverPicture = g.at("gameOverPicture") == 1;
        f.pausePicture = g.at("pausePicture") == 1;
        frames.push_back(f);
    }
    return frames;
}

using scenario::startGame;

const Frame* firstWhere(const std::vector<Frame>& frames, int from, auto test) {
    for (const Frame& f : frames)
        if (f.frame >= from && test(f)) return &f;
    return nullptr;
}

using scenario::beatableRecords;

// From a game under way at `leave` whose score beats the table: leave it ("Exit To Menu?" yes), enter the
// name as it stands (OK), and decline sending the result; the main menu follows.
void leaveWithARecordAndDecline(Script& s, int leave) {
    s.tap(leave, scan::Escape).tap(leave + 20, scan::Enter);   // the name entry
    s.tap(leave + 40, scan::Down).tap(leave + 45, scan::Down); // to OK
    s.tap(leave + 50, scan::Enter);                            // entered: the send question
    s.tap(leave + 70, scan::Escape);                           // declined
}

std::string fullScreenSettings() {
    const unsigned char bytes[48] = {0,   1, 0,   1, 0,   0, 0,   0, 50,  0, 0,   0,  50, 0, 0, 0,
                                     0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   88, 0,  0, 0, 0,
                                     203, 0, 205, 0, 205, 0, 203, 0, 200, 0, 208, 0,  57, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(bytes), 48);
}

} // namespace

TEST(GameFlow, NewGameAtEachDifficultyShowsLevelOneWithItsShips) {
    struct Case {
        int difficulty, lives;
        int arrow; // the key that runs round the difficulties
    };
    for (const auto& [difficulty, lives, arrow] :
         {Case{0, 5, scan::Right}, Case{1, 3, scan::Right}, Case{2, 2, scan::Right}, Case{2, 2, scan::Left},
          Case{1, 3, scan::Left}}) {
        SCOPED_TRACE(arrow == scan::Left ? "by Left" : "by Right");
        GameFolder game;
        Script s;
        const int started = startGame(s, 5, difficulty, arrow);
        ASSERT_EQ(game.run(started + 120, s.str()), 0) << game.read("stderr.txt");
        const auto frames = readTrace(game);
        const Frame* first = firstWhere(frames, 1, [](const Frame& f) { return f.state == ssPlaying; });
        ASSERT_NE(first, nullptr) << difficulty;
        EXPECT_EQ(first->phase, "banner");
        EXPECT_EQ(first->level, 1);
        EXPECT_EQ(first->lives, lives) << difficulty;
        EXPECT_EQ(first->score, 0);
        EXPECT_NEAR(first->timeLeft, 55, 1e-9);
        const Frame* banner =
            firstWhere(frames, first->frame, [](const Frame& f) { return f.printed("LEVEL 1"); });
        ASSERT_NE(banner, nullptr);
        EXPECT_TRUE(banner->printed(std::string("x").append(std::to_string(lives))))
            << "the HUD shows the ships";
        EXPECT_EQ(std::stoi(scenario::jsonValue(game.read("state.json"), "Difficulty")), difficulty);
    }
}

TEST(GameFlow, HeldFireLaunchesAVolleyEveryThreeTenthsAndKillsScoreTenTimesTheKind) {
    GameFolder game;
    Script s;
    const int started = startGame(s, 5, 0);
    const int play = started + 230; // after the level banner
    s.down(play, scan::Space);
    // Sweep the ship up and down through the enemies' heights.
    for (int f = play + 100; f < play + 2400; f += 400)
        s.down(f, scan::Up).up(f + 150, scan::Up).down(f + 200, scan::Down).up(f + 350, scan::Down);
    ASSERT_EQ(game.run(play + 2400, s.str()), 0) << game.read("stderr.txt");
    const auto frames = readTrace(game);

    std::vector<int> volleys;
    int kills = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        const Frame &was = frames[i - 1], &now = frames[i];
        if (now.state != ssPlaying || now.phase != "play") continue;
        if (now.heroMissiles > was.heroMissiles) volleys.push_back(now.frame);
        const int explosions = now.soundCount("sound\\2.wav");
        const int gained = now.score - was.score;
        if (explosions == 0 || gained <= 0 || now.dying) continue;
        ++kills;
        EXPECT_EQ(gained % explosions, 0) << now.frame;
        const int each = gained / explosions;
        EXPECT_TRUE(each == 10 || each == 20 || each == 30) << "level 1 brings kinds 1 to 3; got " << each;
    }
    EXPECT_GT(kills, 0) << "the sweeps shoot something down";
    ASSERT_GT(volleys.size(), 20u);
    // 0.3 s of 13 ms frames: the 24th frame after a volley is the first past the delay.
    int regular = 0;
    for (size_t i = 1; i < volleys.size(); ++i)
        regular += volleys[i] - volleys[i - 1] == 24 ? 1 : 0;
    EXPECT_GT(regular, static_cast<int>(volleys.size()) * 3 / 4);
    for (size_t i = 1; i < volleys.size(); ++i)
        EXPECT_GE(volleys[i] - volleys[i - 1], 24);
}

TEST(GameFlow, LostShipFallsReentersTranslucentInvulnerableAndTheLastEndsTheGame) {
    GameFolder game; // the default tables: a game that scores nothing ends at the main menu
    Script s;
    const int started = startGame(s, 5, 2); // two ships; the ship stays where it starts
    ASSERT_EQ(game.run(started + 2400, s.str()), 0) << game.read("stderr.txt");
    const auto frames = readTrace(game);

    const Frame* hit =
        firstWhere(frames, started, [](const Frame& f) { return f.state == ssPlaying && f.dying; });
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->lives, 1);
    const Frame* entering =
        firstWhere(frames, hit->frame, [](const Frame& f) { return f.phase == "entering"; });
    ASSERT_NE(entering, nullptr);
    EXPECT_NEAR(entering->frame - hit->frame, 90, 2) << "the wreck falls for 1.17 s";
    EXPECT_NEAR(entering->heroY, 300, 1.5);
    EXPECT_NEAR(entering->heroAlpha, 0.4, 1e-6);
    EXPECT_NEAR(entering->invulnerable, 4, 1e-9);
    const Frame* back = firstWhere(frames, entering->frame, [](const Frame& f) { return f.phase == "play"; });
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->frame - entering->frame, 251, 2) << "250 units down at one a frame";
    EXPECT_LT(back->heroY, 50);
    EXPECT_NEAR(back->heroAlpha, 0.4, 1e-6);

    const Frame* lastHit =
        firstWhere(frames, back->frame, [](const Frame& f) { return f.dying && f.lives == 0; });
    ASSERT_NE(lastHit, nullptr);
    const Frame* over = firstWhere(frames, lastHit->frame, [](const Frame& f) { return f.phase == "over"; });
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(over->gameOverPicture);
    EXPECT_FALSE(over->printed("x0")) << "no HUD over the game-over picture";
    const Frame* menu = firstWhere(frames, over->frame, [](const Frame& f) { return f.state == ssMainMenu; });
    ASSERT_NE(menu, nullptr);
    EXPECT_NEAR((menu->frame - over->frame) * 0.013, 3.0, 0.03);
    EXPECT_FALSE(menu->gameOverPicture);
}

TEST(GameFlow, GameEndsInTheNameEntryWhenTheScoreBeatsTheTable) {
    GameFolder game;
    game.write("data/records.dat", beatableRecords());
    Script s;
    const int started = startGame(s, 5, 2);
    ASSERT_EQ(game.run(started + 2400, s.str()), 0) << game.read("stderr.txt");
    const auto frames = readTrace(game);
    const Frame* over = firstWhere(frames, started, [](const Frame& f) { return f.phase == "over"; });
    ASSERT_NE(over, nullptr);
    const Frame* entry = firstWhere(frames, over->frame, [](const Frame& f) { return f.state != ssPlaying; });
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state, ssNameEntry);
    EXPECT_NEAR((entry->frame - over->frame) * 0.013, 3.0, 0.03);
    EXPECT_EQ(std::stoi(scenario::jsonValue(game.read("state.json"), "RecordPlace")), 1);
}

// Tab leads from the name to the country as Enter does, and Shift+Tab back.
TEST(GameFlow, TabMovesFromTheNameToTheCountryInTheNameEntry) {
    GameFolder game;
    game.write("data/records.dat", beatableRecords());
    Script s;
    const int started = startGame(s, 5, 2);
    ASSERT_EQ(game.run(started + 2400, s.str()), 0) << game.read("stderr.txt");
    const auto frames = readTrace(game);
    const Frame* entry = firstWhere(frames, started, [](const Frame& f) { return f.state == 19; });
    ASSERT_NE(entry, nullptr);
    int f = entry->frame + 10;
    s.tap(f, scan::Enter);   // type in the name
    for (int key : {30, 48}) // a, b
        s.tap(f += 3, key);
    s.tap(f += 3, scan::Tab);
    for (int key : {23, 18}) // i, e
        s.tap(f += 3, key);
    s.down(f + 3, scan::LShift).tap(f + 5, scan::Tab).up(f + 7, scan::LShift); // back to the name
    s.tap(f += 10, 46);                                                        // c
    for (int i = 0; i < 3; ++i) // to the country, to OK, confirmed
        s.tap(f += 3, scan::Enter);
    ASSERT_EQ(game.run(f + 20, s.str()), 0) << game.read("stderr.txt");
    const std::string state = game.read("state.json");
    EXPECT_EQ(scenario::jsonValue(state, "Country"), "\"ie\"") << state;
    EXPECT_NE(state.find(R"({"name": "abc")"), std::string::npos) << state;
    EXPECT_EQ(scenario::jsonValue(state, "ScreenState"), std::to_string(ssSendOffer));
}

TEST(GameFlow, SurvivedLevelCompletesAndTheNextStartsWithItsBanner) {
    GameFolder game;
    Script s;
    const int started = startGame(s, 5, 0);
    s.down(started + 230, scan::Up); // above every wall of the first level
    ASSERT_EQ(game.run(started + 4700, s.str()), 0) << game.read("stderr.txt");
    const auto frames = readTrace(game);
    const Frame* play = firstWhere(frames, started, [](const Frame& f) { return f.phase == "play"; });
    const Frame* complete = firstWhere(frames, started, [](const Frame& f) { return f.phase == "complete"; });
    ASSERT_NE(play, nullptr);
    ASSERT_NE(complete, nullptr);
    // 55 s of a clock that runs 2.5 % fast.
    EXPECT_NEAR((complete->frame - play->frame) * 0.013, 55 / 1.02538, 0.05);
    EXPECT_EQ(complete->heroMissiles, 0) << "the missiles leave with the level";
    EXPECT_NE(
        firstWhere(frames, complete->frame, [](const Frame& f) { return f.printed("LEVEL COMPLETE!"); }),
        nullptr);
    const Frame* next = firstWhere(frames, complete->frame, [](const Frame& f) { return f.level == 2; });
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->phase, "banner");
    EXPECT_NEAR(next->timeLeft, 70, 1e-9);
    EXPECT_EQ(next->walls, 0) << "walls and enemies leave at a level start";
    EXPECT_EQ(next->enemies, 0);
    EXPECT_NE(firstWhere(frames, next->frame, [](const Frame& f) { return f.printed("LEVEL 2"); }), nullptr);
}

TEST(GameFlow, PauseAndTheLeaveQuestionFreezeTheGame) {
    GameFolder game;
    Script s;
    const int started = startGame(s, 5, 0);
    const int play = started + 300;
    s.down(started + 240, scan::Space);           // shots in flight, so that physics steps test pairs
    s.tap(play, scan::P).tap(play + 60, scan::P); // pause and resume
    s.tap(play + 120, scan::Escape).tap(play + 180, scan::Escape); // "Exit To Menu?" and back
    ASSERT_EQ(game.run(play + 240, s.str()), 0) << game.read("stderr.txt");
    const auto frames = readTrace(game);
    auto at = [&](int frame) { return frames[frame - 1]; };
    for (const auto& [from, to, state] : {std::tuple{play + 2, play + 58, int(ssPaused)},
                                          std::tuple{play + 122, play + 178, int(ssLeaveGameConfirm)}}) {
        const Frame a = at(from), b = at(to);
        EXPECT_EQ(a.state, state);
        EXPECT_EQ(b.state, state);
        EXPECT_EQ(a.timeLeft, b.timeLeft) << state;
        EXPECT_EQ(a.heroY, b.heroY);
        EXPECT_EQ(a.walls + a.enemies + a.bonuses, b.walls + b.enemies + b.bonuses);
    }
    EXPECT_TRUE(at(play + 150).questionShown);
    EXPECT_LT(at(play + 110).timeLeft, at(play + 70).timeLeft) << "running again between the two";
    EXPECT_EQ(at(play + 230).state, ssPlaying);
    EXPECT_LT(at(play + 230).timeLeft, at(play + 190).timeLeft);
}

TEST(GameFlow, EngineRestartInALevelKeepsCountersAndObjects) {
    GameFolder game;
    game.write("data/settings.dat", fullScreenSettings());
    Script s;
    const int started = startGame(s, 5, 0);
    const int hotkey = started + 560;
    s.down(started + 240, scan::Space).up(started + 500, scan::Space);
    s.tap(hotkey, scan::F12);    // full screen: pause, minimise through a restart
    s.tap(hotkey + 40, scan::P); // back in play
    // Seed 2: a game in which nothing happens to fly into the ship right after the pause, so that every
    // pair tested after the restart would be one the restart made.
    ASSERT_EQ(game.run(hotkey + 200, s.str(), {"--seed 2"}), 0) << game.read("stderr.txt");
    EXPECT_EQ(scenario::jsonValue(game.read("state.json"), "EngineOpens"), "2");
    const auto frames = readTrace(game);
    const Frame before = frames[hotkey - 2];
    ASSERT_EQ(before.state, ssPlaying);
    ASSERT_GT(before.walls + before.enemies + before.bonuses, 0);
    const Frame after = frames[hotkey + 20];
    EXPECT_EQ(after.state, ssPaused);
    EXPECT_EQ(after.level, before.level);
    EXPECT_EQ(after.lives, before.lives);
    EXPECT_EQ(after.score, before.score);
    EXPECT_GE(after.walls, before.walls - 1);
    EXPECT_EQ(after.walls + after.enemies + after.bonuses > 0, true);
    EXPECT_NEAR(after.timeLeft, before.timeLeft, 0.05) << "the level clock goes on where it was";
    const Frame resumed = frames[hotkey + 100];
    EXPECT_EQ(resumed.state, ssPlaying);
    EXPECT_LT(resumed.timeLeft, after.timeLeft);
    // The remade parked enemies and shots stay where they were (or off): none of them sits at the origin
    // in every other one's way, so a physics step tests no more pairs in detail than before the restart.
    int busiestBefore = 0, busiestAfter = 0;
    for (int f = started + 240; f < hotkey - 1; ++f)
        busiestBefore = std::max(busiestBefore, frames[f - 1].narrowPairs);
    for (int f = hotkey + 41; f <= hotkey + 200; ++f)
        busiestAfter = std::max(busiestAfter, frames[f - 1].narrowPairs);
    EXPECT_LE(busiestAfter, busiestBefore);
}

// After an engine restart (the minimise hotkey in full screen) the question or entry on view is put up
// again as it was, over the game scene, and still answers; the game over does not come back.
TEST(GameFlow, EngineRestartInAGameQuestionShowsItAgain) {
    struct Case {
        const char* name;
        int state;              // where the restart finds the game
        bool entry;             // the name entry (else the yes/no question)
        const char* text;       // printed before and after
        int answer, stateAfter; // a key pressed after the restart and the state it leads to
    };
    constexpr Case kCases[] = {
        {"leave question", ssLeaveGameConfirm, false, "Exit To Menu?", scan::Escape, ssPlaying},
        {"name entry", ssNameEntry, true, "Please enter your name:", scan::Down, ssCountryTyping},
        {"send question", ssSendOffer, false, "Send the result", scan::Escape, ssMainMenu},
    };
    for (const Case& c : kCases) {
        GameFolder game;
        game.write("data/settings.dat", fullScreenSettings());
        game.write("data/records.dat", beatableRecords());
        Script s;
        const int started = startGame(s, 5, 0);
        int at = started + 300;
        s.tap(at, scan::Escape);                                         // "Exit To Menu?"
        if (c.state != ssLeaveGameConfirm) s.tap(at += 20, scan::Enter); // yes: the name entry
        if (c.state == ssSendOffer) {                                    // OK: the send question
            s.tap(at + 20, scan::Down).tap(at + 25, scan::Down).tap(at + 30, scan::Enter);
            at += 30;
        }
        const int hotkey = at + 40;
        s.tap(hotkey, scan::F12);
        s.tap(hotkey + 60, c.answer);
        ASSERT_EQ(game.run(hotkey + 120, s.str()), 0) << game.read("stderr.txt");
        EXPECT_EQ(scenario::jsonValue(game.read("state.json"), "EngineOpens"), "2") << c.name;
        const auto frames = readTrace(game);
        for (const int f : {hotkey - 1, hotkey + 20, hotkey + 59}) {
            const Frame& shown = frames[f - 1];
            EXPECT_EQ(shown.state, c.state) << c.name << " at " << f;
            EXPECT_EQ(shown.questionShown, !c.entry) << c.name << " at " << f;
            EXPECT_EQ(shown.nameEntryShown, c.entry) << c.name << " at " << f;
            EXPECT_TRUE(shown.printed(c.text)) << c.name << " at " << f;
            EXPECT_FALSE(shown.gameOverPicture) << c.name << " at " << f;
        }
        EXPECT_EQ(frames[hotkey + 70].state, c.stateAfter) << c.name;
    }
}

// The last ship lost with a record to enter: a restart during the name entry must not end the game a
// second time (the game-over picture and sound again, the entry gone), and the entry still stores the record.
TEST(GameFlow, EngineRestartInTheNameEntryAfterTheGameOver) {
    GameFolder game;
    game.write("data/settings.dat", fullScreenSettings());
    game.write("data/records.dat", beatableRecords());
    Script s;
    const int started = startGame(s, 5, 2);
    const int hotkey = started + 2300;
    s.tap(hotkey, scan::F12);
    s.tap(hotkey + 40, scan::Down).tap(hotkey + 45, scan::Down).tap(hotkey + 50, scan::Enter); // OK
    ASSERT_EQ(game.run(hotkey + 80, s.str()), 0) << game.read("stderr.txt");
    const auto frames = readTrace(game);
    ASSERT_EQ(frames[hotkey - 2].state, ssNameEntry) << "the game is over by then";
    for (int f = hotkey; f < hotkey + 40; ++f) {
        EXPECT_FALSE(frames[f - 1].gameOverPicture) << f;
        EXPECT_EQ(frames[f - 1].soundCount("12.wav"), 0) << f;
    }
    EXPECT_TRUE(frames[hotkey + 30].nameEntryShown);
    EXPECT_EQ(frames[hotkey + 30].state, ssNameEntry);
    EXPECT_EQ(frames[hotkey + 60].state, ssSendOffer) << "OK still confirms the entry";
    EXPECT_TRUE(frames[hotkey + 60].questionShown);
    EXPECT_EQ(scenario::jsonValue(game.read("state.json"), "RecordPlace"), "1");
}

// A player who turns to another window finds the game stopped under the pause picture when coming back,
// in a window and in full screen (where the focus loss also hands the display back through a restart);
// only P resumes it. Outside a game the focus changes nothing.
TEST(GameFlow, LosingTheFocusPausesTheGameAsPDoes) {
    for (const bool fullScreen : {false, true}) {
        GameFolder game;
        if (fullScreen) game.write("data/settings.dat", fullScreenSettings());
        Script s;
        s.line(3, "focus lost").line(4, "focus gained"); // in the main menu
        const int started = startGame(s, 5, 0);
        const int away = started + 300;
        s.line(away, "focus lost").line(away + 40, "focus gained");
        s.tap(away + 80, scan::P);
        ASSERT_EQ(game.run(away + 120, s.str()), 0) << game.read("stderr.txt");
        // In full screen each focus loss reopens the engine (the one in the menu too).
        EXPECT_EQ(scenario::jsonValue(game.read("state.json"), "EngineOpens"), fullScreen ? "3" : "1");
        const auto frames = readTrace(game);
        EXPECT_EQ(frames[10].state, ssMainMenu) << "the menus go on";
        const Frame before = frames[away - 2], paused = frames[away + 5], back = frames[away + 70];
        EXPECT_EQ(before.state, ssPlaying);
        for (const Frame& f : {paused, back}) {
            EXPECT_EQ(f.state, ssPaused) << fullScreen << " at " << f.frame;
            EXPECT_TRUE(f.pausePicture) << fullScreen << " at " << f.frame;
            EXPECT_NEAR(f.timeLeft, before.timeLeft, 0.03) << "the level clock stops";
        }
        EXPECT_EQ(frames[away + 90].state, ssPlaying) << "P resumes";
    }
}

// After a record, "no" (or Escape) to sending it used to leave the yes/no dialog standing over the
// next game.
TEST(GameFlow, NewGameAfterADeclinedSendShowsNoDialog) {
    GameFolder game;
    game.write("data/records.dat", beatableRecords());
    Script s;
    const int started = startGame(s, 5, 0);
    const int leave = started + 300;
    leaveWithARecordAndDecline(s, leave);
    const int again = startGame(s, leave + 100, 0);
    ASSERT_EQ(game.run(again + 200, s.str()), 0) << game.read("stderr.txt");
    const auto frames = readTrace(game);
    const Frame* asked = firstWhere(frames, leave, [](const Frame& f) { return f.state == ssSendOffer; });
    ASSERT_NE(asked, nullptr);
    EXPECT_TRUE(asked->questionShown);
    const Frame* second =
        firstWhere(frames, leave + 100, [](const Frame& f) { return f.state == ssPlaying; });
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->level, 1);
    for (const Frame& f : frames) {
        if (f.frame < second->frame) continue;
        EXPECT_FALSE(f.questionShown) << f.frame;
    }
}

// After a name is entered, the high-score screen opens on that difficulty's table with the new entry in
// its own colour; the other rows keep the menu colour.
TEST(GameFlow, TheNewEntryStandsOutInTheHighScoreTable) {
    GameFolder game;
    game.write("data/records.dat", beatableRecords());
    Script s;
    const int started = startGame(s, 5, 2);
    const int leave = started + 300;
    leaveWithARecordAndDecline(s, leave);
    s.tap(leave + 100, scan::Down).tap(leave + 102, scan::Enter); // the high scores
    ASSERT_EQ(game.run(leave + 250, s.str()), 0) << game.read("stderr.txt");
    const auto lines = game.traceLines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(leave + 250));
    const std::string& last = lines.back();
    ASSERT_EQ(scenario::jsonValue(last, "state"), std::to_string(ssRecords)) << "the high-score screen";
    // Ten rows; the first (the new entry, place 1 of the hard table) amber, the others teal.
    const std::string amber = "\"r\":1,\"g\":0.78,\"b\":0.3";
    const size_t first = last.find(amber);
    ASSERT_NE(first, std::string::npos) << last;
    EXPECT_EQ(last.find(amber, first + 1), std::string::npos) << "only one row stands out";
    const size_t rowStart = last.rfind("{\"text\":", first);
    EXPECT_NE(last.substr(rowStart, first - rowStart).find("\"y\":2.61"), std::string::npos)
        << last.substr(rowStart, first - rowStart);
}
