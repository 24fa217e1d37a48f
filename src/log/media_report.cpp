#include "log/media_report.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "log/log.h"

namespace nv {

namespace {

// Files are loaded on the main thread, but the score worker logs too: one lock keeps the lists whole.
std::mutex g_lock;
std::set<std::string> g_reported;
std::vector<std::string> g_unshown;

constexpr size_t kListedFiles = 12; // a message box taller than the screen helps nobody

} // namespace

void reportBadMedia(const std::string& file, const std::string& reason) {
    std::string name = file;
    std::replace(name.begin(), name.end(), '\\', '/');
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!g_reported.insert(name).second) return;
        g_unshown.push_back(name + ": " + reason);
    }
    log(Level::Warn, "media", "cannot use %s: %s", name.c_str(), reason.c_str());
}

std::vector<std::string> takeUnshownBadMedia() {
    std::lock_guard<std::mutex> hold(g_lock);
    std::vector<std::string> out;
    out.swap(g_unshown);
    return out;
}

std::string badMediaMessage(const std::vector<std::string>& files) {
    std::string text = "Some of the game's files are missing or damaged:\n\n";
    for (size_t i = 0; i < files.size() && i < kListedFiles; ++i)
        text += "    " + files[i] + "\n";
    if (files.size() > kListedFiles)
        text += "    and " + std::to_string(files.size() - kListedFiles) + " more (see the terminal)\n";
    text += "\nThe game goes on without them: what needs them is drawn blank or not at all. "
            "Installing the game again brings them back.";
    return text;
}

} // namespace nv
