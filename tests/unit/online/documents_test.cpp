// Which files the game opens for the player: plain, non-executable files inside the game folder only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "online/online_link.h"
#include "storage/storage.h"

namespace {

namespace fs = std::filesystem;

// Builds a game folder with a sibling folder outside it, so that paths leading out have a real
// file to reach. A refusal then comes from the rule and not from a missing file.
class GameFolderDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("nv_documents_" + std::to_string(::getpid()));
        // A run that broke off may have left a folder under the same process id.
        fs::remove_all(root_);
        fs::create_directories(root_ / "game" / "WData");
        fs::create_directories(root_ / "outside");
        write("game/WData/About.html");
        write("game/WData/tool.sh");
        // Adds the owner's execute bit and keeps the other permissions; this bit alone makes
        // tool.sh no document.
        fs::permissions(root_ / "game/WData/tool.sh", fs::perms::owner_exec, fs::perm_options::add);
        write("outside/secret.txt");
        // The link's own path lies inside the game folder, so only resolving it shows that it
        // leads out.
        fs::create_symlink(root_ / "outside/secret.txt", root_ / "game/WData/link.txt");
        storage::SetGameFolder(root_ / "game");
    }
    void TearDown() override {
        // The game folder is global state, so it is reset before the folder disappears.
        storage::SetGameFolder({});
        fs::remove_all(root_);
    }
    void write(const std::string& rel) { std::ofstream(root_ / rel) << "x"; }

    fs::path root_;
};

TEST_F(GameFolderDocuments, OnlyPlainFilesOfTheGameFolder) {
    const auto about = SafeDocument("wdata\\about.HTML");
    ASSERT_TRUE(about.has_value()) << "game paths are matched without regard to case";
    // The expected path is made canonical too, since the temporary folder may itself be reached
    // through a link.
    EXPECT_EQ(*about, fs::canonical(root_ / "game/WData/About.html").string());
    EXPECT_TRUE(SafeDocument("./WData/About.html"));

    const char* refused[] = {
        "WData/tool.sh",                  // executable
        "WData/link.txt",                 // leads outside
        "../outside/secret.txt",          // climbs out
        "WData/../../outside/secret.txt", //
        "WData",                          // a folder
        "WData/missing.html",             //
        "https://example.org/",           // not a file
        "",                               //
        "C:\\WData\\About.html",          // a drive
    };
    for (const char* p : refused)
        EXPECT_FALSE(SafeDocument(p)) << p;
    // This names a file that is accepted by its relative path, so the absolute form is the only
    // reason to refuse it.
    const std::string absolute = (root_ / "game/WData/About.html").string();
    EXPECT_FALSE(SafeDocument(absolute)) << "absolute paths are not documents of the game";
    EXPECT_TRUE(FindGameFile(absolute)) << "but they are files";
    EXPECT_FALSE(OpenDocument("WData/tool.sh"));
    EXPECT_TRUE(GameFolderFile("WData/tool.sh")) << "a file of the game folder, though no document";
    // GameFolderFile drops the rule on executables but still refuses links that lead out and
    // absolute paths.
    EXPECT_FALSE(GameFolderFile("WData/link.txt"));
    EXPECT_FALSE(GameFolderFile(absolute));
}

TEST(MailLink, TheSiteIsPercentEncoded) {
    const std::string plain = MailLinkFor("https://games.example.org/free");
    // The scheme is left out of the text and spaces become %20.
    EXPECT_EQ(plain.substr(plain.find("&body=")),
              "&body=Hello,%20take%20a%20look%20at%20the%20real%20free%20games:%20games.example.org/free");
    // An "&" left as it is would begin another field of the mail link, and "#" would end the
    // query. "/" may stay, and "%" itself becomes %25.
    const std::string hostile = MailLinkFor("https://x.example.org/?a=1&attach=/etc/passwd#b%");
    EXPECT_EQ(hostile.substr(hostile.find("games:%20")),
              "games:%20x.example.org/%3Fa%3D1%26attach%3D/etc/passwd%23b%25");
    EXPECT_EQ(hostile.find("&attach"), std::string::npos);
}

} // namespace
