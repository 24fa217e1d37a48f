// The soak: the real program, headless, under long runs of random input from fixed seeds. Every key of
// the keyboard (Escape, Enter, the arrows, Space, P and the minimise hotkey among them), pointer moves
// and steering, clicks of both buttons, and frame times from 0 to 5,000 ms. Half the runs first start a
// game the way a player does, so the random input reaches the game's states too.
//
// After every run: the program ended normally (a sanitizer report or a crash does not), every frame's
// screen state is one the program knows, and the record files are whole (lengths and layout), with no
// temporary file left. Any failure stops the soak with the run's folder kept and its files named.
//
//   nv_soak <program> <work folder> <frames per seed> <seed>...
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scan_codes.h"

namespace fs = std::filesystem;

namespace {

// The screen states the program has; anything else in a trace is a fault.
constexpr int kKnownStates[] = {0,  2,  4,  5,  6,  8,  10, 11, 12, 13, 14, 16, 19,
                                20, 21, 24, 26, 27, 30, 31, 32, 33, 34, 36, 37};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every scan code the program names, Enter, and a few more a player may hit.
std::vector<int> keySet() {
    std::vector<int> keys;
    for (const auto& [code, name] : scan::kKeyNames)
        keys.push_back(code);
    for (int extra : {scan::Enter, scan::Semicolon, scan::CapsLock, scan::NumLock, scan::Home, scan::End,
                      scan::Delete, scan::NumEnter, scan::Pause, scan::LWin})
        keys.push_back(extra);
    return keys;
}

class Soak {
public:
    // Runs last `framesPerRun` frames each (fewer when the random input quits the program).
    Soak(fs::path program, fs::path work, int framesPerRun)
        : program_(std::move(program)), work_(std::move(work)), framesPerRun_(framesPerRun) {}

    // Runs one seed until it has `frames` frames behind it; false on a fault.
    bool runSeed(unsigned seed, long frames) {
        const fs::path dir = work_ / ("seed-" + std::to_string(seed));
        fs::remove_all(dir);
        prepareFolder(dir);
        std::mt19937 rng(seed);
        long done = 0;
        int runs = 0;
        std::set<int> seen;
        while (done < frames) {
            const bool startGame = runs % 2 == 0;
            std::ofstream(dir / "script.txt") << script(rng, startGame);
            const int code = runProgram(dir, rng());
            ++runs;
            const std::string trace = readAll(dir / "trace.jsonl");
            long lines = 0;
            if (code != 0) return fail(dir, "the program ended with " + std::to_string(code));
            if (!checkTrace(trace, seen, lines)) return fail(dir, "a screen state outside the known list");
            std::string why;
            if (!checkRecords(dir, why)) return fail(dir, why);
            if (lines == 0) return fail(dir, "no frame ran");
            done += lines;
        }
        totalFrames_ += done;
        std::printf("seed %u: %ld frames in %d runs; states seen:", seed, done, runs);
        for (int s : seen)
            std::printf(" %d", s);
        std::printf("\n");
        fs::remove_all(dir);
        return true;
    }
    long totalFrames() const { return totalFrames_; }

private:
    void prepareFolder(const fs::path& dir) const {
        const fs::path game = program_.parent_path();
        fs::create_directories(dir / "data");
        if (fs::exists(game / "sound")) fs::create_directory_symlink(game / "sound", dir / "sound");
        for (const auto& entry : fs::directory_iterator(game / "data")) {
            const std::string name = entry.path().filename().string();
            if (name == "settings.dat" || name == "records.dat" || name == "boss.dat") continue;
            if (entry.is_directory())
                fs::create_directory_symlink(entry.path(), dir / "data" / name);
            else
                fs::create_symlink(entry.path(), dir / "data" / name);
        }
    }

    int runProgram(const fs::path& dir, unsigned seed) const {
        // No score server listens on the discard port: a send fails at once.
        const std::string cmd =
            "cd '" + dir.string() + "' && XDG_DATA_HOME='" + (dir / "xdg").string() +
            "' NOVAVANGUARD_SCORE_SERVER=http://127.0.0.1:9 '" + program_.string() + "' --headless --seed " +
            std::to_string(seed) + " --frames " + std::to_string(framesPerRun_) +
            " --game-dir . --script script.txt --trace trace.jsonl --dump-state state.json 2> stderr.txt";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
    }

    // The way into a game from the main menu (the ship selection, its button, a difficulty, start).
    static void startGame(std::ostringstream& s, int difficulty) {
        auto tap = [&](int f, int code) {
            s << f << " key down " << code << "\n" << f + 1 << " key up " << code << "\n";
        };
        tap(10, scan::Enter);
        s << "125 mouse 0 -5.7\n126 button down left\n127 button up left\n";
        int f = 255;
        tap(f, scan::Up);
        for (int i = 0; i < (difficulty == 0 ? 3 : difficulty); ++i)
            tap(f += 3, scan::Right);
        tap(f += 3, scan::Down);
        tap(f += 3, scan::Enter);
    }

    std::string script(std::mt19937& rng, bool game) const {
        std::ostringstream s;
        int from = 1;
        if (game) {
            startGame(s, int(rng() % 3));
            from = 400;
        }
        std::uniform_real_distribution<double> unit(0, 1);
        std::vector<bool> held(keys_.size(), false);
        bool buttons[2] = {false, false};
        // In a game, most key presses steer and fire, so the game lasts; elsewhere any key is as likely.
        const std::vector<int> play = {scan::Left, scan::Right, scan::Up, scan::Down, scan::Space};
        for (int f = from; f <= framesPerRun_; ++f) {
            if (unit(rng) < 0.08) {
                const bool steer = game && unit(rng) < 0.9;
                const size_t k =
                    steer ? std::find(keys_.begin(), keys_.end(), play[rng() % play.size()]) - keys_.begin()
                          : rng() % keys_.size();
                held[k] = !held[k];
                s << f << " key " << (held[k] ? "down " : "up ") << keys_[k] << "\n";
            }
            if (unit(rng) < 0.04)
                s << f << " mouse " << unit(rng) * 32 - 16 << " " << unit(rng) * 24 - 12 << "\n";
            if (unit(rng) < 0.04)
                s << f << " motion " << int(rng() % 81) - 40 << " " << int(rng() % 81) - 40 << "\n";
            if (unit(rng) < 0.02) {
                const int b = int(rng() % 2);
                buttons[b] = !buttons[b];
                s << f << " button " << (buttons[b] ? "down " : "up ") << (b ? "right" : "left") << "\n";
            }
            if (unit(rng) < 0.01) {
                const double r = unit(rng);
                const int ms = r < 0.15 ? 0 : r < 0.9 ? 1 + int(rng() % 40) : int(rng() % 5001);
                s << f << " frametime " << ms << "\n";
            }
        }
        return s.str();
    }

    static bool checkTrace(const std::string& trace, std::set<int>& seen, long& lines) {
        std::istringstream in(trace);
        for (std::string line; std::getline(in, line);) {
            ++lines;
            const nlohmann::json frame = nlohmann::json::parse(line, nullptr, false);
            if (frame.is_discarded() || !frame.contains("state") || !frame["state"].is_number_integer()) {
                std::fprintf(stderr, "frame %ld: no JSON with a state: %s\n", lines, line.c_str());
                return false;
            }
            const int state = frame["state"].get<int>();
            if (std::find(std::begin(kKnownStates), std::end(kKnownStates), state) ==
                std::end(kKnownStates)) {
                std::fprintf(stderr, "frame %ld: state %d\n", lines, state);
                return false;
            }
            seen.insert(state);
        }
        return true;
    }

    // The record files' lengths and layout: flags 0 or 1, values in range, names of at most ten
    // characters, zero alignment bytes, bound keys with a name, each table best first.
    static bool checkRecords(const fs::path& dir, std::string& why) {
        for (const char* tmp : {"data/settings.dat.tmp", "data/records.dat.tmp"})
            if (fs::exists(dir / tmp)) return why = std::string(tmp) + " left behind", false;
        const std::string s = readAll(dir / "data/settings.dat");
        if (s.size() != 48) return why = "settings.dat is " + std::to_string(s.size()) + " bytes", false;
        auto u8 = [&](size_t at) { return uint8_t(s[at]); };
        auto u16 = [&](size_t at) { return uint16_t(u8(at) | u8(at + 1) << 8); };
        auto i32 = [](const std::string& b, size_t at) {
            int32_t v;
            std::memcpy(&v, b.data() + at, 4);
            return v;
        };
        for (size_t flag : {0, 1, 2, 28, 29, 30})
            if (u8(flag) > 1) return why = "settings byte " + std::to_string(flag) + " is not a flag", false;
        if (u8(3) > 2 || u8(4) > 1) return why = "settings resolution or colour depth out of range", false;
        for (size_t pad : {5, 6, 7, 31, 46, 47})
            if (u8(pad) != 0)
                return why = "settings alignment byte " + std::to_string(pad) + " not zero", false;
        for (size_t vol : {8, 12})
            if (i32(s, vol) < 0 || i32(s, vol) > 100) return why = "settings volume out of range", false;
        if (u8(16) > 10) return why = "settings country longer than 10", false;
        for (size_t key = 36; key <= 44; key += 2)
            if (!scan::NameOf(u16(key))) return why = "settings key without a name", false;
        const std::string r = readAll(dir / "data/records.dat");
        if (r.size() != 480) return why = "records.dat is " + std::to_string(r.size()) + " bytes", false;
        for (int d = 0; d < 3; ++d)
            for (int n = 0; n < 10; ++n) {
                const size_t e = size_t(d) * 160 + size_t(n) * 16;
                if (uint8_t(r[e]) > 10) return why = "records name longer than 10", false;
                if (n > 0 && i32(r, e + 12) > i32(r, e - 4))
                    return why = "records table " + std::to_string(d) + " out of order", false;
            }
        if (fs::exists(dir / "data/boss.dat")) return why = "boss.dat appeared", false;
        return true;
    }

    static bool fail(const fs::path& dir, const std::string& why) {
        std::fprintf(stderr, "soak: %s; see %s (script.txt, trace.jsonl, stderr.txt, data/)\n", why.c_str(),
                     dir.c_str());
        std::fprintf(stderr, "%s", readAll(dir / "stderr.txt").c_str());
        return false;
    }

    fs::path program_, work_;
    int framesPerRun_;
    std::vector<int> keys_ = keySet();
    long totalFrames_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <program> <work folder> <frames per seed> <seed>...\n", argv[0]);
        return 2;
    }
    const long frames = std::atol(argv[3]);
    Soak soak(fs::absolute(argv[1]), fs::absolute(argv[2]), int(std::clamp(frames, 500L, 10000L)));
    for (int i = 4; i < argc; ++i)
        if (!soak.runSeed(unsigned(std::strtoul(argv[i], nullptr, 10)), frames)) return 1;
    std::printf("soak: %ld frames, no fault\n", soak.totalFrames());
    return 0;
}
