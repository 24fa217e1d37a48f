#include "storage/storage.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace storage {
namespace fs = std::filesystem;

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of dir called segment: the exact name when it exists, else the first (in name order) whose name
// differs only in case. Sorting keeps the choice the same whatever order the directory lists in.
std::optional<std::string> matchSegment(const fs::path& dir, const std::string& segment) {
    std::error_code ec;
    if (fs::exists(dir / segment, ec)) return segment;
    std::vector<std::string> candidates;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (sameIgnoringCase(name, segment)) candidates.push_back(std::move(name));
    }
    if (candidates.empty()) return std::nullopt;
    return *std::min_element(candidates.begin(), candidates.end());
}

std::vector<std::string> splitSegments(const std::string& path) {
    std::vector<std::string> segments;
    std::string current;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!current.empty() && current != ".") segments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty() && current != ".") segments.push_back(current);
    return segments;
}

} // namespace

std::optional<std::string> ResolveGamePath(const std::string& gamePath) {
    const bool absolute = !gamePath.empty() && (gamePath[0] == '/' || gamePath[0] == '\\');
    const std::vector<std::string> segments = splitSegments(gamePath);
    if (segments.empty()) return std::nullopt;

    // Inside the game folder; with none handed, relative to the working folder as the names were given.
    fs::path onDisk = absolute ? fs::path("/") : GameFolder();
    for (const std::string& segment : segments) {
        const fs::path dir = onDisk.empty() ? fs::path(".") : onDisk;
        const std::optional<std::string> match = segment == ".." ? segment : matchSegment(dir, segment);
        if (!match) return std::nullopt;
        onDisk /= *match;
    }
    std::error_code ec;
    if (!fs::is_regular_file(onDisk, ec)) return std::nullopt;
    return onDisk.string();
}

std::optional<std::vector<uint8_t>> ReadGameFile(const std::string& gamePath) {
    const std::optional<std::string> path = ResolveGamePath(gamePath);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // Read at the size the file has, rather than growing a buffer byte by byte to twice that size.
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

} // namespace storage
