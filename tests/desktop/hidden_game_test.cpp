// The full-screen game hidden on a real desktop (a window manager on a virtual display): by the focus
// going to another window or by the minimise key. Hidden, it sleeps on its events and shows minimised;
// told to end by a signal, it ends as a window close ends it.
#include <filesystem>

#include "desktop/desktop.h"
#include "scenario/game_scripts.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Full screen, otherwise the defaults (F12 the minimise key).
std::string fullScreenSettings() {
    const unsigned char bytes[48] = {0,   1, 0,   1, 0,   0, 0,   0, 50,  0, 0,   0,  50, 0, 0, 0,
                                     0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   88, 0,  0, 0, 0,
                                     203, 0, 205, 0, 205, 0, 203, 0, 200, 0, 208, 0,  57, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(bytes), 48);
}

// Whether a frame traced so far was in play.
bool playedYet(const scenario::GameFolder& game) {
    for (const std::string& line : game.traceLines())
        if (scenario::jsonValue(line, "state") == std::to_string(ssPlaying)) return true;
    return false;
}

struct HideCase {
    const char* name;
    bool byKey; // F12 in play; otherwise another window takes the focus
    int signal;
};

class HiddenGame : public testing::TestWithParam<HideCase> {};

TEST_P(HiddenGame, ShowsMinimisedSleepsAndEndsOnASignalWithItsRecords) {
    NV_NEED_DESKTOP_TOOLS();
    const HideCase c = GetParam();
    desktop::Display display(800, 600);
    ASSERT_TRUE(display.ready()) << "no virtual display with a window manager";
    scenario::GameFolder folder;
    folder.write("data/settings.dat", fullScreenSettings());
    testsupport::Script s;
    const int started = scenario::startGame(s, 20, 1);
    if (c.byKey) s.tap(started + 120, scan::F12);
    desktop::Game game(display, folder, s.str(), {"--trace trace.jsonl", "--record cut-short.nvr"});
    ASSERT_TRUE(game.started());

    ASSERT_TRUE(desktop::waitFor([&] { return playedYet(folder); }, 60s)) << folder.read("stderr.txt");
    pid_t other = -1;
    if (!c.byKey) {
        other = desktop::spawn({"xmessage", "-name", "other", "-geometry", "200x100+10+10", "other"},
                               {"DISPLAY=" + display.name()});
        ASSERT_TRUE(
            desktop::waitFor([&] { return !display.run("xdotool search --name '^other$'").empty(); }, 10s));
        display.run("xdotool search --name '^other$' windowactivate");
    }
    ASSERT_TRUE(desktop::waitFor([&] { return game.windowState() == "Iconic"; }, 30s))
        << "the window is " << game.windowState() << "\n"
        << folder.read("stderr.txt");

    // Hidden, it waits for the player without spending the processor (a frame would cost far more).
    std::this_thread::sleep_for(1s);
    const long before = game.cpuTicks();
    std::this_thread::sleep_for(3s);
    const long spent = game.cpuTicks() - before;
    EXPECT_LE(spent, sysconf(_SC_CLK_TCK) * 3 / 20) << "more than 5 % of a core while hidden";
    EXPECT_EQ(game.windowState(), "Iconic");

    kill(game.pid(), c.signal);
    EXPECT_EQ(game.waitExit(2s), 0) << "did not end within 2 s of the signal\n" << folder.read("stderr.txt");
    // The normal end: the state written, the game cut short kept as the replay asked for.
    const std::string state = folder.read("state.json");
    ASSERT_FALSE(state.empty());
    EXPECT_EQ(scenario::jsonValue(state, "ScreenState"), std::to_string(ssPaused));
    EXPECT_GT(folder.read("cut-short.nvr").size(), 64u);
    if (other > 0) {
        kill(other, SIGTERM);
        waitpid(other, nullptr, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Causes, HiddenGame,
                         testing::Values(HideCase{"FocusLostThenSigterm", false, SIGTERM},
                                         HideCase{"MinimiseKeyThenSighup", true, SIGHUP},
                                         HideCase{"MinimiseKeyThenSigint", true, SIGINT}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
