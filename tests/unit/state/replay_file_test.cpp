// Replays: what is written reads back the same, frame by frame; a file that is not whole and ours is
// refused with one sentence, never half read.
#include "state/replay_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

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
        {"newer format", [](auto& b) { b[8] = 3; }, "This replay was made by a newer version of the game."},
        {"format 0", [](auto& b) { b[8] = 0; }, "This replay is damaged."},
        {"cut in the header", [](auto& b) { b.resize(30); }, "This replay is cut short."},
        {"cut in the magic", [](auto& b) { b.resize(5); }, "This replay is cut short."},
        {"cut after the magic", [](auto& b) { b.resize(9); }, "This replay is cut short."},
        {"cut in the frames", [](auto& b) { b.resize(b.size() - 5); }, "This replay is cut short."},
        {"score edited", [](auto& b) { b[22] ^= 1; }, "This replay is damaged."},
        {"seed edited", [](auto& b) { b[16] ^= 1; }, "This replay is damaged."},
        {"ticket edited", [](auto& b) { b[70] ^= 1; }, "This replay is damaged."},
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

uint32_t crc32Of(const uint8_t* p, size_t n) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The file's CRC made right again after an edit, as someone who knows the format would.
void fixCrc(std::vector<uint8_t>& b) {
    const uint32_t crc = crc32Of(b.data(), b.size() - 4);
    std::memcpy(b.data() + b.size() - 4, &crc, 4);
}

// Every single bit flipped anywhere in the file is refused; so is every header value out of its range
// even with the CRC made right.
TEST(ReplayFile, EveryBitFlipAndEveryHeaderValueOutOfRangeIsRefused) {
    const std::vector<uint8_t> good = replay::Encode(sampleReplay());
    int accepted = 0;
    for (size_t i = 0; i < good.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> bytes = good;
            bytes[i] ^= static_cast<uint8_t>(1 << bit);
            replay::Replay r;
            std::string error;
            accepted += replay::Decode(bytes, r, &error);
        }
    EXPECT_EQ(accepted, 0) << "of " << good.size() * 8 << " flips";

    auto put32 = [](std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
    struct Edit {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> edit;
    };
    const Edit edits[] = {
        {"score -1", [&](auto& b) { put32(b, 22, -1); }},
        {"score 2^31-1", [&](auto& b) { put32(b, 22, 0x7fffffff); }},
        {"level 0", [&](auto& b) { put32(b, 26, 0); }},
        {"level 99999", [&](auto& b) { put32(b, 26, 99999); }},
        {"date before 1970", [&](auto& b) { b[37] = 0x80; }},
        {"ship 0", [](auto& b) { b[20] = 0; }},
        {"windowed 2", [](auto& b) { b[43] = 2; }},
        {"fire key 0", [](auto& b) { b[52] = 0, b[53] = 0; }},
        {"fire key 300", [](auto& b) { b[52] = 0x2c, b[53] = 1; }},
        {"modifiers 8", [](auto& b) { b[55] = 8; }},
        {"a control byte in the name", [](auto& b) { b[39] = 7; }},
    };
    for (const Edit& e : edits) {
        std::vector<uint8_t> bytes = good;
        e.edit(bytes);
        fixCrc(bytes);
        replay::Replay r;
        std::string error;
        EXPECT_FALSE(replay::Decode(bytes, r, &error)) << e.what;
        EXPECT_EQ(error, "This replay is damaged.") << e.what;
    }
    std::vector<uint8_t> same = good;
    fixCrc(same);
    replay::Replay r;
    EXPECT_TRUE(replay::Decode(same, r, nullptr)) << "the CRC fix-up itself changes nothing";
}

// Files that would cost more than a real game: frames of no length beyond the few a game has, more
// recorded time than a game can last, more frames than the cap, a header claiming far more frame bytes
// than the file packs; and a file of a real shape but too large is refused before it is read.
TEST(ReplayFile, FilesBeyondARealGameAreRefusedCheaply) {
    auto encoded = [](int frames, int32_t micros) {
        replay::Replay r = sampleReplay();
        replay::FrameWriter w;
        for (int f = 0; f < frames; ++f)
            w.add(micros, replay::Input{});
        r.frameCount = w.frames();
        r.frames = w.bytes();
        return replay::Encode(r);
    };
    replay::Replay r;
    std::string error;
    EXPECT_TRUE(replay::Decode(encoded(replay::kMaxStillFrames, 0), r, &error)) << error;
    EXPECT_FALSE(replay::Decode(encoded(replay::kMaxStillFrames + 1, 0), r, &error));
    EXPECT_FALSE(
        replay::Decode(encoded(static_cast<int>(replay::kMaxGameSeconds) + 1, 1'000'000), r, &error));
    EXPECT_TRUE(replay::Decode(encoded(static_cast<int>(replay::kMaxGameSeconds), 1'000'000), r, &error));

    // A header claiming more frames or frame bytes than any game has, its CRC right.
    std::vector<uint8_t> bytes = replay::Encode(sampleReplay());
    const size_t counts = 56 + 16; // after the modifiers and the ticket
    const uint32_t tooMany = replay::kMaxFrames + 1, bomb = 256u << 20;
    std::memcpy(bytes.data() + counts, &tooMany, 4);
    fixCrc(bytes);
    EXPECT_FALSE(replay::Decode(bytes, r, &error));
    bytes = replay::Encode(sampleReplay());
    std::memcpy(bytes.data() + counts + 4, &bomb, 4);
    fixCrc(bytes);
    EXPECT_FALSE(replay::Decode(bytes, r, &error));

    // A zlib bomb under a right CRC: 16 MB of zeros that pack into a few kilobytes, claimed as frames.
    std::vector<uint8_t> zeros(16u << 20, 0);
    uLongf packedSize = compressBound(static_cast<uLong>(zeros.size()));
    std::vector<uint8_t> packed(packedSize);
    ASSERT_EQ(compress2(packed.data(), &packedSize, zeros.data(), static_cast<uLong>(zeros.size()), 9), Z_OK);
    packed.resize(packedSize);
    std::vector<uint8_t> head = replay::Encode(sampleReplay());
    head.resize(counts);
    const uint32_t frames = 4u << 20, raw = static_cast<uint32_t>(zeros.size()),
                   size = static_cast<uint32_t>(packed.size());
    const uint64_t none = 0; // no checkpoints, and room for the CRC
    for (uint32_t v : {frames, raw, size})
        head.insert(head.end(), reinterpret_cast<const uint8_t*>(&v),
                    reinterpret_cast<const uint8_t*>(&v) + 4);
    head.insert(head.end(), packed.begin(), packed.end());
    head.insert(head.end(), reinterpret_cast<const uint8_t*>(&none),
                reinterpret_cast<const uint8_t*>(&none) + 8);
    fixCrc(head);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_FALSE(replay::Decode(head, r, &error));
    getrusage(RUSAGE_SELF, &after);
    const double cpu = (after.ru_utime.tv_sec - before.ru_utime.tv_sec) +
                       (after.ru_utime.tv_usec - before.ru_utime.tv_usec) / 1e6;
    EXPECT_LT(cpu, 0.5) << "CPU seconds for the bomb";
    EXPECT_LT(after.ru_maxrss, before.ru_maxrss + 50 * 1024) << "kB of peak memory beyond the test's own";

    // On disk, a large file is refused after its first bytes: on its magic, or on its size. (Sparse
    // files: they take no room.)
    const std::string dir = ::testing::TempDir();
    for (const char* start : {"NVREPLAY", "PK\x03\x04zip"}) {
        const std::string path = dir + "/large.nvr";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs(start, f);
        std::fclose(f);
        ASSERT_EQ(truncate(path.c_str(), 200 << 20), 0);
        getrusage(RUSAGE_SELF, &before);
        EXPECT_FALSE(replay::Load(path, r, &error));
        getrusage(RUSAGE_SELF, &after);
        EXPECT_EQ(error,
                  start[0] == 'N' ? "This file is too large to be a replay." : "This file is not a replay.");
        EXPECT_LT(after.ru_maxrss, before.ru_maxrss + 10 * 1024) << "kB read for " << start;
        std::remove(path.c_str());
    }

    // A file too large to be a replay is refused on its size, after its magic only.
    EXPECT_FALSE(replay::Decode(std::vector<uint8_t>(replay::kMaxFileBytes + 1, 'N'), r, &error));
    std::vector<uint8_t> huge(replay::kMaxFileBytes + 1, 0);
    std::memcpy(huge.data(), "NVREPLAY", 8);
    EXPECT_FALSE(replay::Decode(huge, r, &error));
    EXPECT_EQ(error, "This file is too large to be a replay.");
}

// A replay kept by an earlier version (format 1: no ticket, no checkpoints, a CRC of the packed frames
// only) still reads, frame for frame, and says which format it is; damaged, it is refused as before.
TEST(ReplayFile, FormatOneFilesStillRead) {
    const replay::Replay written = sampleReplay();
    const std::vector<uint8_t> two = replay::Encode(written);
    const size_t ticket = 56, counts = ticket + 16;
    uint32_t packedSize = 0;
    std::memcpy(&packedSize, two.data() + counts + 8, 4);
    std::vector<uint8_t> one;
    one.reserve(two.size());
    one.insert(one.end(), two.begin(), two.begin() + ticket);
    one[8] = 1;
    one.insert(one.end(), two.begin() + counts, two.begin() + counts + 12);
    const uint8_t* packed = two.data() + counts + 12;
    const uint32_t crc = crc32Of(packed, packedSize);
    one.insert(one.end(), reinterpret_cast<const uint8_t*>(&crc), reinterpret_cast<const uint8_t*>(&crc) + 4);
    one.insert(one.end(), packed, packed + packedSize);

    replay::Replay read;
    std::string error;
    ASSERT_TRUE(replay::Decode(one, read, &error)) << error;
    EXPECT_EQ(read.format, 1);
    EXPECT_EQ(read.header, written.header);
    EXPECT_EQ(read.frames, written.frames);
    EXPECT_TRUE(read.checkpoints.empty());
    one[one.size() - 3] ^= 0x10;
    EXPECT_FALSE(replay::Decode(one, read, &error));
    EXPECT_EQ(error, "This replay is damaged.");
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
