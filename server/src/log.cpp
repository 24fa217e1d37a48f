/*
 * Writes timestamped lines to standard error or to a single log file that is moved aside at a size
 * cap. LogToFile chooses the destination and LogLine writes to it; both work on the same handle,
 * path, cap and running size under one mutex. Loggable touches none of that state and only makes
 * text fit for a line.
 */
#include "log.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <stdexcept>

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
    const std::string line = std::string(stamp) + " " + text + "\n";
    std::lock_guard lock(logMutex);
    // An empty file takes even a line longer than the cap, since rotating it would gain no room.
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

std::string Loggable(const std::string& text, size_t max) {
    std::string out;
    for (char c : text.substr(0, max))
        out += (c >= ' ' && c <= '~') ? c : '?';
    if (text.size() > max) out += "...";
    return out;
}

} // namespace scores
