// The score server's command line, and the configuration file that holds the same options.
#pragma once

#include <cstdint>
#include <string>

namespace scores {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8642;              // 0: any free port (the chosen one is printed)
    std::string database;         // empty: the default SQLite file
    double submitsPerMinute = 20; // per address; 0 no limit
    int threads = 16;             // HTTP worker threads
    int connections = 20000;      // open connections at most, idle ones included
    int perAddress = 32;          // open connections per client address at most; 0 no limit
    int timeoutSeconds = 10;      // a connection silent this long, or kept alive this long unused, is closed
    int headerSeconds = 5;        // a request's line and headers must be whole this long after its start
    std::string trustedProxies;   // addresses and prefixes whose X-Forwarded-For is believed
    std::string logFile;          // empty: standard error
    uint64_t logCapBytes = 16ull << 20;
    // World scores the server has seen played.
    std::string verifier;         // the game's program, run as PROGRAM --verify FILE; empty: none
    std::string gameDir;          // the verifier's working directory (the game folder)
    int verifyWorkers = -1;       // -1: half the cores; 0: this server verifies nothing (others may)
    int verifyLeaseSeconds = 30;  // a verification's lease, renewed while it runs
    int verifierMemoryMb = 1024;  // address space of a verifier child; 0 no limit
    bool listVerifiedOnly = true; // "list verified|all"
    double ticketsPerMinute = 30; // seed tickets per address; 0 no limit
    std::string gameVersion;      // replays of other versions stand unverified; empty: this build's
};

// Fills options from a configuration file named by --config (read first) and then from argv, so the
// command line wins; false with a message on a mistake or --help.
bool ParseServerOptions(int argc, char** argv, ServerOptions& options, std::string& message);
// sqlite:$XDG_DATA_HOME/nova-vanguard/scores.sqlite (or under ~/.local/share), the folder made.
std::string DefaultDatabase();

} // namespace scores
