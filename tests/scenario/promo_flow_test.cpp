// The closing promotional screen through the real program, headless, with the example the asset generator
// writes copied into the game folder.
#include <algorithm>
#include <filesystem>

#include "game_folder.h"
#include "names.h"
#include "script.h"

using scenario::GameFolder;

namespace {

namespace fs = std::filesystem;
using testsupport::Script;

// Print-space point of a pixel of the 800 x 600 picture.
double printX(int px) {
    // The 800 columns span 32 units with zero in the middle: column 180 gives 7.2 - 16 = -8.8, and
    // column 620 gives 8.8.
    return px / 800.0 * 32 - 16;
}
double printY(int py) {
    // Pixel rows count downwards while print y grows upwards, hence the subtraction: row 0 is 12,
    // row 470 is 12 - 18.8 = -6.8.
    return 12 - py / 600.0 * 24;
}

void copyExample(const GameFolder& game) {
    // Without an overwrite option the copy throws on a file that already exists, so call this once
    // per folder, before changing anything in it.
    fs::copy(fs::path(NV_GAME_DIR) / "examples" / "promo" / "wdata", game / "wdata",
             fs::copy_options::recursive);
}

// Escape, "yes" to the quit question: the promotional screen from frame 30.
Script& quit(Script& s) {
    // The question starts on "no", so Left has to come before Enter.
    return s.tap(5, scan::Escape).tap(25, scan::Left).tap(30, scan::Enter);
}

struct Frame {
    int state = 0;
    std::vector<std::string> texts; // printed
};
std::vector<Frame> frames(const GameFolder& game) {
    std::vector<Frame> out;
    for (const scenario::Json& j : game.traceFrames()) {
        Frame f;
        f.state = j.at("state");
        for (const scenario::Json& p : j.at("prints"))
            f.texts.push_back(p.at("text"));
        out.push_back(f);
    }
    return out;
}
bool printed(const Frame& f, const std::string& text) {
    return std::find(f.texts.begin(), f.texts.end(), text) != f.texts.end();
}

TEST(PromoFlow, CountdownThenTheExitButtonEndsTheProgram) {
    GameFolder game;
    copyExample(game);
    Script s;
    quit(s);
    s.click(60, printX(180), printY(470));  // the first link button: its page of the game folder
    s.click(100, printX(620), printY(470)); // the exit button during the count: nothing
    s.click(460, printX(620), printY(470)); // after five seconds (385 frames): the end
    ASSERT_EQ(game.run(900, s.str()), 0) << game.read("stderr.txt");
    const auto f = frames(game);
    // Stops the test before the fixed indices below could run past a shorter trace.
    ASSERT_EQ(f.size(), 461u) << "the button goes down on frame 461, the last";
    EXPECT_EQ(f[30 - 1].state, ssPromo);
    EXPECT_TRUE(printed(f[40 - 1], "5"));
    EXPECT_TRUE(printed(f[380 - 1], "1"));
    EXPECT_FALSE(printed(f[420 - 1], "1")) << "no number once the count is over";
    EXPECT_EQ(f.back().state, ssPromo);
    const std::string dump = game.read("state.json");
    const std::string about = fs::canonical(game / "wdata" / "about.html").string();
    EXPECT_NE(dump.find(about), std::string::npos) << dump;
    EXPECT_EQ(dump.find("notes.txt"), std::string::npos);
}

TEST(PromoFlow, AFaultyDescriptionEndsAtOnce) {
    GameFolder game;
    copyExample(game);
    std::string config = game.read("wdata/config.ini");
    // If the example no longer holds this text, find gives npos and replace throws, so the test
    // cannot go on with an unchanged description.
    config.replace(config.find("600 360"), 7, "600  360"); // two spaces between numbers
    game.write("wdata/config.ini", config);
    Script s;
    ASSERT_EQ(game.run(300, quit(s).str()), 0) << game.read("stderr.txt");
    EXPECT_EQ(frames(game).size(), 31u);
}

TEST(PromoFlow, APictureFromOutsideTheGameFolderEndsAtOnce) {
    GameFolder game;
    copyExample(game);
    const fs::path outside = game.path().parent_path() / (game.path().filename().string() + "-outside.png");
    // A copy of the example's own picture, so that its place is the only thing that differs.
    fs::copy_file(game / "wdata" / "about.png", outside);
    // The name must be free, as create_symlink fails on an existing one.
    fs::remove(game / "wdata" / "about.png");
    fs::create_symlink(outside, game / "wdata" / "about.png");
    Script s;
    ASSERT_EQ(game.run(300, quit(s).str()), 0) << game.read("stderr.txt");
    EXPECT_EQ(frames(game).size(), 31u) << "the screen is off: the program ends on quitting";
    fs::remove(outside);
}

TEST(PromoFlow, ALinkToAFileOutsideTheGameFolderIsNotOpened) {
    GameFolder game;
    copyExample(game);
    const fs::path outside = game.path().parent_path() / (game.path().filename().string() + "-outside.txt");
    // Written relative to the game folder, this lands on the same path as `outside`, next to the
    // folder.
    game.write("../" + outside.filename().string(), "x");
    fs::remove(game / "wdata" / "about.html");
    fs::create_symlink(outside, game / "wdata" / "about.html");
    Script s;
    quit(s);
    s.click(60, printX(180), printY(470));
    ASSERT_EQ(game.run(120, s.str()), 0) << game.read("stderr.txt");
    // Frame 120 is still within the 385-frame count, so the screen is expected to be up.
    EXPECT_EQ(frames(game).back().state, ssPromo) << "the description itself is sound";
    EXPECT_EQ(game.read("state.json").find("about.html"), std::string::npos);
    fs::remove(outside);
}

} // namespace
