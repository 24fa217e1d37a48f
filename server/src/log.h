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
// A line of a kind that may come in floods (a refusal, a closed connection): the first of its key in a
// window of `kRepeatWindowSeconds` is written, the others only counted; the count follows in one line
// ("... and N more in 10 s: KEY") when the window has passed (at the key's next line or at FlushRepeats).
// Beyond kRepeatKeys keys at once, new keys share the key "(any) KIND".
inline constexpr int kRepeatWindowSeconds = 10;
inline constexpr size_t kRepeatKeys = 1024;
void LogRepeated(const std::string& key, const std::string& kind, const std::string& text);
// Writes the counts of the windows that have passed (of all, at a stop); the server calls it a few times a
// second.
void FlushRepeats(bool all = false);
// Text from a client, quoted and escaped so that it cannot pass for other fields or lines of the log: in
// double quotes, with a quote, a backslash and every byte outside printable ASCII as \xHH; cut at `max`
// bytes of the original ("..." after the closing quote).
std::string Loggable(const std::string& text, size_t max = 160);

} // namespace scores
