// A desktop of the test's own: a virtual X display of a chosen size with a window manager on it, the
// real program started on it in a game folder, and the X tools that look at its window from outside.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/game_folder.h"

extern char** environ;

namespace desktop {

using namespace std::chrono_literals;

// Starts argv with the extra environment; -1 when it could not be started.
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                   const posix_spawn_file_actions_t* actions = nullptr) {
    // The extra settings replace the inherited ones of the same name.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e, name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& extra : env)
            replaced = replaced || extra.rfind(name, 0) == 0;
        if (!replaced) envStrings.push_back(entry);
    }
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> args, envp;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : envStrings)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), envp.data()) != 0) return -1;
    return pid;
}

// Waits up to `limit` for `done`, looking every 50 ms.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

// The standard output of a command line run on the display.
inline std::string output(const std::string& display, const std::string& command) {
    const std::string line = "DISPLAY=" + display + " " + command + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(line.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

inline bool toolFound(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Xvfb of the given size with openbox on it, for the life of the object.
class Display {
public:
    // A display whose window manager cannot reach it (another server took the number in the meantime, on
    // a busy machine) is started again, on another number.
    Display(int width, int height) {
        for (int attempt = 0; attempt < 3 && !managed_; ++attempt) {
            stop();
            start(width, height);
        }
    }
    ~Display() { stop(); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool ready() const { return managed_; }
    const std::string& name() const { return name_; }
    std::string run(const std::string& command) const { return output(name_, command); }

private:
    void start(int width, int height) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // -displayfd: Xvfb picks a free display number and writes it once it accepts connections.
        server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                         std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                        {}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (server_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) return;
        name_ = ":" + number;
        wm_ = spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + name_});
        // The window manager is up when it has claimed the root window; one that ended could not.
        bool claimed = false;
        waitFor(
            [&] {
                if (waitpid(wm_, nullptr, WNOHANG) == wm_) {
                    wm_ = -1;
                    return true;
                }
                claimed = run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
                return claimed;
            },
            10s);
        managed_ = claimed;
    }
    void stop() {
        for (pid_t pid : {wm_, server_}) {
            if (pid <= 0) continue;
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        wm_ = server_ = -1;
        name_.clear();
    }

    pid_t server_ = -1, wm_ = -1;
    std::string name_;
    bool managed_ = false;
};

// The tools these tests need; a test without them is skipped with the reason.
#define NV_NEED_DESKTOP_TOOLS()                                                                              \
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool", "xwininfo"})                             \
        if (!desktop::toolFound(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup --tests)";

// The real program on the display, running in a game folder until it ends or the object goes.
class Game {
public:
    Game(const Display& display, const scenario::GameFolder& folder, const std::string& script,
         const std::vector<std::string>& extra = {}, const std::vector<std::string>& environment = {})
        : display_(display), folder_(folder) {
        folder.write("script.txt", script);
        std::string line =
            "cd '" + folder.path().string() +
            "' && exec '" NV_PROGRAM
            "' --game-dir . --seed 1 --frames 100000 --script script.txt --dump-state state.json";
        for (const auto& e : extra)
            line += " " + e;
        line += " 2> stderr.txt";
        std::vector<std::string> env = {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy",
                                        "LIBGL_ALWAYS_SOFTWARE=1",
                                        "XDG_DATA_HOME=" + (folder.path() / "xdg").string()};
        env.insert(env.end(), environment.begin(), environment.end());
        pid_ = spawn({"/bin/sh", "-c", line}, env);
    }
    ~Game() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The id of the program's top window ("" while it has none).
    std::string window() const {
        const std::string ids = display_.run("xdotool search --name '^Nova Vanguard$'");
        return ids.substr(0, ids.find('\n'));
    }
    // The window manager's word for the window: "Normal", "Iconic" or "" (none).
    std::string windowState() const {
        const std::string id = window();
        if (id.empty()) return "";
        const std::string out = display_.run("xprop -id " + id + " WM_STATE");
        const auto at = out.find("window state: ");
        if (at == std::string::npos) return "";
        return out.substr(at + 14, out.find('\n', at) - at - 14);
    }
    // The window's outer rectangle on the desktop as xwininfo says it: x, y, width, height.
    std::vector<int> geometry() const {
        const std::string out = display_.run("xwininfo -id " + window());
        std::vector<int> g;
        for (const char* key : {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"}) {
            const auto at = out.find(key);
            g.push_back(at == std::string::npos ? -99999 : std::stoi(out.substr(at + std::strlen(key))));
        }
        return g;
    }
    // CPU time the program used so far, in clock ticks.
    long cpuTicks() const {
        FILE* f = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
        if (!f) return -1;
        char buffer[2048] = {};
        const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
        std::fclose(f);
        std::string stat(buffer, n);
        long utime = 0, stime = 0;
        // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
        const char* p = std::strrchr(stat.c_str(), ')');
        if (!p ||
            std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime) != 2)
            return -1;
        return utime + stime;
    }

    // Waits up to `limit` for the program to end; its exit status, or -1 when it did not end in time.
    int waitExit(std::chrono::milliseconds limit) {
        int status = 0;
        const bool ended =
            waitFor([&] { return ended_ = ended_ || waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
        if (!ended) return -1;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
    }

private:
    const Display& display_;
    const scenario::GameFolder& folder_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
};

} // namespace desktop
