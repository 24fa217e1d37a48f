// Any bytes as a wave file: refused, or read with a data length inside the file.
#include <cstdlib>

#include "engine/audio/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto info = eng::parseWav(std::vector<uint8_t>(data, data + size));
    if (info && info->dataBytes > size) std::abort();
    return 0;
}
