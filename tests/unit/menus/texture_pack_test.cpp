#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "menus/texture_pack.h"

namespace {

void putU32(std::string& bytes, size_t at, uint32_t v) {
    if (bytes.size() < at + 4) bytes.resize(at + 4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

class TexturePack : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() / ("nv_pack_" + std::to_string(::getpid()) + ".dat");
        // Entries: 0 -> "HELLO" at 40, 1 -> empty at 100, 2 -> data running past the end, 3 -> past the end.
        std::string bytes(45, '\0');
        putU32(bytes, 0, 40), putU32(bytes, 4, 5);
        putU32(bytes, 8, 100), putU32(bytes, 12, 0);
        putU32(bytes, 16, 42), putU32(bytes, 20, 1000);
        putU32(bytes, 24, 0xfffffff0u), putU32(bytes, 28, 0x20);
        bytes.replace(40, 5, "HELLO");
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    void TearDown() override { std::filesystem::remove(path_); }
    std::filesystem::path path_;
};

} // namespace

TEST_F(TexturePack, ReadsAnEntryFromTheTable) {
    auto image = ReadPackImage(path_.string(), 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(std::string(image->begin(), image->end()), "HELLO");
}

TEST_F(TexturePack, DamagedEntriesYieldNoImage) {
    // Offset 100 lies past this 45-byte file; entry 2's data runs past it; entry 3 wraps; entry 9's slot
    // is beyond the file. None may read or allocate past the end.
    for (uint16_t index : {1, 2, 3, 9, 65535})
        EXPECT_FALSE(ReadPackImage(path_.string(), index)) << index;
    EXPECT_FALSE(ReadPackImage("no/such/pack.dat", 0));
    EXPECT_EQ(LoadPackTexture("no/such/pack.dat", 0, 1000001), 0);
}

TEST_F(TexturePack, EmptyImageAtTheEndAndWindowsPaths) {
    std::string bytes(16, '\0');
    putU32(bytes, 0, 16), putU32(bytes, 4, 0);
    const auto dir = path_.parent_path() / ("nv_pack_dir_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Empty.dat", std::ios::binary) << bytes;
    auto image = ReadPackImage((dir.string() + "\\Empty.dat"), 0);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->empty());
    std::filesystem::remove_all(dir);
}
