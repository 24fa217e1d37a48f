// Texture decoding: .png (libpng), .jpg (libjpeg-turbo), .dds (our loader: DXT1/3/5 and uncompressed,
// with mips), and the .dds writer of uncompressed textures. Rows stay top-first as in the file. A picture
// declaring more than 4096 x 4096 pixels, or a side above 16384, is refused before anything is allocated; so
// is any picture the decoder reports as damaged.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/texture.h"

namespace eng {

std::optional<TextureData> decodeImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
std::optional<TextureData> decodeDds(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
// An uncompressed DDS (A8R8G8B8) of an RGBA8 texture with every level it holds, level 0 first. Empty for a
// compressed texture, a level of the wrong size, or more levels than the chain down to 1 x 1 has.
std::vector<uint8_t> writeDds(const TextureData& texture);

} // namespace eng
