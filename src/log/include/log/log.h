// The program's messages to the player's terminal: one line each on stderr, with one prefix that says
// whose message it is and how grave ("novavanguard: records: warning: ..."). Every module logs through
// here; nothing else writes to stderr.
#pragma once

namespace nv {

enum class Level { Debug, Info, Warn, Error };

// Writes one line: "novavanguard: <subsystem>: [warning: |error: ]<text>". Debug lines are written only
// when NOVAVANGUARD_LOG=debug is set in the environment. A line is written whole even when threads log
// at once.
void log(Level level, const char* subsystem, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace nv
