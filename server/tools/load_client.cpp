// Load for the score server: C clients at once, each running game-like exchanges (version request, then
// result request) on one kept-alive connection, until N results have been sent. Every tenth result carries a
// wrong key letter and every tenth other one is sent twice; both must be refused. Afterwards the database
// itself is asked: every accepted result is stored exactly once, no refused one is.
//
//   nv_scores_load --server http://127.0.0.1:PORT --database sqlite:PATH [--submissions N] [--clients C]
//                  [--server-stops]
//
// With --server-stops the server is stopped (or its storage stalled) during the run: requests may then go
// unanswered or be answered 503 (such a result may or may not be stored), but every result answered as
// stored must be in the database.
//
// Prints the throughput and the latency percentiles; exits non-zero when a check fails.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online/score_code.h"
#include "store.h"

namespace {

using Clock = std::chrono::steady_clock;

bool serverStops = false;

struct Sent {
    std::string token;
    bool accepted = false;
};

struct Totals {
    std::mutex mutex;
    std::vector<Sent> sent;
    std::vector<double> latencyMs; // per result request
    std::vector<std::string> faults;
    void fault(const std::string& what) {
        std::lock_guard lock(mutex);
        if (faults.size() < 20) faults.push_back(what);
    }
};

std::string replaceKey(std::string message) {
    size_t at = message.find("|key=");
    message[at + 5] = message[at + 5] == 'X' ? 'Y' : 'X';
    return message;
}

void runClient(int id, const std::string& server, std::atomic<int>& next, int total, Totals& totals) {
    httplib::Client cli(server);
    cli.set_keep_alive(true);
    cli.set_tcp_nodelay(true);
    cli.set_connection_timeout(5, 0);
    cli.set_read_timeout(15, 0);
    std::vector<Sent> sent;
    std::vector<double> latency;
    for (int i = next++; i < total; i = next++) {
        auto version = cli.Get("/cgi/version.pl?version&prg=NovaVanguard");
        if (!version || version->status != 200) {
            if (!serverStops) totals.fault("version request failed");
            continue;
        }
        scorecode::Result r;
        r.difficulty = i % 3;
        r.name = "c" + std::to_string(id) + "-" + std::to_string(i);
        r.score = (i * 7919LL) % 100000000;
        r.token = scorecode::versionToken(version->body);
        r.country = "Loopback";
        const bool badKey = i % 10 == 3;
        const bool twice = i % 10 == 7;
        std::string message = scorecode::buildMessage(r);
        if (badKey) message = replaceKey(message);
        const std::string path = "/cgi/version.pl?hs&prg=NovaVanguard&inf=" + scorecode::encode(message);
        auto start = Clock::now();
        auto res = cli.Get(path);
        latency.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // With the server stopping (or its storage failing on purpose), a lost answer or a 503 leaves the
        // result's fate unknown: only what was answered is checked.
        if (!res || (serverStops && res->status == 503)) {
            if (!serverStops) totals.fault("result request failed");
            continue;
        }
        const bool accepted = res->status == 200;
        if (accepted == badKey)
            totals.fault("result " + std::to_string(i) + " answered " + std::to_string(res->status));
        sent.push_back({r.token, accepted});
        if (twice) {
            auto again = cli.Get(path);
            if ((!again && !serverStops) || (again && again->status == 200))
                totals.fault("a token was accepted twice");
        }
    }
    std::lock_guard lock(totals.mutex);
    totals.sent.insert(totals.sent.end(), sent.begin(), sent.end());
    totals.latencyMs.insert(totals.latencyMs.end(), latency.begin(), latency.end());
}

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, static_cast<size_t>(p / 100.0 * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

} // namespace

int main(int argc, char** argv) {
    std::string server, database;
    int total = 20000, clients = 32;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--server")) server = argv[i + 1];
        if (!std::strcmp(argv[i], "--database")) database = argv[i + 1];
        if (!std::strcmp(argv[i], "--submissions")) total = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--clients")) clients = std::atoi(argv[i + 1]);
    }
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--server-stops")) serverStops = true;
    if (server.empty() || database.empty() || total <= 0 || clients <= 0) {
        std::fprintf(stderr,
                     "usage: nv_scores_load --server URL --database DESC [--submissions N] [--clients C]\n");
        return 2;
    }
    Totals totals;
    std::atomic<int> next{0};
    auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back(runClient, c, server, std::ref(next), total, std::ref(totals));
    for (auto& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    auto store = scores::OpenStore(database);
    int accepted = 0, refused = 0;
    for (const Sent& s : totals.sent) {
        const int copies = store->CountWithToken(s.token);
        (s.accepted ? accepted : refused)++;
        if (copies != (s.accepted ? 1 : 0))
            totals.fault("token " + s.token + " stored " + std::to_string(copies) + " times");
    }
    if (!serverStops && static_cast<int>(totals.sent.size()) != total)
        totals.fault("not every result was answered");
    if (serverStops && accepted == 0) totals.fault("nothing was accepted before the stop");
    std::vector<double>& l = totals.latencyMs;
    std::printf("load: %s, %d results from %d clients in %.2f s: %.0f exchanges/s; accepted %d, refused %d; "
                "result request latency p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                database.substr(0, database.find(':')).c_str(), total, clients, seconds, total / seconds,
                accepted, refused, percentile(l, 50), percentile(l, 90), percentile(l, 99),
                percentile(l, 100));
    for (const std::string& f : totals.faults)
        std::printf("FAULT: %s\n", f.c_str());
    return totals.faults.empty() ? 0 : 1;
}
