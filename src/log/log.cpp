/*
 * Formats a message at whatever length it needs and writes it to stderr as one prefixed line.
 */
#include "log/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace nv {

namespace {

bool debugWanted() {
    // The environment is read on the first call and the answer kept, so changing the variable
    // later has no effect.
    static const bool wanted = [] {
        const char* setting = std::getenv("NOVAVANGUARD_LOG");
        return setting && std::strcmp(setting, "debug") == 0;
    }();
    return wanted;
}

const char* levelWord(Level level) {
    switch (level) {
    case Level::Warn:
        return "warning: ";
    case Level::Error:
        return "error: ";
    case Level::Debug:
        return "debug: ";
    case Level::Info:
        break;
    }
    return "";
}

} // namespace

void log(Level level, const char* subsystem, const char* format, ...) {
    if (level == Level::Debug && !debugWanted()) return;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures. It uses up the copy, because a va_list cannot be read twice and the
    // second pass still needs args.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A failed format gives a negative length: the text stays empty, but the prefixed line is
    // still written.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    // One call, so that a line from another thread never lands in the middle of this one.
    std::fprintf(stderr, "novavanguard: %s: %s%s\n", subsystem, levelWord(level), text.c_str());
}

} // namespace nv
