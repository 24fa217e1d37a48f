#include "options.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "addresses.h"

namespace scores {

namespace {

constexpr const char* kUsage =
    "usage: novavanguard-scores [--config FILE] [--listen HOST:PORT] [--database sqlite:PATH | "
    "postgresql://...]\n"
    "                           [--submit-rate N] [--threads N] [--connections N] [--per-address N]\n"
    "                           [--timeout S] [--header-timeout S] [--trusted-proxy ADDRESSES]\n"
    "                           [--log FILE] [--log-size MB]\n"
    "                           [--verifier PROGRAM] [--game-dir DIR] [--verify-workers N]\n"
    "                           [--verify-lease S]\n"
    "                           [--verifier-memory MB] [--list verified|all] [--ticket-rate N]\n"
    "                           [--game-version V]\n"
    "  --config       a file of these options, one \"name value\" a line without the dashes (# comments);\n"
    "                 the command line wins\n"
    "  --listen       address to serve on (default 127.0.0.1:8642; port 0 picks a free one)\n"
    "  --database     storage (default sqlite:$XDG_DATA_HOME/nova-vanguard/scores.sqlite)\n"
    "  --submit-rate  results accepted per address and minute (default 20; 0 no limit)\n"
    "  --threads      HTTP worker threads (default 16)\n"
    "  --connections  open connections at most (default 20000; the open-file limit must allow as many)\n"
    "  --per-address  open connections per client address at most (default 32; 0 no limit)\n"
    "  --timeout      seconds of silence, or of waiting unused on a kept-alive connection, after which a\n"
    "                 connection is closed (default 10)\n"
    "  --header-timeout  seconds in which a request's line and headers must be whole, however slowly\n"
    "                 they come (default 5)\n"
    "  --trusted-proxy  addresses or prefixes (\"127.0.0.1,10.0.0.0/8\") of reverse proxies whose\n"
    "                 X-Forwarded-For names the client (default none: the header is ignored)\n"
    "  --log          log file instead of standard error (default none)\n"
    "  --log-size     MB the log file may reach before it is moved to FILE.1 (default 16)\n"
    "  --verifier     the game's program, which plays uploaded replays again (--verify); without it\n"
    "                 replays are queued and wait for a server that has one\n"
    "  --game-dir     the game folder the verifier runs in (default the program's own folder)\n"
    "  --verify-workers  verifications at once (default half the cores; 0 none)\n"
    "  --verify-lease seconds a server holds a verification without renewing it; a server that died\n"
    "                 leaves its verifications to others after this (default 30)\n"
    "  --verifier-memory MB of address space a verification may take (default 1024; 0 no limit)\n"
    "  --list         what the tables list: verified results only, or all with their marks (default\n"
    "                 verified)\n"
    "  --ticket-rate  seed tickets handed out per address and minute (default 30; 0 no limit)\n"
    "  --game-version the game version whose replays are judged (default this build's)\n";

bool splitListen(const std::string& text, ServerOptions& o) {
    // The last colon splits host from port, so an IPv6 address keeps its own: "[::1]:8642" gives
    // host "::1", without the brackets, and port 8642. An empty host is refused.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    char* end = nullptr;
    long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    // Refuses an empty port, trailing characters and numbers outside 0..65535; host and port are
    // set only after this, so a bad value changes neither.
    if (*end != '\0' || end == text.c_str() + colon + 1 || port < 0 || port > 65535) return false;
    o.host = host;
    o.port = static_cast<int>(port);
    return true;
}

// Accepts a whole decimal number within low..high and leaves out alone otherwise. Too many digits
// make strtol return the limit of long, which the range check then refuses.
bool integer(const std::string& value, long low, long high, int& out) {
    char* end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || n < low || n > high) return false;
    out = static_cast<int>(n);
    return true;
}

// One option and its value; false with a message.
bool apply(const std::string& name, const std::string& value, ServerOptions& o, std::string& message) {
    auto range = [&](long low, long high, int& out) {
        if (integer(value, low, high, out)) return true;
        message = "--" + name + " takes " + std::to_string(low) + ".." + std::to_string(high) + "\n";
        return false;
    };
    if (name == "listen") {
        if (splitListen(value, o)) return true;
        message = "--listen takes HOST:PORT\n";
        return false;
    }
    if (name == "database") {
        o.database = value;
        return true;
    }
    if (name == "submit-rate") {
        char* end = nullptr;
        o.submitsPerMinute = std::strtod(value.c_str(), &end);
        if (!value.empty() && *end == '\0' && o.submitsPerMinute >= 0) return true;
        message = "--submit-rate takes a number >= 0\n";
        return false;
    }
    if (name == "threads") return range(1, 256, o.threads);
    if (name == "connections") return range(16, 1000000, o.connections);
    if (name == "per-address") return range(0, 100000, o.perAddress);
    if (name == "timeout") return range(1, 3600, o.timeoutSeconds);
    if (name == "header-timeout") return range(1, 600, o.headerSeconds);
    if (name == "trusted-proxy") {
        AddressSet set;
        if (set.Parse(value) && !set.Empty()) {
            o.trustedProxies = value;
            return true;
        }
        message = "--trusted-proxy takes addresses or prefixes such as 127.0.0.1,10.0.0.0/8\n";
        return false;
    }
    if (name == "log") {
        o.logFile = value;
        return true;
    }
    if (name == "log-size") {
        int mb = 0;
        if (!range(1, 1 << 20, mb)) return false;
        o.logCapBytes = static_cast<uint64_t>(mb) << 20;
        return true;
    }
    if (name == "verifier") {
        o.verifier = value;
        return true;
    }
    if (name == "game-dir") {
        o.gameDir = value;
        return true;
    }
    if (name == "verify-workers") return range(0, 256, o.verifyWorkers);
    if (name == "verify-lease") return range(1, 3600, o.verifyLeaseSeconds);
    if (name == "verifier-memory") return range(0, 1 << 20, o.verifierMemoryMb);
    if (name == "list") {
        if (value != "verified" && value != "all") {
            message = "--list takes verified or all\n";
            return false;
        }
        o.listVerifiedOnly = value == "verified";
        return true;
    }
    if (name == "ticket-rate") {
        char* end = nullptr;
        o.ticketsPerMinute = std::strtod(value.c_str(), &end);
        if (!value.empty() && *end == '\0' && o.ticketsPerMinute >= 0) return true;
        message = "--ticket-rate takes a number >= 0\n";
        return false;
    }
    if (name == "game-version") {
        o.gameVersion = value;
        return true;
    }
    message = "unknown option --" + name + "\n" + kUsage;
    return false;
}

// Strips carriage returns too, so a file with Windows line ends reads the same.
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool readConfig(const std::string& path, ServerOptions& o, std::string& message) {
    std::ifstream in(path);
    if (!in) {
        message = "cannot read the configuration file " + path + "\n";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The comment is cut before trimming, wherever the # stands, so a value in the file cannot
        // contain that character. Without a # the whole line is kept.
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        // A name ends at a blank or an equals sign. For "threads = 8" the rest is trimmed to "=
        // 8", then loses the sign and its blanks and becomes "8"; "threads 8" and "threads=8" give
        // the same.
        const size_t gap = line.find_first_of(" \t=");
        const std::string name = line.substr(0, gap);
        std::string value = gap == std::string::npos ? "" : trim(line.substr(gap));
        if (!value.empty() && value[0] == '=') value = trim(value.substr(1));
        if (name == "config" || !apply(name, value, o, message)) {
            if (name == "config") message = "a configuration file cannot name another\n";
            // The number counts blank and comment lines as well, so it matches what an editor
            // shows.
            message = path + ":" + std::to_string(number) + ": " + message;
            return false;
        }
    }
    return true;
}

} // namespace

bool ParseServerOptions(int argc, char** argv, ServerOptions& o, std::string& message) {
    std::vector<std::pair<std::string, std::string>> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            message = kUsage;
            return false;
        }
        if (arg.rfind("--", 0) != 0) {
            message = "unknown argument " + arg + "\n" + kUsage;
            return false;
        }
        if (i + 1 >= argc) {
            message = "missing value after " + arg + "\n" + kUsage;
            return false;
        }
        // The next argument is taken as the value whatever it looks like, even when it starts with
        // dashes.
        given.emplace_back(arg.substr(2), argv[++i]);
    }
    // Two passes over the pairs let --config stand anywhere and still lose to the command line.
    // Within a pass the later of two equal options wins.
    for (const auto& [name, value] : given)
        if (name == "config" && !readConfig(value, o, message)) return false;
    for (const auto& [name, value] : given)
        if (name != "config" && !apply(name, value, o, message)) return false;
    return true;
}

std::string DefaultDatabase() {
    namespace fs = std::filesystem;
    fs::path base;
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask. Without a usable HOME either, the
    // data goes under the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = ".";
    fs::path dir = base / "nova-vanguard";
    // Throws when the folder cannot be made; main calls this inside the try that reports a failed
    // start.
    fs::create_directories(dir);
    return "sqlite:" + (dir / "scores.sqlite").string();
}

} // namespace scores
