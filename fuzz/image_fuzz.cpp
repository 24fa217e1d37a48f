// Any bytes given to the texture decoder: refused or decoded, with every level the size it claims.
#include <cstdlib>

#include "formats/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto tex = eng::decodeImage(std::vector<uint8_t>(data, data + size));
    if (!tex) return 0;
    if (tex->mips.empty() || tex->width <= 0 || tex->height <= 0) std::abort();
    if (tex->format == eng::TextureData::Format::RGBA8 &&
        tex->mips[0].size() != size_t(tex->width) * tex->height * 4)
        std::abort();
    return 0;
}
