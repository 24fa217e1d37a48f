#include "options.h"

#include <cstdlib>
#include <filesystem>

namespace scores {

namespace {

constexpr const char* kUsage =
    "usage: novavanguard-scores [--listen HOST:PORT] [--database sqlite:PATH | postgresql://...]\n"
    "                           [--submit-rate N] [--threads N]\n"
    "  --listen       address to serve on (default 127.0.0.1:8642; port 0 picks a free one)\n"
    "  --database     storage (default sqlite:$XDG_DATA_HOME/nova-vanguard/scores.sqlite)\n"
    "  --submit-rate  results accepted per address and minute (default 20; 0 no limit)\n"
    "  --threads      connections served at once (default 64)\n";

bool splitListen(const std::string& text, ServerOptions& o) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    char* end = nullptr;
    long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || end == text.c_str() + colon + 1 || port < 0 || port > 65535) return false;
    o.host = host;
    o.port = static_cast<int>(port);
    return true;
}

} // namespace

bool ParseServerOptions(int argc, char** argv, ServerOptions& o, std::string& message) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            message = kUsage;
            return false;
        }
        if (!hasValue) {
            message = "missing value after " + arg + "\n" + kUsage;
            return false;
        }
        const std::string value = argv[++i];
        char* end = nullptr;
        if (arg == "--listen") {
            if (!splitListen(value, o)) {
                message = "--listen takes HOST:PORT\n";
                return false;
            }
        } else if (arg == "--database") {
            o.database = value;
        } else if (arg == "--submit-rate") {
            o.submitsPerMinute = std::strtod(value.c_str(), &end);
            if (*end != '\0' || o.submitsPerMinute < 0) {
                message = "--submit-rate takes a number >= 0\n";
                return false;
            }
        } else if (arg == "--threads") {
            long n = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || n < 1 || n > 1024) {
                message = "--threads takes 1..1024\n";
                return false;
            }
            o.threads = static_cast<int>(n);
        } else {
            message = "unknown option " + arg + "\n" + kUsage;
            return false;
        }
    }
    return true;
}

std::string DefaultDatabase() {
    namespace fs = std::filesystem;
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = ".";
    fs::path dir = base / "nova-vanguard";
    fs::create_directories(dir);
    return "sqlite:" + (dir / "scores.sqlite").string();
}

} // namespace scores
