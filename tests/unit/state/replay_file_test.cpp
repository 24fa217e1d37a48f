// Replays: what is written reads back the same, frame by frame; a file that is not whole and ours is
// refused with one sentence, never half read.
#include "state/replay_file.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Frame {
    int32_t micros;
    replay::Input input;
};

// A short game's worth of frames: steady and uneven frame times, keys held and clicked, both pointers.
std::vector<Frame> sampleFrames() {
    std::vector<Frame> frames;
    replay::Input in;
    for (int f = 0; f < 300; ++f) {
        in.keys[57] = f % 40 < 20 ? replay::kHeld : 0;
        in.keys[203] = f == 100 ? replay::kHeld | replay::kClicked : f > 100 && f < 150 ? replay::kHeld : 0;
        in.buttons[0] = f == 7 ? replay::kHeld | replay::kClicked : 0;
        in.mouseX = f % 3 ? 0.5f : 0.25f;
        in.cursorDx = f % 5 - 2;
        in.cursorDy = -(f % 7);
        frames.push_back({f == 50 ? 1'700'000 : 13'000 + (f * 37) % 900 - 450, in});
    }
    return frames;
}

replay::Replay sampleReplay() {
    replay::Replay r;
    r.header.gameVersion = "1.2.3";
    r.header.seed = 0xdeadbeef;
    r.header.ship = 3;
    r.header.difficulty = 2;
    r.header.score = 123456;
    r.header.level = 7;
    r.header.date = 1'800'000'000;
    r.header.name = "Orla";
    r.header.windowed = 0;
    replay::FrameWriter w;
    for (const Frame& f : sampleFrames())
        w.add(f.micros, f.input);
    r.frameCount = w.frames();
    r.frames = w.bytes();
    return r;
}

TEST(ReplayFile, WrittenReplayReadsBackFrameByFrame) {
    const replay::Replay written = sampleReplay();
    replay::Replay read;
    std::string error;
    ASSERT_TRUE(replay::Decode(replay::Encode(written), read, &error)) << error;
    EXPECT_EQ(read.header, written.header);
    ASSERT_EQ(read.frameCount, 300u);
    replay::FrameReader reader(read.frames);
    int32_t micros = 0;
    replay::Input input;
    for (const Frame& f : sampleFrames()) {
        ASSERT_TRUE(reader.next(micros, input));
        EXPECT_EQ(micros, f.micros);
        EXPECT_EQ(input, f.input);
    }
    EXPECT_FALSE(reader.next(micros, input));
    EXPECT_FALSE(reader.damaged());
}

TEST(ReplayFile, DamagedFilesAreRefusedWithOneSentence) {
    const std::vector<uint8_t> good = replay::Encode(sampleReplay());
    // Offsets: magic 0..7, format 8..9, "1.2.3" with its length 10..15, seed 16..19, ship 20,
    // difficulty 21, score, level, date, the name's length at 38.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "This file is not a replay."},
        {"foreign", [](auto& b) { b[0] = 'P'; }, "This file is not a replay."},
        {"newer format", [](auto& b) { b[8] = 2; }, "This replay was made by a newer version of the game."},
        {"format 0", [](auto& b) { b[8] = 0; }, "This replay is damaged."},
        {"cut in the header", [](auto& b) { b.resize(30); }, "This replay is cut short."},
        {"cut in the frames", [](auto& b) { b.resize(b.size() - 5); }, "This replay is cut short."},
        {"bytes after the end", [](auto& b) { b.push_back(0); }, "This replay is damaged."},
        {"flipped frame byte", [](auto& b) { b[b.size() - 3] ^= 0x40; }, "This replay is damaged."},
        {"ship 9", [](auto& b) { b[20] = 9; }, "This replay is damaged."},
        {"difficulty 3", [](auto& b) { b[21] = 3; }, "This replay is damaged."},
        {"name too long", [](auto& b) { b[38] = 200; }, "This replay is damaged."},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        replay::Replay r;
        std::string error;
        EXPECT_FALSE(replay::Decode(bytes, r, &error)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
    }
}

// The checksum guards the packed bytes; the count and sizes of the header are checked against what the
// frames hold, so a file whose header was edited by hand is refused too.
TEST(ReplayFile, HeaderThatDisagreesWithItsFramesIsRefused) {
    replay::Replay r = sampleReplay();
    r.frameCount += 1;
    replay::Replay read;
    std::string error;
    EXPECT_FALSE(replay::Decode(replay::Encode(r), read, &error));
    EXPECT_EQ(error, "This replay is damaged.");
    r.frameCount = 0;
    r.frames.clear();
    EXPECT_FALSE(replay::Decode(replay::Encode(r), read, &error));
}

} // namespace
