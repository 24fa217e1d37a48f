// Files of the game folder named in game form, and the one way the game opens a document for the player.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "online/online_link.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<std::string> segmentsOf(const std::string& path) {
    std::vector<std::string> segments;
    std::string current;
    for (char c : path + '/') {
        if (c != '/' && c != '\\') {
            current += c;
            continue;
        }
        if (!current.empty() && current != ".") segments.push_back(current);
        current.clear();
    }
    return segments;
}

// The entry of dir named segment: the exact name, else the first in name order that differs only in case.
std::optional<std::string> matchSegment(const fs::path& dir, const std::string& segment) {
    std::error_code ec;
    if (segment == ".." || fs::exists(dir / segment, ec)) return segment;
    std::optional<std::string> best;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (sameIgnoringCase(name, segment) && (!best || name < *best)) best = name;
    }
    return best;
}

bool absoluteForm(const std::string& p) {
    if (!p.empty() && (p[0] == '/' || p[0] == '\\')) return true;
    return p.size() >= 2 && p[1] == ':'; // a drive letter
}

bool isInside(const fs::path& inner, const fs::path& folder) {
    auto [f, i] = std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end());
    return f == folder.end() && i != inner.end();
}

} // namespace

std::optional<std::string> FindGameFile(const std::string& gamePath) {
    const std::vector<std::string> segments = segmentsOf(gamePath);
    if (segments.empty()) return std::nullopt;
    if (gamePath.size() >= 2 && gamePath[1] == ':') return std::nullopt; // drive letters mean nothing here
    fs::path onDisk = absoluteForm(gamePath) ? fs::path("/") : fs::path();
    for (const std::string& segment : segments) {
        std::optional<std::string> match = matchSegment(onDisk.empty() ? fs::path(".") : onDisk, segment);
        if (!match) return std::nullopt;
        onDisk /= *match;
    }
    std::error_code ec;
    if (!fs::is_regular_file(onDisk, ec)) return std::nullopt;
    return onDisk.string();
}

std::optional<std::string> GameFolderFile(const std::string& gamePath) {
    if (gamePath.empty() || absoluteForm(gamePath)) return std::nullopt;
    for (const std::string& segment : segmentsOf(gamePath))
        if (segment == "..") return std::nullopt;
    std::optional<std::string> found = FindGameFile(gamePath);
    if (!found) return std::nullopt;
    std::error_code ec;
    const fs::path folder = fs::canonical(fs::current_path(ec), ec);
    if (ec) return std::nullopt;
    const fs::path real = fs::canonical(*found, ec); // symbolic links followed
    if (ec || !isInside(real, folder)) return std::nullopt;
    struct stat st {};
    if (::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return real.string();
}

std::optional<std::string> SafeDocument(const std::string& gamePath) {
    std::optional<std::string> real = GameFolderFile(gamePath);
    struct stat st {};
    if (!real || ::stat(real->c_str(), &st) != 0) return std::nullopt;
    if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return std::nullopt;
    return real;
}

bool OpenDocument(const std::string& gamePath) {
    std::optional<std::string> document = SafeDocument(gamePath);
    if (!document) return false;
    return platform::openWithDesktop(*document);
}
