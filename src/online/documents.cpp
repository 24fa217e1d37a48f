// Files of the game folder named in game form, and the one way the game opens a document for the player.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "online/online_link.h"
#include "platform/platform.h"
#include "storage/storage.h"

namespace fs = std::filesystem;

namespace {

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

bool absoluteForm(const std::string& p) {
    if (!p.empty() && (p[0] == '/' || p[0] == '\\')) return true;
    return p.size() >= 2 && p[1] == ':'; // a drive letter
}

bool isInside(const fs::path& inner, const fs::path& folder) {
    auto [f, i] = std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end());
    return f == folder.end() && i != inner.end();
}

} // namespace

// The engine's own lookup (each segment without regard to case), so a document is found exactly as a model
// or a picture of the same name would be; only drive letters, which mean nothing here, are refused first.
std::optional<std::string> FindGameFile(const std::string& gamePath) {
    if (gamePath.size() >= 2 && gamePath[1] == ':') return std::nullopt;
    return storage::ResolveGamePath(gamePath);
}

std::optional<std::string> GameFolderFile(const std::string& gamePath) {
    if (gamePath.empty() || absoluteForm(gamePath)) return std::nullopt;
    for (const std::string& segment : segmentsOf(gamePath))
        if (segment == "..") return std::nullopt;
    std::optional<std::string> found = FindGameFile(gamePath);
    if (!found) return std::nullopt;
    std::error_code ec;
    const fs::path given = storage::GameFolder();
    const fs::path folder = fs::canonical(given.empty() ? fs::current_path(ec) : given, ec);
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
