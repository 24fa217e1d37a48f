// The program runs headless from an empty folder and keeps its record files sound.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "game_folder.h"

using scenario::GameFolder;

TEST(Foundation, EmptyFolderRunWritesDefaultRecords) {
    GameFolder game(false);
    ASSERT_EQ(game.run(100), 0) << game.read("stderr.txt");

    std::string settings = game.read("data/settings.dat");
    ASSERT_EQ(settings.size(), 48u);
    EXPECT_EQ(settings[0], 1);                               // window mode
    EXPECT_EQ(static_cast<unsigned char>(settings[27]), 88); // F12 minimises
    EXPECT_EQ(static_cast<unsigned char>(settings[44]), 57); // Space fires

    std::string records = game.read("data/records.dat");
    ASSERT_EQ(records.size(), 480u);
    EXPECT_EQ(records.substr(0, 11), std::string("\x0a"
                                                 "Anonymous0",
                                                 11));
    int32_t first = 0;
    std::memcpy(&first, records.data() + 12, 4);
    EXPECT_EQ(first, 10000);
    EXPECT_EQ(records.substr(160, 11), std::string("\x0a"
                                                   "Anonymous1",
                                                   11));

    auto lines = game.traceLines();
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(scenario::jsonValue(lines.front(), "frame"), "1");
    EXPECT_EQ(scenario::jsonValue(lines.back(), "frame"), "100");
}

TEST(Foundation, ShortSettingsFileIsSetAsideNotFatal) {
    GameFolder game(false);
    game.write("data/settings.dat", std::string(47, '\x01'));
    ASSERT_EQ(game.run(20), 0) << game.read("stderr.txt");
    EXPECT_EQ(game.read("data/settings.dat").size(), 48u);
    EXPECT_EQ(game.read("data/settings.dat.bad").size(), 47u);
    EXPECT_NE(game.read("stderr.txt").find("settings"), std::string::npos);
}

// Names are Windows-1252 bytes; the state dump writes them as JSON escapes of their characters, so it
// stays valid JSON (plain ASCII) whatever the player typed. A country keeps only what the score exchange
// carries: accented letters become plain ones on loading, other bytes are dropped.
TEST(Foundation, StateDumpEscapesWindowsTextAsJson) {
    GameFolder game(false);
    std::string settings(48, '\0');
    const unsigned char defaults[48] = {1,   1, 0,   1, 0,   0, 0,   0, 50,  0, 0,   0,  50, 0, 0, 0,
                                        0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   88, 0,  0, 0, 0,
                                        203, 0, 205, 0, 205, 0, 203, 0, 200, 0, 208, 0,  57, 0, 0, 0};
    std::memcpy(settings.data(), defaults, 48);
    settings.replace(16, 7, std::string("\x06\xc9ire\x80\"", 7)); // "Éire€" and a quote
    game.write("data/settings.dat", settings);
    std::string records(480, '\0');
    records.replace(0, 6, std::string("\x05Ren\xe9\x9c", 6)); // "René" and "œ"
    game.write("data/records.dat", records);
    ASSERT_EQ(game.run(2), 0) << game.read("stderr.txt");

    std::string dump = game.read("state.json");
    for (unsigned char c : dump)
        ASSERT_LT(c, 0x80) << "a raw byte in the dump";
    EXPECT_NE(dump.find(R"("Country": "Eire\"")"), std::string::npos) << dump;
    EXPECT_NE(dump.find(R"("name": "Ren\u00e9\u0153")"), std::string::npos) << dump;
}

TEST(Foundation, ResumeRecordIsConsumedAndCloseRequestEndsTheRun) {
    GameFolder game(false);
    game.write("data/boss.dat", std::string("\x00\x0c\x00\x00\x00\x00\x00\x00", 8));
    ASSERT_EQ(game.run(1000, "5 close\n"), 0) << game.read("stderr.txt");
    EXPECT_FALSE(std::filesystem::exists(game / "data/boss.dat"));
    EXPECT_EQ(game.traceLines().size(), 5u); // the close request of frame 5 ends the run after it
}

TEST(Foundation, PlayUrlOpensOnlyWebAddresses) {
    GameFolder game(false);
    game.write("play.url", "[InternetShortcut]\r\nURL=https://example.org/play\r\n");
    ASSERT_EQ(game.run(3), 0);
    EXPECT_NE(game.read("state.json").find("\"Opened\": [\"https://example.org/play\"]"), std::string::npos);
    GameFolder odd(false);
    odd.write("play.url", "[InternetShortcut]\nURL=file:///etc/passwd\n");
    ASSERT_EQ(odd.run(3), 0);
    EXPECT_NE(odd.read("state.json").find("\"Opened\": []"), std::string::npos);
}

namespace {

// Runs a command; its standard output, and its exit code in `code`.
std::string commandOutput(const std::string& command, int& code) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        code = -1;
        return out;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = pclose(pipe);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

} // namespace

// --help lists every option the README documents and ends at once, as does --version; a wrong option
// points to --help and fails.
TEST(Foundation, HelpAndVersionAnswerAndEnd) {
    int code = -1;
    const std::string help = commandOutput("'" NV_PROGRAM "' --help", code);
    EXPECT_EQ(code, 0);
    for (const char* option : {"--headless", "--frames", "--max-fps", "--script", "--seed", "--trace",
                               "--dump-state", "--screenshot", "--game-dir", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    const std::string version = commandOutput("'" NV_PROGRAM "' --version", code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(version.rfind("novavanguard ", 0), 0u) << version;
    EXPECT_GT(version.find_first_of("0123456789"), 0u);
    commandOutput("'" NV_PROGRAM "' --frobnicate 2>&1", code);
    EXPECT_EQ(code, 2);
}

// scripts/run installs what building and playing need and nothing the tests alone need; scripts/test
// installs both.
TEST(Foundation, SetupInstallsTestPackagesOnlyForTheTests) {
    int code = -1;
    const std::string setup = "sh '" NV_SOURCE_DIR "/scripts/setup' --list";
    const std::string play = "\n" + commandOutput(setup, code) + "\n";
    ASSERT_EQ(code, 0);
    const std::string all = "\n" + commandOutput(setup + " --tests", code) + "\n";
    ASSERT_EQ(code, 0);
    for (const char* p : {"libsdl2-dev", "libbullet-dev", "fonts-dejavu-core", "xdg-utils"}) {
        EXPECT_NE(play.find(std::string("\n") + p + "\n"), std::string::npos) << p;
        EXPECT_NE(all.find(std::string("\n") + p + "\n"), std::string::npos) << p;
    }
    for (const char* p :
         {"libgtest-dev", "libbenchmark-dev", "xvfb", "postgresql", "clang", "clang-format"}) {
        EXPECT_EQ(play.find(std::string("\n") + p + "\n"), std::string::npos) << p;
        EXPECT_NE(all.find(std::string("\n") + p + "\n"), std::string::npos) << p;
    }
    // scripts/run asks for the playing set and builds without the tests; scripts/test asks for all.
    std::ifstream run(NV_SOURCE_DIR "/scripts/run"), test(NV_SOURCE_DIR "/scripts/test");
    const std::string runText{std::istreambuf_iterator<char>(run), {}};
    const std::string testText{std::istreambuf_iterator<char>(test), {}};
    EXPECT_NE(runText.find("scripts/setup\n"), std::string::npos);
    EXPECT_NE(runText.find("-DNV_BUILD_TESTS=OFF"), std::string::npos);
    EXPECT_NE(testText.find("scripts/setup --tests\n"), std::string::npos);
}
