// The generator makes the same bytes on every run: a second run into a fresh folder reproduces the
// build's game tree exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<char> bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), {});
}

TEST(Generator, SecondRunReproducesEveryFile) {
    // The tool is looked for beside the game folder, in the same build tree.
    fs::path tool = fs::path(NV_GAME_DIR).parent_path() / "tools" / "assetgen" / "assetgen";
    if (!fs::exists(tool)) GTEST_SKIP() << "the asset generator is not built in this tree";
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path fresh = fs::temp_directory_path() / std::string("nv-assets-").append(std::to_string(::getpid()));
    // Files left by an earlier process with the same id would otherwise be compared too.
    fs::remove_all(fresh);
    std::string cmd = "\"";
    // The quotes keep paths with spaces whole; error output still reaches the console.
    cmd.append(tool.string()).append("\" \"").append(fresh.string()).append("\" --no-preview > /dev/null");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    size_t compared = 0;
    for (const char* dir : {"data", "sound", "icons"})
        for (const auto& e : fs::recursive_directory_iterator(fresh / dir)) {
            if (!e.is_regular_file()) continue;
            fs::path rel = fs::relative(e.path(), fresh);
            fs::path built = fs::path(NV_GAME_DIR) / rel;
            ASSERT_TRUE(fs::exists(built)) << rel;
            // A plain truth check, so a mismatch does not print both files' contents.
            EXPECT_TRUE(bytes(e.path()) == bytes(built)) << rel << " differs between runs";
            ++compared;
        }
    // Keeps a nearly empty output from passing because little was compared.
    EXPECT_GT(compared, 100u);
    fs::remove_all(fresh);
}

} // namespace
