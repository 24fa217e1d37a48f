// A game folder missing or holding a damaged file: the player is told once, on stderr and in a message
// box (headless, the box is written to the log), naming the file; the program runs on without it.
#include <gtest/gtest.h>

#include "game_scripts.h"

namespace {

using scenario::GameFolder;
namespace fs = std::filesystem;

size_t linesWith(const std::string& text, const std::string& a, const std::string& b) {
    size_t n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        n += line.find(a) != std::string::npos && line.find(b) != std::string::npos;
    return n;
}

TEST(Media, MissingPackIsReportedOnceNamingItAndTheGameRunsOn) {
    const struct {
        const char* name;
        bool damaged; // cut short rather than missing
    } cases[] = {{"missing", false}, {"cut short", true}};
    for (const auto& c : cases) {
        GameFolder game;
        const fs::path pack = game / "data/StartGame.dat";
        const std::string whole = game.read("data/StartGame.dat");
        ASSERT_GT(whole.size(), 400u);
        fs::remove(pack);
        if (c.damaged) game.write("data/StartGame.dat", whole.substr(0, 200));
        // Through the ship and difficulty screens that use it, into a game, and an engine restart
        // (Alt+Enter) that builds every screen again.
        testsupport::Script s;
        const int started = scenario::startGame(s, 20, 1);
        s.down(started + 80, scan::LAlt).tap(started + 82, scan::Enter).up(started + 85, scan::LAlt);
        ASSERT_EQ(game.run(started + 150, s.str()), 0) << game.read("stderr.txt");
        const std::string err = game.read("stderr.txt");
        EXPECT_EQ(
            linesWith(err, "warning: cannot use data/StartGame.dat", c.damaged ? "damaged" : "no such file"),
            1u)
            << c.name << "\n"
            << err;
        EXPECT_EQ(linesWith(err, "message box:", "files missing or damaged"), 1u) << c.name << "\n" << err;
        EXPECT_EQ(linesWith(err, "    data/StartGame.dat", ""), 1u) << c.name << "\n" << err;
        EXPECT_EQ(scenario::jsonValue(game.read("state.json"), "EngineOpens"), "2") << c.name;
        EXPECT_FALSE(scenario::gameFrames(game).empty()) << c.name << ": the game did not start";
    }
}

TEST(Media, CompleteFolderSaysNothing) {
    GameFolder game;
    ASSERT_EQ(game.run(60), 0);
    EXPECT_EQ(game.read("stderr.txt").find("cannot use"), std::string::npos) << game.read("stderr.txt");
}

} // namespace
