// What the engine needs to know of a .wav file without decoding it: its sample layout and length.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace eng {

struct WavInfo {
    uint16_t format = 0; // 1 PCM, 3 float, others are compressed encodings
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t byteRate = 0; // bytes per second as the header states it
    uint16_t bitsPerSample = 0;
    uint32_t dataBytes = 0; // the data chunk's length, cut to what the file really holds
    double seconds() const { return byteRate ? double(dataBytes) / byteRate : 0.0; }
};

// Reads the RIFF/WAVE chunks; nullopt when the file is not a usable wave file.
std::optional<WavInfo> parseWav(const std::vector<uint8_t>& file);
// The same from the first bytes of a file of fileSize bytes: the chunks up to the data chunk's header must
// lie in the prefix; the data's length is cut to what the whole file holds.
std::optional<WavInfo> parseWavPrefix(const std::vector<uint8_t>& prefix, uint64_t fileSize);

} // namespace eng
