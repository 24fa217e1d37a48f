// Texture packs: files that begin with a table of (offset, size) pairs, 8 bytes per image, followed by
// the encoded images. The menus pull single images out of them by index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

// The bytes of image `index` of a pack, or nothing when the pack cannot be opened or the entry points
// outside the file (its table slot, or its data, running past the end).
std::optional<std::vector<uint8_t>> ReadPackImage(const std::string& packPath, uint16_t index);

// One image of a pack made into an engine texture under `tag`; 0 when the image cannot be read.
iHandle LoadPackTexture(const std::string& packPath, uint16_t index, int32_t tag);
