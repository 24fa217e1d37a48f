// Texture decoding: .png and .jpg (stb_image), .dds (our loader: DXT1/3/5 and uncompressed, with mips).
// Rows stay top-first as in the file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/texture.h"

namespace eng {

std::optional<TextureData> decodeImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
std::optional<TextureData> decodeDds(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

} // namespace eng
