// Plays an uploaded replay again in a child process: the game's own program in its --verify mode (the
// same build of the rules the players run, headless, no window, sound or textures), which prints one JSON
// line and exits 0 consistent, 1 mismatch, 2 unreadable. The child is confined so that no upload can hurt
// the server: CPU seconds from the replay's frame count, address space, open files and written bytes
// capped, no core file, its own process group killed by the wall clock, and a seccomp filter that refuses
// every socket (no network, no local services), kill(2) and tracing other processes (an abort still
// raises its own signal through tgkill).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace scores {

struct VerifierConfig {
    std::string program;            // run as PROGRAM --verify FILE
    std::string gameDir;            // its working directory (the game folder with data/*.spg)
    std::string tempDir = "/tmp";   // where the replay is written for it
    double cpuBaseSeconds = 5;      // CPU allowed whatever the length ...
    double cpuPerFrameMicros = 200; // ... and per recorded frame (a ten-minute game costs about 1.1 s)
    double cpuMaxSeconds = 600;     // never more
    uint64_t addressSpaceBytes = 1024ull << 20; // 0: no limit (sanitizer builds reserve terabytes)
    int openFiles = 64;
    uint64_t writeBytes = 4ull << 20; // any file it writes (its log)
    double wallFactor = 3;            // wall-clock kill after this many times the CPU limit ...
    double wallExtraSeconds = 5;      // ... and this
};

struct VerifierRun {
    enum class End { Exited, CpuLimit, WallClock, Crashed, NotRun };
    End end = End::NotRun;
    int exitCode = -1;
    std::string line; // its first line of standard output
    double cpuSeconds = 0, wallSeconds = 0;
    std::string detail; // why it did not exit (for the log)
};

// Makes the seccomp filter (once); throws when this system cannot make one. Called at start, so that a
// server that cannot confine its verifiers says so instead of starting.
void PrepareVerifier();

// The frame count in a replay's header, read without inflating anything; nothing for a file whose
// header is not one this server knows.
std::optional<uint32_t> FramesOf(const std::string& replay);
// The CPU seconds a replay of so many frames may take (the base alone for a header not understood).
double CpuLimitFor(const VerifierConfig& c, std::optional<uint32_t> frames);

// cancel, when set, ends the child within a fraction of a second (End::NotRun, "cancelled").
// heartbeat, when given, is called about once a second while the child runs.
VerifierRun RunVerifier(const VerifierConfig& config, const std::string& replay,
                        const std::atomic<bool>* cancel = nullptr,
                        const std::function<void()>& heartbeat = {});

} // namespace scores
