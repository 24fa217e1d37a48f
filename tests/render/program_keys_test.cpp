// The whole program on the real devices (SDL's offscreen driver, software OpenGL): the keys that only
// mean something with a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/game_folder.h"

namespace fs = std::filesystem;

namespace {

// The files of `folder` whose names begin with `prefix`.
std::vector<fs::path> filesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

std::string head(const fs::path& file, size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string text(bytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(bytes));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

} // namespace

// F10 and Print Screen save the picture in the pictures folder the desktop names (xdg-user-dir), under a
// name with the date, and say so; F10 as the minimise hotkey minimises instead of taking a picture.
TEST(ProgramKeys, ScreenshotKeysSaveADatedPngInThePicturesFolder) {
    scenario::GameFolder game;
    game.useRealDevices();
    const fs::path home = game / "home", shots = home / "Shots";
    fs::create_directories(shots);
    game.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Shots\"\n");
    game.setEnvironment("HOME='" + home.string() + "' XDG_CONFIG_HOME='" + (game / "config").string() +
                        "' SDL_AUDIODRIVER=dummy");
    // F10 (68) on frame 20, Print Screen (183) on frame 30.
    ASSERT_EQ(game.run(40, "20 key down 68\n21 key up 68\n30 key down 183\n31 key up 183\n"), 0)
        << game.read("stderr.txt");
    const auto pictures = filesStartingWith(shots, "NovaVanguard-20");
    ASSERT_EQ(pictures.size(), 2u) << game.read("stderr.txt");
    for (const fs::path& p : pictures) {
        EXPECT_EQ(p.extension(), ".png");
        EXPECT_EQ(head(p, 8), "\x89PNG\r\n\x1a\n") << p;
        EXPECT_GT(fs::file_size(p), 1000u);
    }
    EXPECT_NE(game.read("stderr.txt").find("screenshot saved to " + shots.string()), std::string::npos);
    EXPECT_NE(game.read("trace.jsonl").find("Screenshot saved: NovaVanguard-20"), std::string::npos);

    // Without a pictures folder the home folder takes them.
    scenario::GameFolder bare;
    bare.useRealDevices();
    const fs::path bareHome = bare / "home";
    fs::create_directories(bareHome);
    bare.setEnvironment("HOME='" + bareHome.string() + "' XDG_CONFIG_HOME='" + (bare / "none").string() +
                        "' PATH=/nonexistent SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(bare.run(30, "20 key down 68\n21 key up 68\n"), 0) << bare.read("stderr.txt");
    EXPECT_EQ(filesStartingWith(bareHome, "NovaVanguard-20").size(), 1u) << bare.read("stderr.txt");

    // F10 made the minimise hotkey minimises and takes no picture.
    scenario::GameFolder hotkey;
    hotkey.useRealDevices();
    const fs::path hotkeyHome = hotkey / "home";
    fs::create_directories(hotkeyHome);
    const unsigned char bytes[48] = {1,   1, 0,   1, 0,   0, 0,   0, 50,  0, 0,   0,  50, 0, 0, 0,
                                     0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   68, 0,  0, 0, 0,
                                     203, 0, 205, 0, 205, 0, 203, 0, 200, 0, 208, 0,  57, 0, 0, 0};
    hotkey.write("data/settings.dat", std::string(reinterpret_cast<const char*>(bytes), 48));
    hotkey.setEnvironment("HOME='" + hotkeyHome.string() + "' XDG_CONFIG_HOME='" +
                          (hotkey / "none").string() + "' PATH=/nonexistent SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(hotkey.run(30, "20 key down 68\n21 key up 68\n"), 0) << hotkey.read("stderr.txt");
    EXPECT_TRUE(filesStartingWith(hotkeyHome, "NovaVanguard-20").empty());
}
