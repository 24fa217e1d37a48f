#include "verifier.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace scores {

namespace {

// The filter, made once with libseccomp (which may allocate, so never in the child) and loaded in the
// child with two system calls.
const std::vector<sock_filter>& filter();

} // namespace

void PrepareVerifier() {
    filter();
}

namespace {

const std::vector<sock_filter>& filter() {
    static const std::vector<sock_filter> program = [] {
        scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
        if (!ctx) throw std::runtime_error("seccomp_init failed");
        const uint32_t refuse = SCMP_ACT_ERRNO(EACCES);
        bool ok = true;
        for (int call :
             {SCMP_SYS(socket), SCMP_SYS(socketpair), SCMP_SYS(connect), SCMP_SYS(bind), SCMP_SYS(ptrace),
              SCMP_SYS(process_vm_readv), SCMP_SYS(process_vm_writev), SCMP_SYS(kill)})
            ok = ok && seccomp_rule_add(ctx, refuse, call, 0) == 0;
        std::vector<sock_filter> out;
        const int fd = memfd_create("nv-verify-filter", MFD_CLOEXEC);
        if (ok && fd >= 0 && seccomp_export_bpf(ctx, fd) == 0) {
            const off_t size = lseek(fd, 0, SEEK_END);
            out.resize(static_cast<size_t>(size) / sizeof(sock_filter));
            if (pread(fd, out.data(), out.size() * sizeof(sock_filter), 0) != size) out.clear();
        }
        if (fd >= 0) close(fd);
        seccomp_release(ctx);
        if (out.empty()) throw std::runtime_error("cannot make the verifier's seccomp filter");
        return out;
    }();
    return program;
}

uint32_t u32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

void limit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit r{soft, hard};
    setrlimit(resource, &r);
}

} // namespace

std::optional<uint32_t> FramesOf(const std::string& b) {
    // "NVREPLAY" u16 format, u8 length + game version, u32 seed, u8 ship, u8 difficulty, i32 score,
    // i32 level, i64 date, u8 length + name, u8 windowed, u16 x 5 keys, u8 hotkey, u8 modifiers, (format 2:
    // 16 bytes ticket), u32 frames.
    if (b.size() < 11 || b.compare(0, 8, "NVREPLAY") != 0) return std::nullopt;
    const unsigned format = static_cast<unsigned char>(b[8]) | static_cast<unsigned char>(b[9]) << 8;
    size_t at = 10;
    if (at >= b.size()) return std::nullopt;
    at += 1 + static_cast<unsigned char>(b[at]);
    at += 4 + 1 + 1 + 4 + 4 + 8;
    if (at >= b.size()) return std::nullopt;
    at += 1 + static_cast<unsigned char>(b[at]);
    at += 1 + 10 + 1 + 1;
    if (format == 2) at += 16; // the ticket
    if (format < 1 || format > 2 || at + 4 > b.size()) return std::nullopt;
    return u32(b, at);
}

double CpuLimitFor(const VerifierConfig& c, std::optional<uint32_t> frames) {
    if (!frames)
        return std::min(c.cpuMaxSeconds, c.cpuBaseSeconds); // the verifier refuses such a file at once
    return std::min(c.cpuMaxSeconds, c.cpuBaseSeconds + *frames * c.cpuPerFrameMicros / 1e6);
}

VerifierRun RunVerifier(const VerifierConfig& c, const std::string& replay, const std::atomic<bool>* cancel,
                        const std::function<void()>& heartbeat) {
    VerifierRun run;
    const std::vector<sock_filter>& program = filter();
    const double cpuLimit = CpuLimitFor(c, FramesOf(replay));
    const auto cpuSeconds = static_cast<rlim_t>(std::ceil(cpuLimit));

    // A folder of its own for each run: the replay, and the verifier's home (so that nothing one run
    // leaves there, settings or tables, reaches the next).
    std::string home = c.tempDir + "/nv-verify-XXXXXX";
    if (!mkdtemp(home.data())) {
        run.detail = std::string("cannot make a folder for the verifier: ") + std::strerror(errno);
        return run;
    }
    struct Remove {
        std::string p;
        ~Remove() {
            std::error_code ec;
            std::filesystem::remove_all(p, ec);
        }
    } removeFolder{home};
    const std::string path = home + "/replay.nvr";
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool written =
        file >= 0 && write(file, replay.data(), replay.size()) == static_cast<ssize_t>(replay.size());
    if (file >= 0) close(file);
    if (!written) {
        run.detail = std::string("cannot write the replay for the verifier: ") + std::strerror(errno);
        return run;
    }

    // Everything the child needs is made before the fork: after it, only system calls.
    std::vector<std::string> args = {c.program, "--verify", path};
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + home,          "XDG_DATA_HOME=" + home,
                                    "LC_ALL=C",           "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy"};
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const sock_fprog fprog{static_cast<unsigned short>(program.size()),
                           const_cast<sock_filter*>(program.data())};
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        run.detail = "no pipe for the verifier";
        return run;
    }
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        if (devNull >= 0) close(devNull);
        run.detail = "cannot start the verifier";
        return run;
    }
    if (pid == 0) {
        // The server's own signal arrangements are not the verifier's.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        signal(SIGXFSZ, SIG_DFL);
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL); // a server killed outright takes its verifications with it
        dup2(devNull, 0);
        dup2(out[1], 1);
        dup2(devNull, 2);
        close_range(3, ~0u, 0);
        if (chdir(c.gameDir.c_str()) != 0) _exit(125);
        limit(RLIMIT_CPU, cpuSeconds, cpuSeconds + 1);
        if (c.addressSpaceBytes) limit(RLIMIT_AS, c.addressSpaceBytes, c.addressSpaceBytes);
        limit(RLIMIT_NOFILE, static_cast<rlim_t>(c.openFiles), static_cast<rlim_t>(c.openFiles));
        limit(RLIMIT_FSIZE, c.writeBytes, c.writeBytes);
        limit(RLIMIT_CORE, 0, 0);
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) _exit(125);
        if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &fprog) != 0) _exit(125);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    if (devNull >= 0) close(devNull);

    const double wallLimit = cpuLimit * c.wallFactor + c.wallExtraSeconds;
    std::string output;
    bool killed = false, cancelled = false;
    auto beat = start;
    for (;;) {
        if (heartbeat && std::chrono::steady_clock::now() - beat > std::chrono::seconds(1)) {
            beat = std::chrono::steady_clock::now();
            heartbeat();
        }
        const double left =
            wallLimit - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (cancel && *cancel) {
            kill(-pid, SIGKILL);
            cancelled = true;
            break;
        }
        if (left <= 0) {
            kill(-pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min(left, 0.2) * 1000) + 1);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char chunk[4096];
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0) break; // the end of its output: it has exited or closed it
        if (output.size() < 64 * 1024) output.append(chunk, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    // Its output closed; the exit follows within moments, else the clock ends it. Whatever it left in its
    // process group is ended while the group still bears its number (before it is reaped).
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid) {
            kill(-pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        const double left =
            wallLimit - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (left <= 0 && !killed) {
            kill(-pid, SIGKILL);
            killed = true;
        }
        usleep(2000);
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.line = output.substr(0, output.find('\n'));
    if (cancelled) {
        run.end = VerifierRun::End::NotRun;
        run.detail = "cancelled";
    } else if (killed) {
        run.end = VerifierRun::End::WallClock;
        run.detail = "killed after " + std::to_string(static_cast<int>(wallLimit)) + " s of wall clock";
    } else if (WIFEXITED(status)) {
        run.end = VerifierRun::End::Exited;
        run.exitCode = WEXITSTATUS(status);
        if (run.exitCode > 2 && run.exitCode != 125 && run.exitCode != 127) {
            run.end = VerifierRun::End::Crashed;
            run.detail = "exited with status " + std::to_string(run.exitCode);
        } else if (run.exitCode == 125 || run.exitCode == 127) {
            run.end = VerifierRun::End::NotRun;
            run.detail = "the verifier program could not be started (" + c.program + " in " + c.gameDir + ")";
        }
    } else if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU ||
                                       (WTERMSIG(status) == SIGKILL && run.cpuSeconds >= cpuLimit - 0.5))) {
        run.end = VerifierRun::End::CpuLimit;
        run.detail = "stopped at its limit of " + std::to_string(cpuSeconds) + " CPU seconds";
    } else {
        run.end = VerifierRun::End::Crashed;
        run.detail =
            WIFSIGNALED(status) ? std::string("ended by signal ") + strsignal(WTERMSIG(status)) : "ended";
    }
    return run;
}

} // namespace scores
