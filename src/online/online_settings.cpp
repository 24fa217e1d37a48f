#include "online/online_settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "storage/storage.h"

namespace {

constexpr const char* kSettingsFile = "data/online.ini"; // in the game folder
constexpr const char* kServerVariable = "NOVAVANGUARD_SCORE_SERVER";

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // getline leaves the "\r" of a CRLF line ending in place.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string CleanAddress(std::string_view text) {
    text = trim(text);
    if (!startsWith(text, "http://") && !startsWith(text, "https://")) return {};
    for (char c : text)
        if (c <= ' ' || c > '~') return {};
    const size_t host = text.find("://") + 3;
    while (text.size() > host && text.back() == '/')
        text.remove_suffix(1);
    if (text.size() <= host) return {};
    return std::string(text);
}

OnlineSettings ParseOnlineSettings(std::string_view text) {
    OnlineSettings s;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        std::string_view l = trim(line);
        if (l.empty() || l.front() == '#') continue;
        size_t eq = l.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = trim(l.substr(0, eq));
        if (key == "online") {
            const std::string_view v = trim(l.substr(eq + 1));
            if (v == "off") s.online = false;
            if (v == "on") s.online = true;
            continue;
        }
        std::string value = CleanAddress(l.substr(eq + 1));
        if (value.empty()) continue;
        if (key == "site") s.site = value;
        if (key == "score_server") s.scoreServer = value;
    }
    return s;
}

const OnlineSettings& CurrentOnlineSettings() {
    static const OnlineSettings settings = [] {
        std::ifstream in(storage::GameFile(kSettingsFile));
        std::stringstream text;
        // Without a readable file the text stays empty and parsing yields the defaults.
        if (in) text << in.rdbuf();
        OnlineSettings s = ParseOnlineSettings(text.str());
        if (const char* env = std::getenv(kServerVariable)) {
            std::string server = CleanAddress(env);
            if (!server.empty()) s.scoreServer = server;
        }
        return s;
    }();
    return settings;
}
