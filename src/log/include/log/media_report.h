// The game folder's missing or damaged files, as the program met them: each said once on stderr, naming
// the file and what is wrong with it, and kept until the player has been shown them on screen.
#pragma once

#include <string>
#include <vector>

namespace nv {

// A file the program needed and could not use ("data/StartGame.dat", "no such file"). Said on stderr the
// first time only; paths are compared as written, with '\\' read as '/'.
void reportBadMedia(const std::string& file, const std::string& reason);

// The files reported since the last call, each as "file: reason", in the order met (empty when none).
std::vector<std::string> takeUnshownBadMedia();

// The text of the one message that tells the player of them.
std::string badMediaMessage(const std::vector<std::string>& files);

} // namespace nv
