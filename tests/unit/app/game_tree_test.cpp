// The game folder: found beside the program or in the installed share folder; the options' file names
// keep meaning the folder the program was started in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/game_tree.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A prefix with bin/novavanguard and, as asked, a data/ folder beside it and in the installed place.
struct Layout {
    bool besideData;
    bool installedData;
    const char* expected; // "beside", "installed" or "" for none
};

} // namespace

TEST(GameTree, FoundBesideTheProgramFirstThenInstalled) {
    constexpr Layout layouts[] = {
        {true, true, "beside"},
        {true, false, "beside"},
        {false, true, "installed"},
        {false, false, ""},
    };
    for (const Layout& l : layouts) {
        testsupport::TempFolder prefix("nv-tree");
        const fs::path bin = prefix / "bin";
        // Paths compare by their spelled elements, not by what is on disk, so any ".." in the
        // joined path is folded away before it is compared with the found one.
        const fs::path installed = (bin / InstalledTreeFromProgramFolder()).lexically_normal();
        fs::create_directories(bin);
        if (l.besideData) fs::create_directories(bin / "data");
        if (l.installedData) fs::create_directories(installed / "data");
        // No program file is created: the search gets only its path and has to work from the
        // folder that would hold it.
        const std::optional<fs::path> found = FindGameTree(bin / "novavanguard");
        // An unexpected folder becomes "other", which no layout expects, so it fails instead of
        // passing for a miss.
        const std::string where = found ? (*found == bin         ? "beside"
                                           : *found == installed ? "installed"
                                                                 : "other")
                                        : "";
        EXPECT_EQ(where, l.expected) << "beside " << l.besideData << ", installed " << l.installedData;
    }
}

TEST(GameTree, InstalledFolderIsInsideThePrefix) {
    const fs::path rel = InstalledTreeFromProgramFolder();
    // Joining an absolute path to bin would discard bin altogether, so the rest of the search
    // depends on this.
    ASSERT_TRUE(rel.is_relative());
    EXPECT_EQ(rel.filename(), "nova-vanguard");
}

TEST(GameTree, DataAsAPlainFileIsNoGameFolder) {
    testsupport::TempFolder folder("nv-tree");
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // check looks.
    std::ofstream(folder / "data") << "not a folder";
    EXPECT_FALSE(IsGameTree(folder.path()));
}

TEST(GameTree, EnteringKeepsOptionFileNamesRelativeToTheStart) {
    testsupport::TempFolder start("nv-start", testsupport::TempFolder::Enter::Yes);
    fs::create_directories(start / "game/data");
    RunOptions options;
    options.gameDir = "game";
    options.script = "in/script.txt";
    options.trace = "trace.jsonl";
    options.dumpState = "/abs/state.json";
    std::string error;
    // Read back from the system instead of taken from start.path(): the temporary folder may be
    // reached through a symbolic link, and the comparisons below are textual.
    const fs::path here = fs::current_path();
    ASSERT_TRUE(EnterGameTree(options, &error)) << error;
    EXPECT_EQ(fs::current_path(), here / "game");
    EXPECT_EQ(fs::path(options.script), here / "in/script.txt");
    EXPECT_EQ(fs::path(options.trace), here / "trace.jsonl");
    // An absolute name does not depend on the working folder and must come through unchanged.
    EXPECT_EQ(options.dumpState, "/abs/state.json");
    EXPECT_EQ(options.screenshot, ""); // not given: stays unset
}

TEST(GameTree, MissingGameDirIsAnErrorAndStaysPut) {
    testsupport::TempFolder start("nv-start", testsupport::TempFolder::Enter::Yes);
    const fs::path here = fs::current_path();
    RunOptions options;
    options.gameDir = "nowhere";
    std::string error;
    EXPECT_FALSE(EnterGameTree(options, &error));
    EXPECT_NE(error.find("nowhere"), std::string::npos);
    // A failed entry must leave the working folder alone, or relative names would silently change
    // their meaning.
    EXPECT_EQ(fs::current_path(), here);
}
