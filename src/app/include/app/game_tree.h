// The game folder: the program runs inside it (data/, sound/ and the record files are named relative to
// it). It is the folder --game-dir names, or else found from the program's own location: beside the
// program (the build tree, build/NovaVanguard/), then the installed layout's share folder (bin/ and
// share/nova-vanguard/ under one prefix).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/run_options.h"

// A folder holding the game: it has a data/ folder.
bool IsGameTree(const std::filesystem::path& dir);

// The installed game folder relative to the program's folder ("../share/nova-vanguard" by default; the
// build sets it from the install directories).
std::filesystem::path InstalledTreeFromProgramFolder();

// The game folder of the program at programPath, or nothing when neither place holds the game.
std::optional<std::filesystem::path> FindGameTree(const std::filesystem::path& programPath);

// Makes the options' file names absolute against the folder the program was started in, then enters the
// game folder (options.gameDir, or the one found from /proc/self/exe). False, with a message, when there
// is none to enter; the working folder is then unchanged.
bool EnterGameTree(RunOptions& options, std::string* error);
