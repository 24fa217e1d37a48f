/*
 * Walks the chunks of a RIFF/WAVE file to find its sample layout and the length of its data. A
 * whole file is treated as its own prefix, so one walk serves both entry points. It ends at the
 * data chunk, so the format chunk must come before that.
 */
#include "audio/wav.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {

uint32_t u32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

std::optional<WavInfo> parseWav(const std::vector<uint8_t>& file) {
    return parseWavPrefix(file, file.size());
}

std::optional<WavInfo> parseWavPrefix(const std::vector<uint8_t>& file, uint64_t fileSize) {
    // Never less than the bytes at hand, so that fileSize - body below cannot wrap.
    fileSize = std::max<uint64_t>(fileSize, file.size());
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    WavInfo info;
    bool haveFormat = false, haveData = false;
    size_t pos = 12;
    while (pos + 8 <= file.size() && !haveData) {
        const uint8_t* chunk = file.data() + pos;
        const uint32_t size = u32(chunk + 4);
        const size_t body = pos + 8;
        const uint64_t available = fileSize - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || file.size() - body < 16) return std::nullopt;
            const uint8_t* f = file.data() + body;
            info.format = u16(f);
            info.channels = u16(f + 2);
            info.sampleRate = u32(f + 4);
            info.byteRate = u32(f + 8);
            info.bitsPerSample = u16(f + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // With the body at 44, a stated 1000 bytes in a file of 844 are cut to 800.
            info.dataBytes = uint32_t(std::min<uint64_t>(size, available));
            haveData = true;
        }
        // Chunks are padded to an even length; a size running past the end stops the walk.
        const uint64_t next = uint64_t(body) + size + (size & 1);
        if (next > file.size() && !haveData) break;
        pos = size_t(next);
    }
    if (!haveFormat || !haveData || info.channels == 0 || info.sampleRate == 0) return std::nullopt;
    // A byte rate of 0 is worked out from the layout: 44100 Hz, 2 channels and 16 bits give
    // 176400. Fewer than 8 bits give 0 again, and the file is refused.
    if (info.byteRate == 0) info.byteRate = info.sampleRate * info.channels * (info.bitsPerSample / 8u);
    if (info.byteRate == 0) return std::nullopt;
    return info;
}

} // namespace eng
