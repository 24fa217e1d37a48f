// Writing a picture as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng::gl {

// rgba holds width * height * 4 bytes, top row first. The file gets 8-bit RGB (alpha dropped: the
// picture on screen is opaque). False when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace eng::gl
