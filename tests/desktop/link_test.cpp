// A web link on a desktop where the opener finds no browser (xdg-open present, ending with status 3):
// the game, minimised to make way, comes back on view and says the link could not be opened, in a window
// and in full screen.
#include <filesystem>

#include "desktop/desktop.h"
#include "support/script.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string settings(unsigned char windowMode) {
    const unsigned char bytes[48] = {windowMode, 1, 0,   1, 0,   0, 0,   0, 50,  0, 0,   0,  50, 0, 0, 0,
                                     0,          0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   88, 0,  0, 0, 0,
                                     203,        0, 205, 0, 205, 0, 203, 0, 200, 0, 208, 0,  57, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(bytes), 48);
}

TEST(Link, OpenerWithoutABrowserBringsTheGameBackWithANotice) {
    NV_NEED_DESKTOP_TOOLS();
    for (const unsigned char windowMode : {1, 0}) {
        const std::string name = windowMode ? "in a window" : "in full screen";
        desktop::Display display(1024, 768);
        ASSERT_TRUE(display.ready());
        scenario::GameFolder folder;
        folder.write("data/settings.dat", settings(windowMode));
        // The opener takes a moment, as a real one looking for a browser does, then gives up.
        folder.write("bin/xdg-open",
                     "#!/bin/sh\nsleep 2\necho 'xdg-open: no method available' >&2\nexit 3\n");
        fs::permissions(folder / "bin/xdg-open", fs::perms::owner_all);
        const std::string website = testsupport::Script().point(30, -7.6, 8.5).click(60, -7.6, 8.5).str();
        desktop::Game game(display, folder, website, {"--trace trace.jsonl"},
                           {"PATH=" + (folder / "bin").string() + ":/usr/bin:/bin"});
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(desktop::waitFor([&] { return game.windowState() == "Iconic"; }, 30s))
            << name << ": not minimised for the browser\n"
            << folder.read("stderr.txt");
        ASSERT_TRUE(desktop::waitFor([&] { return game.windowState() == "Normal"; }, 15s))
            << name << ": left minimised\n"
            << folder.read("stderr.txt");
        EXPECT_TRUE(desktop::waitFor(
            [&] { return folder.read("trace.jsonl").find("Could not open the link") != std::string::npos; },
            15s))
            << name << ": the notice was not shown";
        EXPECT_NE(folder.read("stderr.txt").find("(status 3)"), std::string::npos)
            << folder.read("stderr.txt");
    }
}

} // namespace
