// The record files: byte layouts, defaults, repairs of damaged files, where they live.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "state/notice.h"
#include "state/records.h"
#include "state/shared_state.h"
#include "storage/storage.h"

namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened gives an empty string, not an error, so the size or
// content check that follows fails instead.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs each test in a game folder of its own.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("nv_records_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        storage::SetGameFolder(dir_);
        // The per-user folder of the test's own, never the real one of whoever runs the tests.
        setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
        // G outlives each test, so without a fresh one a value loaded by an earlier test could
        // satisfy the checks of the next.
        G = SharedState{};
    }
    void TearDown() override {
        storage::SetGameFolder({});
        fs::remove_all(dir_);
    }
    // The path starts at the test's folder, not at data/, and its parent must exist already. The
    // stream is a temporary, closed at the end of the statement, so the bytes are written out
    // before a load that follows.
    void write(const std::string& rel, const std::string& bytes) {
        std::ofstream(dir_ / rel, std::ios::binary) << bytes;
    }

    fs::path at(const std::string& rel) const { return dir_ / rel; }

    fs::path dir_;
};

// Becomes an ordinary user for a while, so that a folder's permissions hold (the tests often run as
// root, whom they do not stop). The test's folder is handed to that user first.
class OrdinaryUser {
public:
    // Does nothing unless run as root, as permissions already hold for others. Ownership must
    // change first: once root is given up, the process may no longer hand files over, and the new
    // user can change a folder's permissions only as its owner.
    explicit OrdinaryUser(const fs::path& tree) {
        if (geteuid() != 0) return;
        EXPECT_EQ(lchown(tree.c_str(), kNobody, kNobody), 0);
        for (const auto& e : fs::recursive_directory_iterator(tree))
            EXPECT_EQ(lchown(e.path().c_str(), kNobody, kNobody), 0);
        // The group goes first, because a process that has given up root may not pick a group
        // freely. Only the effective ids change, so the destructor can still return to root.
        switched_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
        EXPECT_TRUE(switched_);
    }
    // The user comes back first, since it is root's right that lets the group be set again.
    ~OrdinaryUser() {
        if (!switched_) return;
        EXPECT_EQ(seteuid(0), 0);
        EXPECT_EQ(setegid(0), 0);
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    bool switched_ = false;
};

std::string bytesOf(const GameSettings& s) {
    return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

} // namespace

TEST_F(RecordsTest, DefaultsAreWrittenByteForByte) {
    LoadPersistentFiles();
    std::string s = slurp(at("data/settings.dat"));
    // The bytes are spelled out instead of taken from a GameSettings, which would move along with
    // any change to the struct and so hide a changed file layout.
    const unsigned char expected[48] = {1,   1, 0,   1, 0,   0, 0,   0, 50,  0, 0,   0,  50, 0, 0, 0,
                                        0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   88, 0,  0, 0, 0,
                                        203, 0, 205, 0, 205, 0, 203, 0, 200, 0, 208, 0,  57, 0, 0, 0};
    ASSERT_EQ(s.size(), 48u);
    EXPECT_EQ(std::memcmp(s.data(), expected, 48), 0);
    EXPECT_EQ(std::memcmp(&G.Settings, &G.EditedSettings, 48), 0);

    std::string r = slurp(at("data/records.dat"));
    ASSERT_EQ(r.size(), 480u);
    for (int d = 0; d < 3; ++d) {
        for (int n = 1; n <= 10; ++n) {
            // Three tables of ten 16-byte entries make the 480 bytes: entry 10 of table 2 starts
            // at 320 + 144 = 464 and ends the file.
            const char* e = r.data() + d * 160 + (n - 1) * 16;
            // An entry opens with its length byte, 10, then nine letters and the table's digit.
            // The literal is split because \x0a directly followed by A would be read as one longer
            // hex escape.
            EXPECT_EQ(std::string(e, 11), "\x0a"
                                          "Anonymous" +
                                              std::to_string(d));
            int32_t score = 0;
            // The score sits at offset 12, after the 11 name bytes and one byte not checked here;
            // copying avoids a misaligned read. Entry 1 gives 10000, entry 10 gives 1000.
            std::memcpy(&score, e + 12, 4);
            EXPECT_EQ(score, 11000 - 1000 * n);
        }
    }
}

TEST_F(RecordsTest, ExistingFilesLoadAndLongerFilesKeepTheirTail) {
    GameSettings custom;
    custom.Resolution = 2;
    custom.KeyFire = scan::LCtrl;
    custom.Country.assign("Iceland");
    std::string bytes(reinterpret_cast<const char*>(&custom), 48);
    write("data/settings.dat", bytes + "tail");
    LoadPersistentFiles();
    EXPECT_EQ(G.Settings.Resolution, 2);
    EXPECT_EQ(G.Settings.KeyFire, scan::LCtrl);
    EXPECT_EQ(G.Settings.Country.str(), "Iceland");
    EXPECT_EQ(slurp(at("data/settings.dat")).size(), 52u); // read as far as its record, not rewritten
}

TEST_F(RecordsTest, DamagedValuesAreRepaired) {
    // Out-of-range choices come back as a fixed value, while volumes go to the nearest end of 0 to
    // 100: 250 becomes 100 and -4 becomes 0.
    GameSettings bad;
    bad.WindowMode = 7;
    bad.Resolution = 9;
    bad.ColourDepth = 3;
    bad.EffectsVolume = 250;
    bad.MusicVolume = -4;
    bad.Country.assign("Marsopolis");
    // Set after assign, which writes the length itself. The text fills all ten places, so the
    // repaired length of 10 uncovers no stray bytes.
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

// Accented Latin-1 letters turn into plain ones (0xE4 to a, 0xC9 to E), while the bar, control
// characters and 0x80 are dropped and the rest closes up. Spaces stay, and a name may end up
// empty.
TEST(RepairSettings, CountryKeepsOnlyWhatTheExchangeCarries) {
    struct Case {
        std::string stored, repaired;
    } cases[] = {{"Mars", "Mars"},        {"Ma|rs", "Mars"}, {"M\xe4rs", "Mars"},
                 {"\xc9ire\x80", "Eire"}, {"|\x01\x7f", ""}, {"New Mars", "New Mars"}};
    for (const Case& c : cases) {
        GameSettings s;
        s.Country.assign(c.stored);
        EXPECT_EQ(RepairSettings(s), c.stored != c.repaired) << c.stored;
        EXPECT_EQ(s.Country.str(), c.repaired) << c.stored;
    }
}

TEST_F(RecordsTest, ShortFilesAreKeptAsideAndReplaced) {
    write("data/settings.dat", std::string(47, '\x02'));
    write("data/records.dat", std::string(100, 'x'));
    LoadPersistentFiles();
    EXPECT_EQ(slurp(at("data/settings.dat.bad")), std::string(47, '\x02'));
    EXPECT_EQ(slurp(at("data/records.dat.bad")), std::string(100, 'x'));
    EXPECT_EQ(slurp(at("data/settings.dat")).size(), 48u);
    EXPECT_EQ(G.Settings.HotkeyCode, scan::F12);
    EXPECT_EQ(G.HighScores.at(0, 1).EntryScore, 10000);
}

// Damaged record files of every kind the game has met: each starts the game on sound values, loses
// nothing the player had and leaves sound files behind.
TEST_F(RecordsTest, DamagedFilesTable) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::function<void()> check;
    };
    GameSettings badKeys;
    badKeys.KeyRight = 65535;
    badKeys.KeyLeft = 0;
    badKeys.KeyUp = 300;
    badKeys.KeyDown = 1000;
    badKeys.KeyFire = scan::LCtrl; // a sound binding of its own is kept
    badKeys.HotkeyCode = 0;
    GameSettings numLockHotkey;
    numLockHotkey.HotkeyCode = scan::NumLock; // the hotkey capture takes it although it has no name
    numLockHotkey.KeyFire = scan::Z;
    const Case cases[] = {
        {"a second damaged high-score file keeps the first kept copy",
         [&] {
             // With .bad and .bad.2 both taken, the next copy must go to .bad.3; the first copy
             // carries no number.
             write("data/records.dat.bad", "kept the first time");
             write("data/records.dat.bad.2", "kept the second time");
             write("data/records.dat", std::string(100, 'x'));
         },
         [&] {
             EXPECT_EQ(slurp(at("data/records.dat.bad")), "kept the first time");
             EXPECT_EQ(slurp(at("data/records.dat.bad.2")), "kept the second time");
             EXPECT_EQ(slurp(at("data/records.dat.bad.3")), std::string(100, 'x'));
             EXPECT_EQ(slurp(at("data/records.dat")).size(), 480u);
         }},
        {"a named pipe in place of the settings is set aside, not waited on",
         [&] { ASSERT_EQ(mkfifo(at("data/settings.dat").c_str(), 0644), 0); },
         [&] {
             // A plain open of a pipe for reading blocks until a writer arrives, and none does
             // here, so a load that did not look at the file's type first would hang the test.
             EXPECT_TRUE(fs::is_fifo(at("data/settings.dat.bad")));
             EXPECT_TRUE(fs::is_regular_file(at("data/settings.dat")));
             EXPECT_EQ(slurp(at("data/settings.dat")), bytesOf(GameSettings{}));
         }},
        {"a folder in place of the high scores is set aside",
         [&] { fs::create_directory(at("data/records.dat")); },
         [&] {
             EXPECT_TRUE(fs::is_directory(at("data/records.dat.bad")));
             EXPECT_EQ(slurp(at("data/records.dat")).size(), 480u);
             EXPECT_EQ(G.HighScores.at(0, 1).EntryScore, 10000);
         }},
        {"temporary files a kill left behind are removed",
         [&] {
             write("data/settings.dat.tmp", "half a reco");
             write("data/records.dat.tmp", "half");
             // write makes no folders, so the per-user one is made here. It must be swept too,
             // though the game folder is writable.
             fs::create_directories(at("xdg/nova-vanguard/data"));
             write("xdg/nova-vanguard/data/settings.dat.tmp", "half");
         },
         [&] {
             EXPECT_FALSE(fs::exists(at("data/settings.dat.tmp")));
             EXPECT_FALSE(fs::exists(at("data/records.dat.tmp")));
             EXPECT_FALSE(fs::exists(at("xdg/nova-vanguard/data/settings.dat.tmp")));
         }},
        {"key codes without a name go back to their defaults",
         [&] { write("data/settings.dat", bytesOf(badKeys)); },
         [&] {
             EXPECT_EQ(G.Settings.KeyRight, scan::Right);
             EXPECT_EQ(G.Settings.KeyLeft, scan::Left);
             EXPECT_EQ(G.Settings.KeyUp, scan::Up);
             EXPECT_EQ(G.Settings.KeyDown, scan::Down);
             EXPECT_EQ(G.Settings.KeyFire, scan::LCtrl);
             EXPECT_EQ(G.Settings.HotkeyCode, scan::F12);
             EXPECT_EQ(std::memcmp(&G.Settings, &G.EditedSettings, 48), 0);
         }},
        {"a Num Lock hotkey is a sound binding", [&] { write("data/settings.dat", bytesOf(numLockHotkey)); },
         [&] {
             EXPECT_EQ(G.Settings.HotkeyCode, scan::NumLock);
             EXPECT_EQ(G.Settings.KeyFire, scan::Z);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so each case clears the folders and G itself; a
        // leftover records.dat.bad, say, would push the next case's copy to another name.
        fs::remove_all(dir_ / "data");
        fs::remove_all(dir_ / "xdg");
        fs::create_directories(dir_ / "data");
        G = SharedState{};
        c.damage();
        LoadPersistentFiles();
        c.check();
    }
}

// A value saved while the game folder was read-only (so in the per-user folder) is the one the next
// start reads once the folder is writable again, and the other way round.
TEST_F(RecordsTest, LastSavedValueWinsAcrossReadOnlyAndWritableGameFolder) {
    using namespace std::chrono_literals;
    LoadPersistentFiles();
    ASSERT_EQ(G.Settings.MusicVolume, 50);
    // The newer copy is the one that counts. An hour's gap makes the later save plainly newer,
    // even where the file system's times are coarse.
    fs::last_write_time(at("data/settings.dat"), fs::last_write_time(at("data/settings.dat")) - 1h);
    {
        OrdinaryUser user(dir_);
        fs::permissions(at("data"), fs::perms::owner_write, fs::perm_options::remove);
        LoadPersistentFiles();
        EXPECT_EQ(G.Settings.MusicVolume, 50); // the game folder's copy until the player saves
        G.Settings.MusicVolume = 100;
        EXPECT_TRUE(SaveSettings(G.Settings));
        EXPECT_EQ(RecordPath("settings.dat"), (dir_ / "xdg/nova-vanguard/data/settings.dat").string());
        // Given back before the next load, which has to find the folder writable.
        fs::permissions(at("data"), fs::perms::owner_write, fs::perm_options::add);
    }
    // The newer per-user copy is read, yet RecordPath already names the game folder: where a value
    // is read from and where the next save goes are separate questions.
    LoadPersistentFiles();
    EXPECT_EQ(G.Settings.MusicVolume, 100);
    EXPECT_EQ(RecordPath("settings.dat"), at("data/settings.dat").string());
    G.Settings.MusicVolume = 70;
    EXPECT_TRUE(SaveSettings(G.Settings));
    // Now the game folder's copy is the newer one, so 70 must be read even though a per-user file
    // exists. The values 50, 100 and 70 differ so that each check shows which save was read.
    fs::last_write_time(at("xdg/nova-vanguard/data/settings.dat"),
                        fs::last_write_time(at("data/settings.dat")) - 1h);
    {
        OrdinaryUser user(dir_);
        fs::permissions(at("data"), fs::perms::owner_write, fs::perm_options::remove);
        LoadPersistentFiles();
        EXPECT_EQ(G.Settings.MusicVolume, 70);
        fs::permissions(at("data"), fs::perms::owner_write, fs::perm_options::add);
    }
}

// With a read-only game folder a damaged file cannot be moved: it is left as it is, the message says
// so, and the defaults go to the per-user folder.
TEST_F(RecordsTest, FailedSetAsideIsReportedTruthfully) {
    write("data/records.dat", std::string(100, 'x'));
    std::string said;
    {
        OrdinaryUser user(dir_);
        fs::permissions(at("data"), fs::perms::owner_write, fs::perm_options::remove);
        testing::internal::CaptureStderr();
        LoadPersistentFiles();
        said = testing::internal::GetCapturedStderr();
        fs::permissions(at("data"), fs::perms::owner_write, fs::perm_options::add);
    }
    EXPECT_NE(said.find("could not be kept aside"), std::string::npos) << said;
    EXPECT_EQ(said.find("; kept as "), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(at("data/records.dat.bad")));
    EXPECT_EQ(slurp(at("data/records.dat")), std::string(100, 'x'));
    EXPECT_EQ(slurp(at("xdg/nova-vanguard/data/records.dat")).size(), 480u);
    EXPECT_EQ(G.HighScores.at(0, 1).EntryScore, 10000);
}

TEST_F(RecordsTest, ResumeRecordSetsTheStartStateOnceAndIsRemoved) {
    write("data/boss.dat", std::string("\x00\x0c\x01\x02\x03\x04\x05\x06", 8));
    LoadPersistentFiles();
    EXPECT_EQ(G.ScreenState, ssRecords);
    EXPECT_FALSE(fs::exists(at("data/boss.dat")));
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
    fs::remove(at("data/settings.dat"));
    fs::create_directory(at("data/settings.dat")); // a folder in its place: the rename must fail
    // The failure is returned, not thrown, no temporary file stays behind, and the other record
    // can still be saved.
    EXPECT_FALSE(SaveSettings(G.Settings));
    EXPECT_FALSE(fs::exists(at("data/settings.dat.tmp")));
    EXPECT_TRUE(SaveHighScores(G.HighScores));
}

TEST(ShortString10, NeverYieldsMoreThanTenCharacters) {
    ShortString10 s;
    s.assign("Constantinople");
    EXPECT_EQ(s.Length, 10);
    EXPECT_EQ(s.str(), "Constantin");
    // str() limits itself to ten characters without relying on a repair, so a damaged Length of
    // 255 cannot lead it past the text's end.
    s.Length = 255;
    EXPECT_EQ(s.str().size(), 10u);
}

// Neither the game folder nor the per-user folder writable (a read-only home): the scores are kept in
// memory and the player is told on screen, once a run, besides the line on stderr at every failure.
TEST_F(RecordsTest, UnwritableFoldersAreSaidOnScreenOnce) {
    LoadPersistentFiles();
    fs::create_directories(at("xdg"));
    OrdinaryUser user(dir_);
    fs::permissions(at("data"), fs::perms::owner_write, fs::perm_options::remove);
    fs::permissions(at("xdg"), fs::perms::owner_write, fs::perm_options::remove);
    ShowNotice("");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveHighScores(G.HighScores));
    const std::string first = CurrentNotice();
    ShowNotice("");
    EXPECT_FALSE(SaveSettings(G.Settings));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(first.find("cannot be saved"), std::string::npos) << first;
    EXPECT_EQ(CurrentNotice(), "") << "said once";
    EXPECT_NE(said.find("could not write"), std::string::npos) << said;
    EXPECT_NE(said.find("settings.dat"), std::string::npos) << said;
    fs::permissions(at("data"), fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(at("xdg"), fs::perms::owner_write, fs::perm_options::add);
}
