// The score server's command line.
#pragma once

#include <string>

namespace scores {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8642;              // 0: any free port (the chosen one is printed)
    std::string database;         // empty: the default SQLite file
    double submitsPerMinute = 20; // per address; 0 no limit
    int threads = 64;             // connections served at once
};

// Fills options from argv; false with a message on a mistake or --help.
bool ParseServerOptions(int argc, char** argv, ServerOptions& options, std::string& message);
// sqlite:$XDG_DATA_HOME/nova-vanguard/scores.sqlite (or under ~/.local/share), the folder made.
std::string DefaultDatabase();

} // namespace scores
