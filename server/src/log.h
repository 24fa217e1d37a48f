// The server's log: one line per event, "YYYY-MM-DDTHH:MM:SSZ text", on standard error (the service
// manager's journal keeps and rotates it) or in a file of a bounded size.
#pragma once

#include <cstdint>
#include <string>

namespace scores {

// From now on lines go to `path` (appended). When the file would grow beyond `capBytes` it is renamed to
// `path`.1 (replacing the previous one) and a new file begun, so the two never hold more than twice the cap.
// Throws std::runtime_error when the file cannot be opened. An empty path: standard error again.
void LogToFile(const std::string& path, uint64_t capBytes);
// Writes one line; safe from any thread.
void LogLine(const std::string& text);
// Printable and short: text from a client must not be a way to flood or forge the log.
std::string Loggable(const std::string& text, size_t max = 160);

} // namespace scores
