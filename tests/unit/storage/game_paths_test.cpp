/*
 * Checks that paths with backslashes and any mix of case find the real files on a disk that tells
 * case apart. The fixture builds a small tree and makes it the game folder before each test; the
 * tests then resolve or read through storage, and the teardown unsets the folder before deleting
 * the tree. Results are compared with the spelling on disk, not the one asked for.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "storage/storage.h"

namespace fs = std::filesystem;

namespace {

// Each test hands a fresh game folder holding a small tree with mixed-case names.
class GamePaths : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("nv_paths_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Data" / "_FontG");
        write(root_ / "Data" / "Sprite.X", "sprite");
        write(root_ / "Data" / "_FontG" / "RedadUVO.wid", "font");
        write(root_ / "Data" / "mixed.txt", "lower");
        // Differs from the file above only by case, so the tree needs a file system that keeps
        // both.
        write(root_ / "Data" / "MIXED.txt", "upper");
        storage::SetGameFolder(root_);
    }
    void TearDown() override {
        storage::SetGameFolder({});
        fs::remove_all(root_);
    }
    static void write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }

    fs::path root_;
};

TEST_F(GamePaths, ResolvesEachSegmentWithoutRegardToCase) {
    struct Case {
        const char* gamePath;
        const char* expected;
    };
    const Case cases[] = {
        {"data\\sprite.x", "Data/Sprite.X"},
        {"DATA/SPRITE.X", "Data/Sprite.X"},
        {"data\\_fontg\\redaduvo.WID", "Data/_FontG/RedadUVO.wid"},
        {".\\Data\\\\Sprite.X", "Data/Sprite.X"},
        {"Data/MIXED.txt", "Data/MIXED.txt"}, // an exact match wins over other spellings
        {"Data/mixed.txt", "Data/mixed.txt"},
    };
    for (const Case& c : cases) {
        const auto resolved = storage::ResolveGamePath(c.gamePath);
        // Stops here on a miss, since the next line dereferences the result.
        ASSERT_TRUE(resolved.has_value()) << c.gamePath;
        EXPECT_EQ(fs::path(*resolved), root_ / c.expected) << c.gamePath;
    }
}

TEST_F(GamePaths, MissingFilesAndFoldersAreNotFound) {
    // A folder alone does not count as a file, nor does a path that goes on past a file.
    for (const char* p : {"data\\nothing.x", "nodata\\sprite.x", "data", "data\\sprite.x\\more", ""})
        EXPECT_FALSE(storage::ResolveGamePath(p).has_value()) << p;
    EXPECT_FALSE(storage::ReadGameFile("data\\nothing.x").has_value());
}

TEST_F(GamePaths, AbsolutePathsAndReading) {
    const std::string absolute = (root_ / "data" / "SPRITE.x").string();
    const auto resolved = storage::ResolveGamePath(absolute);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(fs::path(*resolved), root_ / "Data" / "Sprite.X");

    const auto bytes = storage::ReadGameFile("data\\_fontg\\redaduvo.wid");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "font");
}

} // namespace
