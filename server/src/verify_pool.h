// The verification workers: a bounded pool of threads, each leasing the next queued replay from the
// database, playing it again in a confined child (verifier.h) and writing the verdict. A verifier that
// crashes or is stopped by the wall clock leaves the replay pending for another attempt (at most
// maxAttempts in all, across restarts and servers); nothing a verifier does reaches the server beyond
// its one line of output.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "verdict.h"
#include "verifier.h"
#include "verify_store.h"

namespace scores {

// Verdicts by state and reason, and the time verifications take, for /metrics.
class VerifyMetrics {
public:
    void Count(const std::string& state, const std::string& reason, double seconds, double cpuSeconds = 0);
    void CountFailure(const std::string& why);
    // The queue's length as last read (by a QueueGauge); /metrics never waits for the database.
    void SetQueueLength(long n) { queueLength_ = n; }
    // The Prometheus text; a queue length < 0 (none read yet) leaves the gauge out.
    std::string Render() const { return Render(queueLength_); }
    std::string Render(long queueLength) const;

private:
    static constexpr std::array<double, 10> kBuckets = {0.1, 0.25, 0.5, 1, 2, 5, 10, 30, 60, 300};
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, uint64_t> verdicts_;
    std::map<std::string, uint64_t> failures_;
    std::array<uint64_t, kBuckets.size() + 1> buckets_{};
    double sum_ = 0, cpu_ = 0;
    uint64_t count_ = 0;
    std::atomic<long> queueLength_{-1};
};

// Reads the queue's length every few seconds for /metrics, on a thread of its own.
class QueueGauge {
public:
    QueueGauge(VerifyStore& store, VerifyMetrics& metrics);
    ~QueueGauge();

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

struct PoolOptions {
    int workers = 1;
    int maxAttempts = 3;
    int64_t leaseMs = 30'000; // renewed while the verifier runs: a dead server's lease runs out this soon
    std::string owner;        // names this process's leases (host and pid)
};

class VerifyPool {
public:
    using Clock = std::function<int64_t()>;
    VerifyPool(VerifyStore& store, const VerifierConfig& verifier, const VerdictRules& rules,
               const PoolOptions& options, VerifyMetrics& metrics, Clock now);
    ~VerifyPool(); // stops taking work; a verification under way is ended and left to its lease
    // A replay was queued: a waiting worker looks now rather than at its next round.
    void Wake();

private:
    void work(int index);
    // One leased replay, played and decided; false when nothing was waiting.
    bool once(const std::string& owner);

    VerifyStore& store_;
    VerifierConfig verifier_;
    VerdictRules rules_;
    PoolOptions options_;
    VerifyMetrics& metrics_;
    Clock now_;
    std::mutex mutex_;
    std::condition_variable wake_;
    uint64_t wakes_ = 0;
    bool stop_ = false;
    std::atomic<bool> stopping_{false}; // ends the verifier children under way
    std::vector<std::thread> threads_;
};

// Half the machine's cores, at least one.
int DefaultVerifyWorkers();

} // namespace scores
