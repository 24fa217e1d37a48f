// The program's own file access: atomic whole-file writes and bounded reads of regular files only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include "storage/storage.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(Files, ReadRegularFileKeepsToRegularFilesAndTheLimit) {
    testsupport::TempFolder folder("nv-files");
    const fs::path dir = folder.path();
    std::ofstream(dir / "five") << "12345";
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    using S = storage::ReadStatus;
    using L = storage::Longer;
    struct Case {
        const char* name;
        size_t limit;
        L longer;
        S status;
        std::string bytes;
    };
    // clang-format off
    const Case cases[] = {
        {"five",    10, L::Refuse,       S::Ok,         "12345"},
        {"five",    5,  L::Refuse,       S::Ok,         "12345"},
        {"five",    4,  L::Refuse,       S::TooLong,    ""},     // refused on its size: nothing read
        {"five",    4,  L::ReadItsStart, S::TooLong,    "1234"},
        {"five",    0,  L::ReadItsStart, S::TooLong,    ""},
        {"missing", 10, L::Refuse,       S::Missing,    ""},
        {"folder",  10, L::Refuse,       S::NotRegular, ""},
        {"pipe",    10, L::Refuse,       S::NotRegular, ""},     // a pipe without a writer would block the start
    };
    // clang-format on
    for (const Case& c : cases) {
        const storage::FileRead r = storage::ReadRegularFile(dir / c.name, c.limit, c.longer);
        EXPECT_EQ(r.status, c.status) << c.name << " " << c.limit;
        EXPECT_EQ(r.bytes, bytesOf(c.bytes)) << c.name << " " << c.limit;
    }
}

TEST(Files, WriteAtomicallyReplacesWholeAndLeavesNoTemporary) {
    testsupport::TempFolder folder("nv-files");
    const fs::path file = folder.path() / "new" / "record.dat"; // its folder is made
    ASSERT_TRUE(storage::WriteAtomically(file, bytesOf("first")));
    ASSERT_TRUE(storage::WriteAtomically(file, bytesOf("second")));
    EXPECT_EQ(storage::ReadRegularFile(file, 100).bytes, bytesOf("second"));
    EXPECT_FALSE(fs::exists(storage::TemporaryOf(file)));

    // Under a path whose folder is a file nothing can be written: false, with the reason, and no leftovers.
    std::ofstream(folder.path() / "plain") << "x";
    errno = 0;
    EXPECT_FALSE(storage::WriteAtomically(folder.path() / "plain" / "record.dat", bytesOf("x")));
    EXPECT_NE(errno, 0);
    EXPECT_EQ(storage::ReadRegularFile(folder.path() / "plain", 10).bytes, bytesOf("x"));
}

} // namespace
