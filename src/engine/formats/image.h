// Texture decoding: .png (libpng), .jpg (libjpeg-turbo), .dds (our loader: DXT1/3/5 and uncompressed,
// with mips). Rows stay top-first as in the file. A picture declaring more than 4096 x 4096 pixels, or
// a side above 16384, is refused before anything is allocated; so is any picture the decoder reports
// as damaged.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "../devices/device.h"

namespace eng {

std::optional<TextureData> decodeImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
std::optional<TextureData> decodeDds(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

} // namespace eng
