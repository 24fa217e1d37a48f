// Any bytes given to the .x reader: it may refuse them, but must never crash or read out of bounds, and
// what it accepts must hold together.
#include <cstdlib>

#include "formats/xfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<eng::XModel> model = eng::parseX(std::vector<uint8_t>(data, data + size));
    if (!model) return 0;
    for (const eng::XPart& part : model->parts) {
        if (part.normals.size() != part.positions.size() || part.uvs.size() != part.positions.size())
            std::abort();
        for (uint32_t i : part.indices)
            if (i >= part.positions.size()) std::abort();
        for (const auto& r : part.ranges)
            if (size_t(r.firstIndex) + r.indexCount > part.indices.size() ||
                r.material >= int(part.materials.size()))
                std::abort();
    }
    return 0;
}
