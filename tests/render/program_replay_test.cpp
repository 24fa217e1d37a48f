// A replay on the real devices (SDL's offscreen driver, software OpenGL, the real clock): a game played
// there and played back there goes the same way; the picture does not matter, the game's counters do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/game_scripts.h"
#include "support/game_folder.h"

TEST(ProgramReplay, GamePlayedOnTheRealDevicesPlaysBackTheSame) {
    scenario::GameFolder game;
    game.useRealDevices();
    game.setEnvironment("SDL_AUDIODRIVER=dummy");
    testsupport::Script s;
    const int play = scenario::startGame(s, 5, 1) + 230;
    s.down(play, scan::Space).down(play + 50, scan::Up).up(play + 120, scan::Up);
    s.down(play + 150, scan::Down).up(play + 220, scan::Down);
    s.tap(play + 250, scan::Escape).tap(play + 270, scan::Enter); // left through the question
    ASSERT_EQ(game.run(play + 350, s, {"--max-fps 77", "--record rec.nvr"}), 0) << game.read("stderr.txt");
    const std::vector<std::string> played = scenario::gameFrames(game);
    ASSERT_GT(played.size(), 300u);

    ASSERT_EQ(game.run(100000, "", {"--replay rec.nvr"}), 0) << game.read("stderr.txt");
    const std::vector<std::string> replayed = scenario::gameFrames(game);
    ASSERT_EQ(replayed.size(), played.size());
    for (size_t i = 0; i < played.size(); ++i)
        ASSERT_EQ(replayed[i], played[i]) << "game frame " << i;
}
