// A replay: everything needed to play a game again exactly as it went. The game's own random generator is
// seeded from `seed` when the game starts, so the game is fixed by its choices, its seed and, per frame,
// the frame's length and the input the game read.
//
// On disk, little-endian (format 2):
//   "NVREPLAY"  u16 format version  u8 length + game version  u32 seed  u8 ship  u8 difficulty
//   i32 final score  i32 final level  i64 date (seconds since 1970, UTC)  u8 length + name (at most 10)
//   u8 windowed  u16 x 5 game keys (right, left, up, down, fire)  u8 minimise hotkey  u8 its modifiers
//   (1 Shift, 2 Alt, 4 Ctrl)  16 bytes ticket (all zero: none)  u32 frames  u32 frame bytes
//   u32 packed bytes, the frames packed with zlib, u32 checkpoints, u64 x checkpoints (state hashes),
//   then the CRC-32 of every byte before it.
// Format 1 (still read, so that kept replays stay watchable) has no ticket and no checkpoints, and its
// CRC-32 covers the packed frames only: nothing vouches for its header, so it is never called verified.
// A frame: zig-zag varint of the change in microseconds since the last frame, a byte of what changed
// (1 keys, 2 buttons, 4 engine pointer, 8 desktop pointer) and of two states (16 the game steers by the
// desktop pointer, as in a window; 32 the window lost the focus before the frame), then for each change in
// that order: varint count and (scan code, state) pairs; one byte of button states; two 32-bit floats;
// two zig-zag varints.
// A checkpoint is the game's state hash at the end of the first frame at or past each kCheckpointSeconds
// of recorded time, and the last one the hash as the game left play (none for a game the program's end
// cut short).
//
// Bounds, from what a real game can be. A level lasts 15 s per level plus 40, at most 130 s of a level
// clock that runs 2.5 % fast; with banners, loading pictures and re-entries a level takes at most about
// three minutes, and a game that reaches level kMaxLevel (99) has played some 3.5 hours. kMaxGameSeconds
// (6 hours of recorded time, pauses included) covers that and long pauses. The engine draws at most 200
// frames a second, so a game has at most kMaxFrames = 6 h x 200 = 4,320,000 frames. Recorded play takes
// 2.0 to 3.2 bytes a frame; kMaxFrameBytesTotal allows 4 a frame on average (17.3 MB raw), and zlib never
// packs them into more than that plus a thousandth, so a file larger than kMaxFileBytes (18 MB) is none
// of ours. A frame always has a length except the first after the frame clock starts (the program's
// start, an engine restart, a minimised window brought back), so at most kMaxStillFrames of no length.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace replay {

constexpr uint16_t kFormatVersion = 2;
constexpr size_t kMaxName = 10;
constexpr int32_t kMaxLevel = 99;
constexpr int32_t kMaxScore = 99'999'999;
constexpr int64_t kMaxGameSeconds = 6 * 3600;
constexpr uint32_t kMaxFrames = static_cast<uint32_t>(kMaxGameSeconds * 200);
constexpr uint32_t kMaxFrameBytesTotal = 4 * kMaxFrames;
constexpr uint32_t kMaxStillFrames = 1000;
constexpr size_t kMaxFileBytes = 18u << 20;
constexpr int64_t kCheckpointSeconds = 5;
constexpr uint32_t kMaxCheckpoints = static_cast<uint32_t>(kMaxGameSeconds / kCheckpointSeconds + 2);

// Key and button states as the game reads them: bit 0 held, bit 1 went down this frame.
constexpr uint8_t kHeld = 1, kClicked = 2;

// The input of one frame as the game read it.
struct Input {
    std::array<uint8_t, 256> keys{};    // by scan code
    std::array<uint8_t, 2> buttons{};   // left, right
    float mouseX = 0.5f, mouseY = 0.5f; // the engine's pointer, 0..1 across and down the picture
    int32_t cursorDx = 0, cursorDy = 0; // the desktop pointer from the desktop's centre, in pixels
    bool windowed = true;   // the game steers by the desktop pointer (in a window), not the engine's
    bool focusLost = false; // the window lost the focus just before this frame (a game in play pauses)
    bool operator==(const Input&) const = default;
};

struct Header {
    std::string gameVersion;
    uint32_t seed = 0;
    uint8_t ship = 1;       // 1..4
    uint8_t difficulty = 0; // 0..2
    int32_t score = 0;
    int32_t level = 0;
    int64_t date = 0;
    std::string name; // empty until the player entered one
    uint8_t windowed = 1;
    std::array<uint16_t, 5> keys{205, 203, 200, 208, 57}; // right, left, up, down, fire
    uint8_t hotkey = 88;                                  // the minimise hotkey's scan code (F12)
    uint8_t hotkeyMods = 0;                               // 1 Shift, 2 Alt, 4 Ctrl
    std::array<uint8_t, 16> ticket{};                     // the score server's seed ticket; zero: none
    bool operator==(const Header&) const = default;
};

// Frames as they are kept while a game runs: already encoded, appended to a buffer reserved before play.
class FrameWriter {
public:
    void reserve(size_t bytes) { bytes_.reserve(bytes); }
    void clear();
    void add(int32_t micros, const Input& input);
    uint32_t frames() const { return frames_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    uint32_t frames_ = 0;
    int32_t lastMicros_ = 0;
    Input last_;
};

// Reads the frames back one by one; false at the end or on a damaged frame (error() says which).
class FrameReader {
public:
    explicit FrameReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool next(int32_t& micros, Input& input);
    bool atEnd() const { return at_ == bytes_.size(); }
    bool damaged() const { return damaged_; }
    // The recorded time of the frames read so far, in microseconds.
    int64_t elapsedMicros() const { return elapsed_; }

private:
    bool fail();
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
    int64_t elapsed_ = 0;
    uint32_t still_ = 0;
    int32_t lastMicros_ = 0;
    Input last_;
    bool damaged_ = false;
};

struct Replay {
    Header header;
    uint16_t format = kFormatVersion; // as read; written always in the current format
    uint32_t frameCount = 0;
    std::vector<uint8_t> frames;       // encoded, unpacked
    std::vector<uint64_t> checkpoints; // state hashes (format 2), the last one at the game's end
};

// The checkpoint due at the end of a frame after `before` and then `after` microseconds of recorded time:
// true when the frame reaches the next kCheckpointSeconds.
inline bool CheckpointDue(int64_t before, int64_t after) {
    constexpr int64_t period = kCheckpointSeconds * 1'000'000;
    return after / period > before / period;
}

// The file's bytes: header and packed frames.
std::vector<uint8_t> Encode(const Replay& replay);
// Reads a whole file's bytes; on any fault (not a replay, a newer format, too large, truncated, damaged,
// a header value out of range, frames that do not decode or could not occur) returns false with one
// sentence for the player in `error`.
bool Decode(const std::vector<uint8_t>& bytes, Replay& replay, std::string* error);

// Files: written whole through a temporary file and a rename; read with the magic looked at first and
// nothing larger than kMaxFileBytes read at all.
bool Save(const std::string& path, const Replay& replay, std::string* error);
bool Load(const std::string& path, Replay& replay, std::string* error);

} // namespace replay
