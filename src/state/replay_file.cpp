#include "state/replay_file.h"

#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "storage/storage.h"

namespace replay {

namespace {

constexpr char kMagic[8] = {'N', 'V', 'R', 'E', 'P', 'L', 'A', 'Y'};
// The most one frame can take (every key changed, both pointers moved).
constexpr size_t kMaxFrameBytes = 5 + 1 + 3 + 2 * 256 + 1 + 8 + 10;
constexpr size_t kMaxVersion = 32;
// A year after which no replay was made (2100-01-01), for the date's range.
constexpr int64_t kLatestDate = 4'102'444'800;

// These four say that data follows in the frame; the two below carry their value in the flag
// itself. Together they reach 63, the limit FrameReader checks.
constexpr uint8_t kKeysChanged = 1, kButtonsChanged = 2, kMouseChanged = 4, kCursorChanged = 8;
constexpr uint8_t kWindowed = 16, kFocusLost = 32;

// ---- Bytes -----------------------------------------------------------------------------------------------

void putUnsigned(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
void putVarint(std::vector<uint8_t>& out, uint32_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

// Maps small values of either sign to small unsigned ones, which stay short as varints: 0, -1, 1,
// -2 become 0, 1, 2, 3.
uint32_t zigzag(int32_t v) {
    return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31);
}

int32_t unzigzag(uint32_t v) {
    // The second part is 0 for even v and all ones for odd v, so 3 gives 1 with every bit flipped,
    // which is -2.
    return static_cast<int32_t>((v >> 1) ^ (~(v & 1) + 1));
}

void putFloat(std::vector<uint8_t>& out, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    putUnsigned(out, bits, 4);
}

// The length goes in one byte, so most must not exceed 255; longer text is cut.
void putText(std::vector<uint8_t>& out, const std::string& text, size_t most) {
    const size_t n = std::min(text.size(), most);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

// Reads from a byte range; any read past its end leaves `ok` false for good.
struct Cursor {
    const uint8_t* at;
    const uint8_t* end;
    bool ok = true;
    bool malformed = false; // a value no writer makes, as opposed to bytes missing

    uint64_t take(int bytes) {
        // A short read returns 0 and moves nothing, so callers can read a run of fields and test
        // ok once afterwards.
        if (end - at < bytes) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(at[i]) << (8 * i);
        at += bytes;
        return v;
    }
    uint32_t varint() {
        uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (at == end) break;
            const uint8_t b = *at++;
            // The fifth byte starts at bit 28, where only four bits are left.
            if (shift == 28 && b > 0x0f) break; // more than 32 bits
            v |= static_cast<uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    float real() {
        const auto bits = static_cast<uint32_t>(take(4));
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    std::string text(size_t most) {
        const auto n = static_cast<size_t>(take(1));
        // A length above the limit is malformed as well as not ok; a fitting length with too few
        // bytes left is only not ok. Decode words its refusal by this.
        if (n > most) malformed = true;
        if (n > most || static_cast<size_t>(end - at) < n) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(at), n);
        at += n;
        return s;
    }
};

bool inPicture(float v) {
    return std::isfinite(v) && v >= 0 && v <= 1;
}

} // namespace

// ---- Frames ----------------------------------------------------------------------------------------------

void FrameWriter::clear() {
    bytes_.clear();
    frames_ = 0;
    lastMicros_ = 0;
    last_ = Input{};
}

// Costs two bytes when nothing changed and the time step is small: a frame of 16,650 after one of
// 16,600 stores the step of 50 as the varint 100, then the flags.
void FrameWriter::add(int32_t micros, const Input& in) {
    putVarint(bytes_, zigzag(micros - lastMicros_));
    lastMicros_ = micros;
    int changedKeys = 0;
    if (in.keys != last_.keys) // most frames change no key: one comparison of the whole array
        for (size_t k = 0; k < in.keys.size(); ++k)
            changedKeys += in.keys[k] != last_.keys[k];
    uint8_t what = 0;
    if (changedKeys) what |= kKeysChanged;
    if (in.buttons != last_.buttons) what |= kButtonsChanged;
    if (in.mouseX != last_.mouseX || in.mouseY != last_.mouseY) what |= kMouseChanged;
    if (in.cursorDx != last_.cursorDx || in.cursorDy != last_.cursorDy) what |= kCursorChanged;
    if (in.windowed) what |= kWindowed;
    if (in.focusLost) what |= kFocusLost;
    bytes_.push_back(what);
    if (what & kKeysChanged) {
        putVarint(bytes_, static_cast<uint32_t>(changedKeys));
        for (size_t k = 0; k < in.keys.size(); ++k) {
            if (in.keys[k] == last_.keys[k]) continue;
            bytes_.push_back(static_cast<uint8_t>(k));
            bytes_.push_back(in.keys[k]);
        }
    }
    // Two bits for each button: states 1 and 3 give 1 + 12 = 13, which next splits back into 1 and
    // 3.
    if (what & kButtonsChanged) bytes_.push_back(static_cast<uint8_t>(in.buttons[0] | in.buttons[1] << 2));
    if (what & kMouseChanged) {
        putFloat(bytes_, in.mouseX);
        putFloat(bytes_, in.mouseY);
    }
    if (what & kCursorChanged) {
        putVarint(bytes_, zigzag(in.cursorDx));
        putVarint(bytes_, zigzag(in.cursorDy));
    }
    // Only now, because every comparison above needs the previous frame.
    last_ = in;
    ++frames_;
}

bool FrameReader::fail() {
    damaged_ = true;
    at_ = bytes_.size();
    return false;
}

bool FrameReader::next(int32_t& micros, Input& input) {
    if (damaged_ || atEnd()) return false;
    Cursor c{bytes_.data() + at_, bytes_.data() + bytes_.size()};
    const int64_t m = static_cast<int64_t>(lastMicros_) + unzigzag(c.varint());
    const auto what = static_cast<uint8_t>(c.take(1));
    if (!c.ok || m < INT32_MIN || m > INT32_MAX || what > 63) return fail();
    Input in = last_;
    in.windowed = (what & kWindowed) != 0;
    in.focusLost = (what & kFocusLost) != 0;
    if (what & kKeysChanged) {
        const uint32_t n = c.varint();
        if (n == 0 || n > in.keys.size()) return fail();
        for (uint32_t i = 0; i < n && c.ok; ++i) {
            const auto key = static_cast<uint8_t>(c.take(1));
            const auto state = static_cast<uint8_t>(c.take(1));
            if (state > (kHeld | kClicked)) return fail();
            in.keys[key] = state;
        }
    }
    if (what & kButtonsChanged) {
        const auto b = static_cast<uint8_t>(c.take(1));
        if (b > 15) return fail();
        in.buttons = {static_cast<uint8_t>(b & 3), static_cast<uint8_t>(b >> 2)};
    }
    if (what & kMouseChanged) {
        in.mouseX = c.real();
        in.mouseY = c.real();
        if (!inPicture(in.mouseX) || !inPicture(in.mouseY)) return fail();
    }
    if (what & kCursorChanged) {
        in.cursorDx = unzigzag(c.varint());
        in.cursorDy = unzigzag(c.varint());
    }
    if (!c.ok || m < 0) return fail(); // the clock never runs backwards
    // A frame has a length but the first after the clock starts; all of them last no more than a game.
    if (m == 0 && ++still_ > kMaxStillFrames) return fail();
    elapsed_ += m;
    if (elapsed_ > kMaxGameSeconds * 1'000'000) return fail();
    at_ = static_cast<size_t>(c.at - bytes_.data());
    micros = lastMicros_ = static_cast<int32_t>(m);
    input = last_ = in;
    return true;
}

// ---- Files -----------------------------------------------------------------------------------------------

std::vector<uint8_t> Encode(const Replay& r) {
    const Header& h = r.header;
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    putUnsigned(out, kFormatVersion, 2);
    putText(out, h.gameVersion, kMaxVersion);
    putUnsigned(out, h.seed, 4);
    out.push_back(h.ship);
    out.push_back(h.difficulty);
    putUnsigned(out, static_cast<uint32_t>(h.score), 4);
    putUnsigned(out, static_cast<uint32_t>(h.level), 4);
    putUnsigned(out, static_cast<uint64_t>(h.date), 8);
    putText(out, h.name, kMaxName);
    out.push_back(h.windowed);
    for (uint16_t k : h.keys)
        putUnsigned(out, k, 2);
    out.push_back(h.hotkey);
    out.push_back(h.hotkeyMods);
    out.insert(out.end(), h.ticket.begin(), h.ticket.end());
    uLongf packedSize = compressBound(static_cast<uLong>(r.frames.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, r.frames.data(), static_cast<uLong>(r.frames.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        packedSize = 0; // cannot happen with a buffer of compressBound's size
    packed.resize(packedSize);
    putUnsigned(out, r.frameCount, 4);
    putUnsigned(out, r.frames.size(), 4);
    putUnsigned(out, packed.size(), 4);
    out.insert(out.end(), packed.begin(), packed.end());
    putUnsigned(out, r.checkpoints.size(), 4);
    for (uint64_t c : r.checkpoints)
        putUnsigned(out, c, 8);
    putUnsigned(out, crc32(0, out.data(), static_cast<uInt>(out.size())), 4);
    return out;
}

namespace {

// Printable Windows-1252 text: what the name entry and the version string can hold.
bool printable(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool headerInRange(const Header& h) {
    bool keys = true;
    for (uint16_t k : h.keys)
        keys = keys && k >= 1 && k <= 255;
    return h.ship >= 1 && h.ship <= 4 && h.difficulty <= 2 && h.score >= 0 && h.score <= kMaxScore &&
           h.level >= 1 && h.level <= kMaxLevel && h.date >= 0 && h.date <= kLatestDate && h.windowed <= 1 &&
           keys && h.hotkey >= 1 && h.hotkeyMods <= 7 && printable(h.name) && printable(h.gameVersion) &&
           !h.gameVersion.empty();
}

// Deflate packs at most 1032 bytes into one (a long run of one byte), with a few bytes of framing.
constexpr uint64_t kMostInflation = 1032;

// Unpacks exactly `rawSize` bytes, a bounded piece at a time; more or fewer bytes than claimed are
// refused as soon as they show.
bool inflateFrames(const uint8_t* packed, size_t packedSize, uint32_t rawSize, std::vector<uint8_t>& out) {
    out.clear();
    // What the packed bytes can hold at most, so the room taken is bounded by the file's own size.
    if (rawSize > uint64_t{packedSize} * kMostInflation + 64) return false;
    out.reserve(rawSize);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(packed);
    z.avail_in = static_cast<uInt>(packedSize);
    constexpr size_t kPiece = 64u << 10;
    uint8_t piece[kPiece];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = piece;
        z.avail_out = kPiece;
        rc = inflate(&z, Z_NO_FLUSH);
        const size_t got = kPiece - z.avail_out;
        if (out.size() + got > rawSize) {
            rc = Z_DATA_ERROR;
            break;
        }
        out.insert(out.end(), piece, piece + got);
        if (rc == Z_BUF_ERROR) rc = Z_DATA_ERROR; // the input ended inside the stream
    }
    const bool ok = rc == Z_STREAM_END && out.size() == rawSize && z.avail_in == 0;
    inflateEnd(&z);
    return ok;
}

} // namespace

bool Decode(const std::vector<uint8_t>& bytes, Replay& r, std::string* error) {
    auto refuse = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    const size_t magicSeen = std::min(bytes.size(), sizeof kMagic);
    if (bytes.empty() || std::memcmp(bytes.data(), kMagic, magicSeen) != 0)
        return refuse("This file is not a replay.");
    if (bytes.size() > kMaxFileBytes) return refuse("This file is too large to be a replay.");
    Cursor c{bytes.data() + magicSeen, bytes.data() + bytes.size()};
    if (magicSeen < sizeof kMagic) c.ok = false;
    const auto version = static_cast<uint16_t>(c.take(2));
    if (c.ok && version > kFormatVersion)
        return refuse("This replay was made by a newer version of the game.");
    if (c.ok && version == 0) return refuse("This replay is damaged.");
    Header h;
    h.gameVersion = c.text(kMaxVersion);
    h.seed = static_cast<uint32_t>(c.take(4));
    h.ship = static_cast<uint8_t>(c.take(1));
    h.difficulty = static_cast<uint8_t>(c.take(1));
    h.score = static_cast<int32_t>(c.take(4));
    h.level = static_cast<int32_t>(c.take(4));
    h.date = static_cast<int64_t>(c.take(8));
    h.name = c.text(kMaxName);
    h.windowed = static_cast<uint8_t>(c.take(1));
    for (uint16_t& k : h.keys)
        k = static_cast<uint16_t>(c.take(2));
    h.hotkey = static_cast<uint8_t>(c.take(1));
    h.hotkeyMods = static_cast<uint8_t>(c.take(1));
    if (version >= 2)
        for (uint8_t& b : h.ticket)
            b = static_cast<uint8_t>(c.take(1));
    const auto frameCount = static_cast<uint32_t>(c.take(4));
    const auto rawSize = static_cast<uint32_t>(c.take(4));
    const auto packedSize = static_cast<uint32_t>(c.take(4));
    const auto packedCrc = version == 1 ? static_cast<uint32_t>(c.take(4)) : 0;
    if (c.malformed) return refuse("This replay is damaged.");
    if (!c.ok) return refuse("This replay is cut short.");
    const auto left = static_cast<size_t>(c.end - c.at);
    if (left < packedSize) return refuse("This replay is cut short.");
    const uint8_t* packed = c.at;
    std::vector<uint64_t> checkpoints;
    if (version == 1) {
        if (left > packedSize) return refuse("This replay is damaged.");
        if (crc32(0, packed, packedSize) != packedCrc) return refuse("This replay is damaged.");
    } else {
        // The checkpoints, then the CRC-32 of the whole file before it.
        Cursor tail{packed + packedSize, c.end};
        const auto count = static_cast<uint32_t>(tail.take(4));
        if (tail.ok && count > kMaxCheckpoints) return refuse("This replay is damaged.");
        if (tail.ok && static_cast<size_t>(tail.end - tail.at) < uint64_t{count} * 8 + 4)
            return refuse("This replay is cut short.");
        if (!tail.ok) return refuse("This replay is cut short.");
        for (uint32_t i = 0; i < count; ++i)
            checkpoints.push_back(tail.take(8));
        const size_t covered = static_cast<size_t>(tail.at - bytes.data());
        const auto crc = static_cast<uint32_t>(tail.take(4));
        if (tail.at != tail.end) return refuse("This replay is damaged.");
        if (crc32(0, bytes.data(), static_cast<uInt>(covered)) != crc)
            return refuse("This replay is damaged.");
    }
    const bool sizes = frameCount >= 1 && frameCount <= kMaxFrames && rawSize >= 2 * uint64_t{frameCount} &&
                       rawSize <= kMaxFrameBytes * frameCount && rawSize <= kMaxFrameBytesTotal &&
                       packedSize <= kMaxFileBytes;
    if (!sizes || !headerInRange(h)) return refuse("This replay is damaged.");
    std::vector<uint8_t> frames;
    if (!inflateFrames(packed, packedSize, rawSize, frames)) return refuse("This replay is damaged.");
    // Every frame must decode and the count must match, or the game would run off its input.
    FrameReader reader(frames);
    int32_t micros = 0;
    Input input;
    uint32_t n = 0;
    while (n <= frameCount && reader.next(micros, input))
        ++n;
    if (reader.damaged() || n != frameCount || !reader.atEnd()) return refuse("This replay is damaged.");
    r.header = std::move(h);
    r.format = version;
    r.frameCount = frameCount;
    r.frames = std::move(frames);
    r.checkpoints = std::move(checkpoints);
    return true;
}

bool Save(const std::string& path, const Replay& replay, std::string* error) {
    if (storage::WriteAtomically(path, Encode(replay))) return true;
    if (error) *error = "could not write " + path + " (" + std::strerror(errno) + ")";
    return false;
}

bool Load(const std::string& path, Replay& replay, std::string* error) {
    auto refuse = [&](storage::ReadStatus status) {
        if (error)
            *error = status == storage::ReadStatus::NotRegular ? "This file is not a replay."
                     : status == storage::ReadStatus::TooLong  ? "This file is too large to be a replay."
                                                               : "The replay cannot be opened.";
        return false;
    };
    // Only a regular file is read (a pipe or a device in its place would block or never end), and the
    // magic first: nothing more of a file that is no replay is read.
    const storage::FileRead head =
        storage::ReadRegularFile(path, sizeof kMagic, storage::Longer::ReadItsStart);
    if (head.status != storage::ReadStatus::Ok && head.status != storage::ReadStatus::TooLong)
        return refuse(head.status);
    if (head.bytes.size() < sizeof kMagic || std::memcmp(head.bytes.data(), kMagic, sizeof kMagic) != 0)
        return Decode(head.bytes, replay, error);
    const storage::FileRead whole = storage::ReadRegularFile(path, kMaxFileBytes);
    if (whole.status != storage::ReadStatus::Ok) return refuse(whole.status);
    return Decode(whole.bytes, replay, error);
}

} // namespace replay
