// Any bytes as a replay file: the reader refuses or accepts without a fault, and what it accepts writes
// back to a file that reads the same. Built twice: as is, and (NV_FUZZ_FIX_CRC) with the whole-file CRC
// made right before reading, so that the fuzzer's changes reach the header checks and the frame decoder
// instead of stopping at the checksum.
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "state/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
#ifdef NV_FUZZ_FIX_CRC
    if (bytes.size() >= 14) {
        const auto crc = static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size() - 4)));
        std::memcpy(bytes.data() + bytes.size() - 4, &crc, 4);
    }
#endif
    replay::Replay r;
    std::string error;
    if (!replay::Decode(bytes, r, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    replay::Replay again;
    if (!replay::Decode(replay::Encode(r), again, &error)) std::abort();
    if (!(again.header == r.header) || again.frames != r.frames || again.frameCount != r.frameCount ||
        again.checkpoints != r.checkpoints)
        std::abort();
    return 0;
}
