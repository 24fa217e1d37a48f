#include "log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace scores {

namespace {

std::mutex logMutex;
std::FILE* logFile = nullptr; // null: standard error
std::string logPath;
uint64_t logCap = 0, logSize = 0;

std::FILE* openAppend(const std::string& path, uint64_t& size) {
    std::FILE* f = std::fopen(path.c_str(), "ae");
    if (!f) return nullptr;
    // Where a new append stream stands before its first write is not fixed by the standard, so
    // ftell needs this seek to give the existing size.
    std::fseek(f, 0, SEEK_END);
    long at = std::ftell(f);
    size = at > 0 ? static_cast<uint64_t>(at) : 0;
    return f;
}

} // namespace

void LogToFile(const std::string& path, uint64_t capBytes) {
    if (path.empty()) {
        std::lock_guard lock(logMutex);
        if (logFile) std::fclose(logFile);
        logFile = nullptr;
        return;
    }
    uint64_t size = 0;
    // Opened before anything is switched, so a failure throws with the old destination still in
    // use.
    std::FILE* f = openAppend(path, size);
    if (!f) throw std::runtime_error("cannot open the log file " + path);
    std::lock_guard lock(logMutex);
    if (logFile) std::fclose(logFile);
    logFile = f;
    logPath = path;
    logCap = capBytes;
    logSize = size;
}

void LogLine(const std::string& text) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::string line = std::string(stamp) + " " + text;
    for (char& c : line) // one event, one line, whatever a library's message holds
        if (c == '\n' || c == '\r') c = ' ';
    line += '\n';
    std::lock_guard lock(logMutex);
    if (logFile && logSize > 0 && logSize + line.size() > logCap) {
        std::fclose(logFile);
        std::rename(logPath.c_str(), (logPath + ".1").c_str());
        logFile = openAppend(logPath, logSize);
        if (!logFile) std::fputs(("cannot reopen the log file " + logPath + "\n").c_str(), stderr);
    }
    std::FILE* out = logFile ? logFile : stderr;
    std::fputs(line.c_str(), out);
    std::fflush(out);
    logSize += line.size();
}

namespace {

struct Repeats {
    std::chrono::steady_clock::time_point since;
    uint64_t more = 0;
    std::string text; // the line written first
};
std::mutex repeatMutex;
std::unordered_map<std::string, Repeats> repeats;

std::string summary(const std::string& key, const Repeats& r) {
    return "... and " + std::to_string(r.more) + " more in " + std::to_string(kRepeatWindowSeconds) +
           " s: " + key;
}

} // namespace

void LogRepeated(const std::string& key, const std::string& kind, const std::string& text) {
    const auto now = std::chrono::steady_clock::now();
    std::string late; // the passed window's count
    bool write = false;
    {
        std::lock_guard lock(repeatMutex);
        const std::string k = repeats.size() >= kRepeatKeys && !repeats.count(key) ? "(any) " + kind : key;
        auto [it, fresh] = repeats.try_emplace(k, Repeats{now, 0, text});
        Repeats& r = it->second;
        if (!fresh && now - r.since >= std::chrono::seconds(kRepeatWindowSeconds)) {
            if (r.more > 0) late = summary(k, r);
            r = Repeats{now, 0, text};
            fresh = true;
        }
        if (fresh)
            write = true;
        else
            ++r.more;
    }
    if (!late.empty()) LogLine(late);
    if (write) LogLine(text);
}

void FlushRepeats(bool all) {
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::string> lines;
    {
        std::lock_guard lock(repeatMutex);
        for (auto it = repeats.begin(); it != repeats.end();) {
            if (!all && now - it->second.since < std::chrono::seconds(kRepeatWindowSeconds)) {
                ++it;
                continue;
            }
            if (it->second.more > 0) lines.push_back(summary(it->first, it->second));
            it = repeats.erase(it);
        }
    }
    for (const std::string& line : lines)
        LogLine(line);
}

std::string Loggable(const std::string& text, size_t max) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : text.substr(0, max)) {
        if (c == '"' || c == '\\' || c < ' ' || c > '~') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    if (text.size() > max) out += "...";
    return out;
}

} // namespace scores
