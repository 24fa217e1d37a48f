// The whole program's sound, captured with SDL's file-writing driver: a busy game (fire held through a
// level, with the music, the engine, hits and explosions) at the default volumes.
#include <gtest/gtest.h>

#include <cstring>

#include "scenario/game_scripts.h"

namespace {

TEST(ProgramSound, BusyGameAtTheDefaultVolumesNeverClips) {
    scenario::GameFolder game;
    game.useRealDevices();
    const std::string capture = (game / "mix.raw").string();
    game.setEnvironment("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + capture + "'");
    testsupport::Script s;
    const int started = scenario::startGame(s, 20, 1);
    s.down(started + 60, scan::Space);
    const int frames = started + 60 + 900;
    ASSERT_EQ(game.run(frames, s.str()), 0) << game.read("stderr.txt");

    const std::string bytes = game.read("mix.raw");
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    ASSERT_GT(samples.size(), 44100u * 2 * 5) << "less than five seconds of sound";
    size_t clipped = 0, loud = 0;
    for (int16_t v : samples) {
        clipped += v >= 32767 || v <= -32767;
        loud += std::abs(int(v)) > 8000;
    }
    EXPECT_EQ(clipped, 0u);
    EXPECT_GT(loud, samples.size() / 200) << "the game should be heard";
}

} // namespace
