// Runs the real game on the real devices (a display or SDL's offscreen driver, Mesa's software OpenGL,
// SDL's dummy sound output) in a private copy of the generated game folder, and watches it from outside
// through /proc while it runs:
//
//   bench_memory  the menus (options, high scores, help, ship selection, game start), then a level with
//                 the fire key held until the game is over and the main menu comes back: peak RSS (VmHWM) and
//                 peak heap (resident [heap] and anonymous mappings in smaps), for the menus and for the
//                 whole run. The game runs at most 60 frames a second (--max-fps), so that the tour's input,
//                 given by frame, meets the menus where it expects them; the run fails when it never reaches
//                 a level.
//   bench_menu    the main menu left standing, as fast as it draws: frames per second, cores used and
//                 frames per CPU-second after the first three seconds (loading, the panels arriving).
//
// Frames are counted from the game's own per-frame trace; CPU time is the whole process's, the
// rasteriser's threads included. Options: --frames N, --game-dir DIR (default: the build's game folder).
// Under a display the game opens an 806 x 606 window; without one, run it under
// xvfb-run -s "-screen 0 1024x768x24" or let it fall back to SDL_VIDEODRIVER=offscreen.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Sample {
    double wall = 0; // seconds since start
    double cpu = 0;  // process CPU seconds
    long frames = 0; // frames traced so far
    long hwmKb = 0;  // VmHWM
    long heapKb = 0; // resident heap and anonymous mappings
};

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long statusField(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    return 0;
}

// The memory the program allocated: the C library's heap and the anonymous mappings beside it (large
// blocks get mappings of their own; the rasteriser's compiled code; thread stacks), resident.
long heapKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    bool counted = false;
    long total = 0;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            space != std::string::npos && line.find('-') < space) {
            // address perms offset device inode [name]
            std::istringstream fields(line);
            std::string address, perms, offset, device, inode, name;
            fields >> address >> perms >> offset >> device >> inode >> name;
            counted = name.empty() || name == "[heap]";
        } else if (counted && line.compare(0, 4, "Rss:") == 0) {
            total += std::atol(line.c_str() + 4);
        }
    }
    return total;
}

double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

long countLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    long lines = 0;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i)
            lines += buffer[i] == '\n';
        if (!in) break;
    }
    return lines;
}

bool isRecordFile(const std::string& name) {
    return name.starts_with("settings.dat") || name.starts_with("records.dat") ||
           name.starts_with("boss.dat");
}

// A folder that reads like the game folder but keeps the record files the run writes to itself.
fs::path privateGameFolder(const fs::path& game) {
    char pattern[] = "/tmp/nv-bench-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    for (const auto& entry : fs::directory_iterator(game)) {
        const fs::path name = entry.path().filename();
        if (name == "data") {
            fs::create_directory(dir / "data");
            // Without the record files the game starts with its defaults: a window at 800 x 600.
            for (const auto& file : fs::directory_iterator(entry.path()))
                if (!isRecordFile(file.path().filename().string()))
                    fs::create_symlink(file.path(), dir / "data" / file.path().filename());
        } else {
            fs::create_symlink(entry.path(), dir / name);
        }
    }
    return dir;
}

// Whether the program's file holds the text (an option it knows).
bool programKnows(const std::string& program, const std::string& text) {
    std::ifstream in(program, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find(text) != std::string::npos;
}

struct Run {
    std::vector<Sample> samples;
    long maxRssKb = 0;
    int status = 0;
};

Run runGame(const fs::path& folder, long frames, const std::string& script, int maxFps = 0) {
    const std::string trace = (folder / "trace.jsonl").string();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("NV_SCENE_DETAIL", "full", 0); // a loaded machine must not change what is measured
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::vector<std::string> args = {(folder / "novavanguard").string(), "--frames", std::to_string(frames),
                                     "--trace", trace};
    if (!script.empty()) args.insert(args.end(), {"--script", script});
    if (maxFps > 0) args.insert(args.end(), {"--max-fps", std::to_string(maxFps)});
    // Where the display does not wait for vertical sync (Xvfb) the game holds its frames to the refresh
    // rate; measured unpaced, it draws as many as it can. Older builds (--game-dir) had no such option.
    if (maxFps == 0 && programKnows(args[0], "--unpaced")) args.emplace_back("--unpaced");
    args.insert(args.end(), {"--seed", "1"}); // the same landscape and waves every run
    const double start = now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stdout);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Run run;
    for (;;) {
        rusage usage{};
        const pid_t done = wait4(pid, &run.status, WNOHANG, &usage);
        if (done == pid) {
            run.maxRssKb = usage.ru_maxrss;
            const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
            run.samples.push_back({now() - start, cpu, countLines(trace), run.maxRssKb,
                                   run.samples.empty() ? 0 : run.samples.back().heapKb});
            return run;
        }
        Sample s;
        s.wall = now() - start;
        s.cpu = cpuSeconds(pid);
        s.hwmKb = statusField(pid, "VmHWM:");
        s.heapKb = heapKb(pid);
        s.frames = countLines(trace);
        if (!run.samples.empty()) s.heapKb = std::max(s.heapKb, run.samples.back().heapKb);
        run.samples.push_back(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The last sample taken before the game had drawn `frame` frames.
const Sample& before(const Run& run, long frame) {
    const Sample* last = &run.samples.front();
    for (const Sample& s : run.samples)
        if (s.frames < frame) last = &s;
    return *last;
}

struct Options {
    long frames = 0;
    fs::path game = NV_GAME_DIR;
};

Options parse(int argc, char** argv, long frames) {
    Options o;
    o.frames = frames;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) o.frames = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--game-dir") == 0) o.game = argv[i + 1];
    }
    return o;
}

double mb(long kb) {
    return double(kb) / 1024.0;
}

// The first frame from `from` on that the trace shows in screen state `state` (4: play, 5: the main
// menu), or 0.
long firstFrameIn(const std::string& trace, int state, long from = 1) {
    std::ifstream in(trace);
    std::string line;
    const std::string field = "\"state\":" + std::to_string(state) + ",";
    for (long frame = 1; std::getline(in, line); ++frame)
        if (frame >= from && line.find(field) != std::string::npos) return frame;
    return 0;
}

// The tour's input comes at fixed frames, so its frames are capped at a rate any machine reaches in the
// menus: the panels then arrive in the same frames however fast the machine draws.
constexpr int kTourFps = 60;

int memory(const Options& o) {
    const fs::path folder = privateGameFolder(o.game);
    const Run run =
        runGame(folder, o.frames, (fs::path(NV_BENCH_DIR) / "scripts" / "tour.txt").string(), kTourFps);
    const std::string trace = (folder / "trace.jsonl").string();
    const long levelStartsAt = firstFrameIn(trace, 4);
    const long menusAgainAt = levelStartsAt ? firstFrameIn(trace, 5, levelStartsAt) : 0;
    fs::remove_all(folder);
    if (levelStartsAt == 0) {
        std::fprintf(stderr, "bench_memory: the tour never reached a level (exit status %d)\n", run.status);
        return 1;
    }
    const Sample& menus = before(run, levelStartsAt);
    const Sample& end = run.samples.back();
    std::printf("frames %ld (menus until frame %ld, then a level with the fire key held", end.frames,
                levelStartsAt);
    if (menusAgainAt)
        std::printf(" until the game is over, the main menu again from frame %ld)\n", menusAgainAt);
    else
        std::printf("; the game was not over by the end)\n");
    std::printf("menus:      peak RSS %7.1f MB   peak heap %6.1f MB\n", mb(menus.hwmKb), mb(menus.heapKb));
    std::printf("whole run:  peak RSS %7.1f MB   peak heap %6.1f MB   (exit status %d)\n", mb(run.maxRssKb),
                mb(end.heapKb), run.status);
    return run.status == 0 ? 0 : 1;
}

// The first seconds (loading, the panels sliding in) are not measured.
constexpr double kMenuSettledAfter = 3;

int menu(const Options& o) {
    const fs::path folder = privateGameFolder(o.game);
    const Run run = runGame(folder, o.frames, "");
    fs::remove_all(folder);
    const Sample* settled = &run.samples.back();
    for (const Sample& s : run.samples)
        if (s.wall >= kMenuSettledAfter) {
            settled = &s;
            break;
        }
    const Sample& from = *settled;
    // The last sample while the game still ran (the very last one is its exit).
    const Sample& to = run.samples.size() >= 2 ? run.samples[run.samples.size() - 2] : run.samples.back();
    const double frames = double(to.frames - from.frames), wall = to.wall - from.wall,
                 cpu = to.cpu - from.cpu;
    if (frames <= 0 || wall <= 0 || cpu <= 0) {
        std::fprintf(stderr, "bench_menu: too few frames measured (exit status %d)\n", run.status);
        return 1;
    }
    std::printf("main menu at 800 x 600: %.0f frames in %.2f s, %.2f CPU-s\n", frames, wall, cpu);
    std::printf("frames per second %.1f   cores used %.2f   frames per CPU-second %.1f   peak RSS %.1f MB\n",
                frames / wall, cpu / wall, frames / cpu, mb(run.maxRssKb));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return NV_BENCH_MEMORY ? memory(parse(argc, argv, 4500)) : menu(parse(argc, argv, 1500));
}
