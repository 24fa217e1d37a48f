#include "app/game_tree.h"

#include <system_error>

namespace fs = std::filesystem;

#ifndef NV_TREE_FROM_BIN
#define NV_TREE_FROM_BIN "../share/nova-vanguard"
#endif

bool IsGameTree(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "data", ec);
}

fs::path InstalledTreeFromProgramFolder() {
    return NV_TREE_FROM_BIN;
}

std::optional<fs::path> FindGameTree(const fs::path& programPath) {
    const fs::path folder = programPath.parent_path();
    for (const fs::path& candidate : {folder, folder / InstalledTreeFromProgramFolder()}) {
        // With the default layout, a program in /opt/nv/bin gives
        // /opt/nv/bin/../share/nova-vanguard, which normalises to /opt/nv/share/nova-vanguard.
        if (IsGameTree(candidate)) return candidate.lexically_normal();
    }
    return std::nullopt;
}

namespace {

// A file name given on the command line means the folder the user was in, not the game folder.
void makeAbsolute(std::string& name, const fs::path& start) {
    // Empty means the option was not given and must stay so, since joining it would name the
    // starting folder itself. An absolute name replaces start in the join.
    if (!name.empty()) name = (start / name).lexically_normal().string();
}

} // namespace

bool EnterGameTree(RunOptions& options, std::string* error) {
    std::error_code ec;
    const fs::path start = fs::current_path(ec);
    if (ec) {
        if (error) *error = "the working folder cannot be read: " + ec.message();
        return false;
    }
    fs::path tree;
    if (!options.gameDir.empty()) {
        tree = start / options.gameDir;
        if (!fs::is_directory(tree, ec)) {
            if (error) *error = "no game folder " + options.gameDir;
            return false;
        }
    } else if (!options.verify.empty() && IsGameTree(start)) {
        tree = start; // a verifier runs in the game folder it names by its working folder
    } else {
        const fs::path program = fs::read_symlink("/proc/self/exe", ec);
        std::optional<fs::path> found = ec ? std::nullopt : FindGameTree(program);
        if (!found) {
            if (error)
                *error =
                    "the game's files are neither beside the program nor in " +
                    (program.parent_path() / InstalledTreeFromProgramFolder()).lexically_normal().string();
            return false;
        }
        tree = *found;
    }
    for (std::string* name : {&options.script, &options.trace, &options.dumpState, &options.screenshot,
                              &options.record, &options.replay, &options.verify})
        makeAbsolute(*name, start);
    fs::current_path(tree, ec);
    if (ec) {
        if (error) *error = "cannot enter the game folder " + tree.string() + ": " + ec.message();
        return false;
    }
    return true;
}
