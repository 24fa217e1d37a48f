// The record files: byte layouts, defaults, repairs of damaged files, where they live.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "state/records.h"
#include "state/shared_state.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs each test in a fresh working folder.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("nv_records_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        fs::current_path(dir_);
        G = SharedState{};
    }
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    void write(const std::string& rel, const std::string& bytes) {
        std::ofstream(dir_ / rel, std::ios::binary) << bytes;
    }

    fs::path old_, dir_;
};

} // namespace

TEST_F(RecordsTest, DefaultsAreWrittenByteForByte) {
    LoadPersistentFiles();
    std::string s = slurp("data/settings.dat");
    const unsigned char expected[48] = {1,   1, 0,   1, 0,   0, 0,   0, 50,  0, 0,   0,  50, 0, 0, 0,
                                        0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   88, 0,  0, 0, 0,
                                        203, 0, 205, 0, 205, 0, 203, 0, 200, 0, 208, 0,  57, 0, 0, 0};
    ASSERT_EQ(s.size(), 48u);
    EXPECT_EQ(std::memcmp(s.data(), expected, 48), 0);
    EXPECT_EQ(std::memcmp(&G.Settings, &G.EditedSettings, 48), 0);

    std::string r = slurp("data/records.dat");
    ASSERT_EQ(r.size(), 480u);
    for (int d = 0; d < 3; ++d) {
        for (int n = 1; n <= 10; ++n) {
            const char* e = r.data() + d * 160 + (n - 1) * 16;
            EXPECT_EQ(std::string(e, 11), "\x0a"
                                          "Anonymous" +
                                              std::to_string(d));
            int32_t score = 0;
            std::memcpy(&score, e + 12, 4);
            EXPECT_EQ(score, 11000 - 1000 * n);
        }
    }
}

TEST_F(RecordsTest, ExistingFilesLoadAndLongerFilesKeepTheirTail) {
    GameSettings custom;
    custom.Resolution = 2;
    custom.KeyFire = 29;
    custom.Country.assign("Iceland");
    std::string bytes(reinterpret_cast<const char*>(&custom), 48);
    write("data/settings.dat", bytes + "tail");
    LoadPersistentFiles();
    EXPECT_EQ(G.Settings.Resolution, 2);
    EXPECT_EQ(G.Settings.KeyFire, 29);
    EXPECT_EQ(G.Settings.Country.str(), "Iceland");
    EXPECT_EQ(slurp("data/settings.dat").size(), 52u); // read as far as its record, not rewritten
}

TEST_F(RecordsTest, DamagedValuesAreRepaired) {
    GameSettings bad;
    bad.WindowMode = 7;
    bad.Resolution = 9;
    bad.ColourDepth = 3;
    bad.EffectsVolume = 250;
    bad.MusicVolume = -4;
    bad.Country.Length = 200;
    bad.HotkeyAlt = 5;
    write("data/settings.dat", std::string(reinterpret_cast<const char*>(&bad), 48));
    HighScoreTable table = DefaultHighScores(true);
    table.at(2, 4).EntryName.Length = 99;
    write("data/records.dat", std::string(reinterpret_cast<const char*>(&table), 480));
    LoadPersistentFiles();
    EXPECT_EQ(G.Settings.WindowMode, 1);
    EXPECT_EQ(G.Settings.Resolution, 1);
    EXPECT_EQ(G.Settings.ColourDepth, 0);
    EXPECT_EQ(G.Settings.EffectsVolume, 100);
    EXPECT_EQ(G.Settings.MusicVolume, 0);
    EXPECT_EQ(G.Settings.Country.Length, 10);
    EXPECT_EQ(G.Settings.HotkeyAlt, 1);
    EXPECT_EQ(G.HighScores.at(2, 4).EntryName.Length, 10);
    EXPECT_EQ(G.HighScores.at(2, 4).EntryName.str().size(), 10u);
}

TEST_F(RecordsTest, ShortFilesAreKeptAsideAndReplaced) {
    write("data/settings.dat", std::string(47, '\x02'));
    write("data/records.dat", std::string(100, 'x'));
    LoadPersistentFiles();
    EXPECT_EQ(slurp("data/settings.dat.bad"), std::string(47, '\x02'));
    EXPECT_EQ(slurp("data/records.dat.bad"), std::string(100, 'x'));
    EXPECT_EQ(slurp("data/settings.dat").size(), 48u);
    EXPECT_EQ(G.Settings.HotkeyCode, 88);
    EXPECT_EQ(G.HighScores.at(0, 1).EntryScore, 10000);
}

TEST_F(RecordsTest, ResumeRecordSetsTheStartStateOnceAndIsRemoved) {
    write("data/boss.dat", std::string("\x00\x0c\x01\x02\x03\x04\x05\x06", 8));
    LoadPersistentFiles();
    EXPECT_EQ(G.ScreenState, 12);
    EXPECT_FALSE(fs::exists("data/boss.dat"));
}

TEST_F(RecordsTest, UnwritableGameFolderMovesRecordsToTheUserFolder) {
    // A plain file where the data folder should be cannot take records, whoever runs the game.
    fs::remove_all(dir_ / "data");
    write("data", "not a folder");
    setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
    LoadPersistentFiles();
    EXPECT_EQ(slurp(dir_ / "xdg/nova-vanguard/data/settings.dat").size(), 48u);
    EXPECT_EQ(RecordPath("records.dat"), (dir_ / "xdg/nova-vanguard/data/records.dat").string());
}

TEST_F(RecordsTest, FailedWriteReportsAndKeepsGoing) {
    LoadPersistentFiles();
    fs::remove("data/settings.dat");
    fs::create_directory("data/settings.dat"); // a folder in its place: the rename must fail
    EXPECT_FALSE(SaveSettings(G.Settings));
    EXPECT_FALSE(fs::exists("data/settings.dat.tmp"));
    EXPECT_TRUE(SaveHighScores(G.HighScores));
}

TEST(ShortString10, NeverYieldsMoreThanTenCharacters) {
    ShortString10 s;
    s.assign("Constantinople");
    EXPECT_EQ(s.Length, 10);
    EXPECT_EQ(s.str(), "Constantin");
    s.Length = 255;
    EXPECT_EQ(s.str().size(), 10u);
}
