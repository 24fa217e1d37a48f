// A decoded texture, as the image readers make it and the devices upload it.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// A decoded texture. RGBA8 rows go top row first, exactly as in the file (no flip): texture coordinate
// (0, 0) is the image's top-left corner, as in Direct3D.
struct TextureData {
    enum class Format { RGBA8, DXT1, DXT3, DXT5 };
    Format format = Format::RGBA8;
    int width = 0;
    int height = 0;
    std::vector<std::vector<uint8_t>> mips; // level 0 first; RGBA8 has width*height*4 bytes at level 0
    int mipLevels = 0;                      // levels wanted: 0 = the full chain, 1 = no mipmaps, n = n levels
    bool lettering = false; // a font's glyphs: small prints filter between two levels, leaning sharp
};

} // namespace eng
