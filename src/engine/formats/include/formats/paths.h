// Game paths arrive in Windows form ("data\Sprite.x"): backslashes become slashes and each segment is
// matched without regard to case against what is on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// The existing file the game path names, relative to the working folder (or absolute if given so);
// nullopt when no such file exists.
std::optional<std::string> resolvePath(const std::string& gamePath);

// Reads a whole file named by a game path; nullopt when missing or unreadable.
std::optional<std::vector<uint8_t>> readGameFile(const std::string& gamePath);

} // namespace eng
