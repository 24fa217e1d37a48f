// Software decoding of DXT1/3/5 (S3TC) images, for OpenGL drivers without the compressed formats.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "../../devices/device.h"

namespace eng::gl {

// Bytes a compressed level of width x height takes (4x4 blocks of 8 or 16 bytes).
size_t dxtLevelSize(TextureData::Format format, int width, int height);

// Decodes one level to RGBA8, top row first. Empty when the data is shorter than the level needs.
std::vector<uint8_t> decodeDxt(TextureData::Format format, int width, int height,
                               const std::vector<uint8_t>& data);

} // namespace eng::gl
