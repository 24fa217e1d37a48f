// Hostile clients against a running score server, with an honest game-like exchange (version request,
// then result request) from 127.0.0.1 every 200 ms while they last, and the server's resident memory
// sampled all along. The hostile connections come from other loopback addresses (127.1.x.y), as from
// many machines.
//
//   nv_scores_siege --port P --pid SERVER_PID --mode slow|flood|hold|probe [--connections N] [--seconds S]
//                   [--addresses A] [--drip S] [--reconnect 1]
//
// slow:  N connections: half send a request line and then one header line a second, never finishing; the
//        other half send one whole request for a table page and then stay silent on the kept-alive
//        connection.
// flood: N connections send header lines as fast as the server takes them; one sends a single line without
//        an end, one a chunked body, one a long body; each stops at 256 MB or when the server closes it.
// hold:  as slow, without the honest exchanges (for stopping the server meanwhile).
// probe: no hostile connection; honest exchanges back to back, the answers counted by status, until
//        20 server errors (for storage faults).
// raw:   sends standard input, byte for byte, on one connection and prints the answer's status line.
//
// The hostile connections come from A addresses (default: each from one of its own). The slow ones send a
// header line every S seconds (default 1). With --reconnect 1 an attacker whose connection the server closed
// opens another at once, and the kept-alive ones ask for the table again every 5 s, as polite clients do:
// the attack lasts as long as the siege.
//
// Beside each honest exchange /healthz is asked. Prints the slowest honest exchange and health answer and
// the server's peak resident memory; exits non-zero when an honest exchange or health answer failed.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "online/score_code.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kFloodCap = 256u << 20;

int port = 0;
int addresses = 0; // hostile source addresses; 0: one per connection
double dripSeconds = 1;
bool reconnect = false;

int connectFrom(const std::string& from) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    timeval t{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// One GET on a connection of its own; the status and body, or status 0.
std::pair<int, std::string> get(const std::string& target) {
    int fd = connectFrom("127.0.0.1");
    if (fd < 0) return {0, ""};
    std::string answer;
    if (sendAll(fd, "GET " + target + " HTTP/1.1\r\nHost: siege\r\nConnection: close\r\n\r\n")) {
        char buf[4096];
        ssize_t n;
        while ((n = recv(fd, buf, sizeof buf, 0)) > 0)
            answer.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    int status = 0;
    if (answer.rfind("HTTP/1.", 0) == 0 && answer.size() > 12) status = std::atoi(answer.c_str() + 9);
    size_t bodyAt = answer.find("\r\n\r\n");
    return {status, bodyAt == std::string::npos ? "" : answer.substr(bodyAt + 4)};
}

// Answers by status: version requests, result requests.
std::map<int, int> versionAnswers, resultAnswers;

// The game's exchange; its time in ms, or -1 when it failed.
double honestExchange(int n) {
    const auto start = Clock::now();
    auto [status, body] = get("/cgi/version.pl?version&prg=NovaVanguard");
    ++versionAnswers[status];
    if (status != 200 || body.rfind("OK", 0) != 0) return -1;
    scorecode::Result r;
    r.difficulty = n % 3;
    r.name = "honest" + std::to_string(n % 1000);
    r.score = 1000 + n;
    r.token = scorecode::versionToken(body);
    r.country = "Loopback";
    auto [status2, body2] =
        get("/cgi/version.pl?hs&prg=NovaVanguard&inf=" + scorecode::encode(scorecode::buildMessage(r)));
    ++resultAnswers[status2];
    if (status2 != 200 || body2 != "OK|stored|") return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long rssKb(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

std::string hostileAddress(int i) {
    if (addresses > 0) i %= addresses;
    return "127.1." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1);
}

struct Attacker {
    int fd = -1;
    size_t sent = 0;
    std::string pending; // what goes out next
    bool idle = false;   // one whole request, then silence on the kept-alive connection
    int number = 0;
    Clock::time_point askedAt; // the kept-alive one's last request
};

const std::string kTableRequest = "GET /cgi/version.pl?prg=NovaVanguard&show&type=0 HTTP/1.1\r\nHost: s\r\n";

// Attacker i of the slow modes, connected; fd -1 when the connection failed.
Attacker slowAttacker(int i) {
    Attacker a;
    a.number = i;
    a.fd = connectFrom(hostileAddress(i));
    a.pending = kTableRequest;
    if (i % 2 == 1) {
        a.pending += "\r\n";
        a.idle = true;
    }
    if (a.fd >= 0) fcntl(a.fd, F_SETFL, O_NONBLOCK);
    return a;
}

// One round of a slow attacker: true while its connection lasts.
bool slowRound(Attacker& a) {
    if (a.idle) {
        // The answer is read and dropped; the end of the stream means the server closed.
        char buf[4096];
        ssize_t r = 1;
        while (a.sent > 0 && (r = recv(a.fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) {
        }
        const bool closed = r == 0 || (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        if (closed) return false;
        const bool again = reconnect && Clock::now() - a.askedAt >= std::chrono::seconds(5);
        if (a.sent == 0 || again) {
            if (!sendAll(a.fd, a.pending)) return false;
            a.askedAt = Clock::now();
        }
        a.sent = a.pending.size();
        return true;
    }
    char b;
    const ssize_t r = recv(a.fd, &b, 1, MSG_PEEK | MSG_DONTWAIT);
    const bool ended = r >= 0 || errno != EAGAIN; // closed or answered (EWOULDBLOCK is EAGAIN here)
    if (ended || !sendAll(a.fd, a.pending)) return false;
    a.pending = "X-Slow: 1\r\n";
    return true;
}

// Runs the hostile connections until `stop`.
void attack(const std::string& mode, int count, std::atomic<bool>& stop, std::atomic<int>& held) {
    std::vector<Attacker> all;
    for (int i = 0; i < count; ++i) {
        if (mode != "flood") {
            Attacker a = slowAttacker(i);
            if (a.fd >= 0 || reconnect) all.push_back(std::move(a));
            continue;
        }
        Attacker a;
        a.fd = connectFrom(hostileAddress(i));
        if (a.fd < 0) continue;
        if (mode == "flood" && i == 1)
            a.pending = "GET /cgi/version.pl?" + std::string(4096, 'a'); // a line that never ends
        else if (mode == "flood" && i == 2)
            a.pending = "GET /cgi/version.pl?prg=NovaVanguard&show&type=0 HTTP/1.1\r\nHost: s\r\n"
                        "Transfer-Encoding: chunked\r\n\r\n";
        else if (mode == "flood" && i == 3)
            a.pending = "POST /cgi/version.pl HTTP/1.1\r\nHost: s\r\nContent-Length: 268435456\r\n\r\n";
        else
            a.pending = kTableRequest;
        fcntl(a.fd, F_SETFL, O_NONBLOCK);
        all.push_back(std::move(a));
    }
    held = static_cast<int>(all.size());
    auto nextTrickle = Clock::now();
    const std::string line = "X-Flood: " + std::string(200, 'f') + "\r\n";
    const std::string chunk = "1000\r\n" + std::string(4096, 'c') + "\r\n";
    while (!stop) {
        const bool trickle = Clock::now() >= nextTrickle;
        if (trickle)
            nextTrickle = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(dripSeconds));
        int open = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            Attacker& a = all[i];
            if (a.fd < 0 && reconnect && trickle) a = slowAttacker(a.number);
            if (a.fd < 0) continue;
            ++open;
            if (mode != "flood") {
                if (!trickle) continue;
                if (!slowRound(a)) {
                    close(a.fd);
                    a.fd = -1;
                    if (reconnect) a = slowAttacker(a.number);
                }
                continue;
            }
            if (a.sent >= kFloodCap) continue;
            if (a.pending.empty())
                a.pending = i == 1 ? std::string(4096, 'a') : i == 2 || i == 3 ? chunk : line;
            ssize_t n = send(a.fd, a.pending.data(), a.pending.size(), MSG_NOSIGNAL);
            if (n > 0) {
                a.sent += static_cast<size_t>(n);
                a.pending.erase(0, static_cast<size_t>(n));
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                close(a.fd);
                a.fd = -1;
            }
        }
        held = open;
        std::this_thread::sleep_for(std::chrono::milliseconds(mode == "flood" ? 1 : 50));
    }
    for (Attacker& a : all)
        if (a.fd >= 0) close(a.fd);
}

} // namespace

int main(int argc, char** argv) {
    std::string mode;
    int pid = 0, connections = 1000;
    double seconds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--port") port = std::atoi(argv[i + 1]);
        if (arg == "--pid") pid = std::atoi(argv[i + 1]);
        if (arg == "--mode") mode = argv[i + 1];
        if (arg == "--connections") connections = std::atoi(argv[i + 1]);
        if (arg == "--seconds") seconds = std::atof(argv[i + 1]);
        if (arg == "--addresses") addresses = std::atoi(argv[i + 1]);
        if (arg == "--drip") dripSeconds = std::atof(argv[i + 1]);
        if (arg == "--reconnect") reconnect = std::atoi(argv[i + 1]) != 0;
    }

    if (mode == "raw" && port > 0) {
        const std::string request((std::istreambuf_iterator<char>(std::cin)),
                                  std::istreambuf_iterator<char>());
        const int fd = connectFrom("127.0.0.1");
        std::string answer;
        if (fd >= 0 && sendAll(fd, request)) {
            char buf[4096];
            ssize_t n;
            while ((n = recv(fd, buf, sizeof buf, 0)) > 0)
                answer.append(buf, static_cast<size_t>(n));
        }
        if (fd >= 0) close(fd);
        std::printf("%s\n", answer.substr(0, answer.find("\r\n")).c_str());
        return answer.empty() ? 1 : 0;
    }
    if (port <= 0 || (mode != "slow" && mode != "flood" && mode != "hold" && mode != "probe")) {
        std::fprintf(stderr, "usage: nv_scores_siege --port P --pid PID --mode slow|flood|hold|probe|raw "
                             "[--connections N] [--seconds S]\n");
        return 2;
    }
    if (mode == "probe") {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        auto failures = [] {
            int n = 0;
            for (const auto* m : {&versionAnswers, &resultAnswers})
                for (auto [status, count] : *m)
                    n += status >= 500 ? count : 0;
            return n;
        };
        for (int n = 0; Clock::now() < end && failures() < 20; ++n)
            honestExchange(n);
        auto show = [](const std::map<int, int>& m) {
            std::string text;
            for (auto [status, count] : m) {
                char item[32];
                std::snprintf(item, sizeof item, " %d:%d", status, count);
                text += item;
            }
            return text;
        };
        std::printf("probe: version answers%s; result answers%s\n", show(versionAnswers).c_str(),
                    show(resultAnswers).c_str());
        return 0;
    }
    rlimit r{};
    getrlimit(RLIMIT_NOFILE, &r);
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);

    std::atomic<bool> stop{false};
    std::atomic<int> held{0};
    std::thread attacker(attack, mode, connections, std::ref(stop), std::ref(held));
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the connections are made
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    double slowest = 0, slowestHealth = 0;
    int exchanges = 0, failed = 0;
    long peakKb = 0;
    auto nextExchange = Clock::now();
    while (Clock::now() < end) {
        if (pid > 0) peakKb = std::max(peakKb, rssKb(pid));
        if (mode != "hold" && Clock::now() >= nextExchange) {
            nextExchange = Clock::now() + std::chrono::milliseconds(200);
            const double ms = honestExchange(exchanges++);
            if (ms < 0)
                ++failed;
            else
                slowest = std::max(slowest, ms);
            const auto asked = Clock::now();
            if (get("/healthz").first != 200) ++failed;
            slowestHealth = std::max(slowestHealth,
                                     std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const int heldAtEnd = held;
    stop = true;
    attacker.join();
    std::printf("siege %s: %d hostile connections open at the end; honest exchanges %d, failed %d, slowest "
                "%.1f ms; health slowest %.1f ms; server peak RSS %.1f MB\n",
                mode.c_str(), heldAtEnd, exchanges, failed, slowest, slowestHealth,
                static_cast<double>(peakKb) / 1024.0);
    return failed == 0 ? 0 : 1;
}
