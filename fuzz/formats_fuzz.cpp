// Any bytes given to the font and collision-model readers: what they accept writes back byte for byte.
#include <cstdlib>

#include "formats/spg.h"
#include "formats/wid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    if (const auto font = eng::parseWid(bytes); font && eng::writeWid(*font) != bytes) std::abort();
    if (const auto model = eng::parseSpg(bytes); model && eng::writeSpg(*model) != bytes) std::abort();
    return 0;
}
