// The first window on small desktops: with the window manager's frame around it, it lies wholly on the
// desktop, its picture scaled down (4:3 kept) when the chosen resolution is larger than the desktop.
#include "desktop/desktop.h"

using namespace std::chrono_literals;

namespace {

// Window mode with the given resolution (0 640 x 480, 1 800 x 600, 2 1024 x 768), otherwise the defaults.
std::string windowSettings(unsigned char resolution) {
    unsigned char bytes[48] = {1,   1, 0,   1, 0,   0, 0,   0, 50,  0, 0,   0,  50, 0, 0, 0,
                               0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   88, 0,  0, 0, 0,
                               203, 0, 205, 0, 205, 0, 203, 0, 200, 0, 208, 0,  57, 0, 0, 0};
    bytes[3] = resolution;
    return std::string(reinterpret_cast<const char*>(bytes), 48);
}

// The frame's extents the window manager set: left, right, top, bottom.
std::vector<int> frameExtents(const desktop::Display& display, const std::string& window) {
    const std::string out = display.run("xprop -id " + window + " _NET_FRAME_EXTENTS");
    std::vector<int> e;
    const auto at = out.find('=');
    if (at == std::string::npos) return e;
    std::istringstream in(out.substr(at + 1));
    for (std::string part; std::getline(in, part, ',');)
        e.push_back(std::stoi(part));
    return e;
}

TEST(WindowFit, FirstWindowWithItsFrameLiesOnSmallDesktops) {
    NV_NEED_DESKTOP_TOOLS();
    const struct {
        int width, height;
        unsigned char resolution;
        int expectedWidth; // of the client area
    } cases[] = {
        {640, 480, 1, 576},   // 800 x 600 asked for: scaled to what fits
        {1024, 600, 1, 736},  // the bottom edge no longer off screen
        {1024, 600, 2, 736},  // 1024 x 768 asked for
        {1024, 768, 1, 800},  // room enough: the resolution itself
        {1280, 1024, 0, 640}, // twice 640 x 480 would not fit with room to spare
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " resolution " +
                                 std::to_string(c.resolution);
        desktop::Display display(c.width, c.height);
        ASSERT_TRUE(display.ready()) << name;
        scenario::GameFolder folder;
        folder.write("data/settings.dat", windowSettings(c.resolution));
        desktop::Game game(display, folder, "");
        ASSERT_TRUE(game.started());
        std::vector<int> extents;
        ASSERT_TRUE(desktop::waitFor(
            [&] {
                const std::string w = game.window();
                if (w.empty() || game.windowState() != "Normal") return false;
                extents = frameExtents(display, w);
                return extents.size() == 4;
            },
            30s))
            << name << "\n"
            << folder.read("stderr.txt");
        std::this_thread::sleep_for(500ms);         // the window manager's placement settles
        const std::vector<int> g = game.geometry(); // client x, y, width, height
        EXPECT_GE(g[0] - extents[0], 0) << name << ": the frame's left edge is off the desktop";
        EXPECT_GE(g[1] - extents[2], 0) << name << ": the title bar is off the desktop";
        EXPECT_LE(g[0] + g[2] + extents[1], c.width) << name << ": the right edge is off the desktop";
        EXPECT_LE(g[1] + g[3] + extents[3], c.height) << name << ": the bottom edge is off the desktop";
        EXPECT_EQ(g[2], c.expectedWidth) << name;
        EXPECT_NEAR(g[2] * 3.0 / 4.0, g[3], 1.0) << name << ": the picture is 4:3";
    }
}

} // namespace
