// Any bytes as a replay file: the reader refuses or accepts without a fault, and what it accepts writes
// back to a file that reads the same.
#include <cstdlib>
#include <string>
#include <vector>

#include "state/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    replay::Replay r;
    std::string error;
    if (!replay::Decode(bytes, r, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    replay::Replay again;
    if (!replay::Decode(replay::Encode(r), again, &error)) std::abort();
    if (!(again.header == r.header) || again.frames != r.frames || again.frameCount != r.frameCount)
        std::abort();
    return 0;
}
