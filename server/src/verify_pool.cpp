#include "verify_pool.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "log.h"
#include "metrics.h"

namespace scores {

namespace {

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

} // namespace

void VerifyMetrics::Count(const std::string& state, const std::string& reason, double seconds,
                          double cpuSeconds) {
    std::lock_guard lock(mutex_);
    cpu_ += cpuSeconds;
    ++verdicts_[{state, reason}];
    size_t i = 0;
    while (i < kBuckets.size() && seconds > kBuckets[i])
        ++i;
    ++buckets_[i];
    sum_ += seconds;
    ++count_;
}

void VerifyMetrics::CountFailure(const std::string& why) {
    std::lock_guard lock(mutex_);
    ++failures_[why];
}

std::string VerifyMetrics::Render(long queueLength) const {
    std::lock_guard lock(mutex_);
    std::string out =
        "# HELP nvscores_verdicts_total Replays decided by this server, by verdict and reason.\n"
        "# TYPE nvscores_verdicts_total counter\n";
    for (const auto& [key, n] : verdicts_)
        out += "nvscores_verdicts_total{verdict=\"" + MetricLabel(key.first) + "\",reason=\"" +
               MetricLabel(key.second) + "\"} " + std::to_string(n) + "\n";
    out += "# HELP nvscores_verifier_failures_total Verifier runs that gave no verdict (to be tried again).\n"
           "# TYPE nvscores_verifier_failures_total counter\n";
    for (const auto& [why, n] : failures_)
        out +=
            "nvscores_verifier_failures_total{why=\"" + MetricLabel(why) + "\"} " + std::to_string(n) + "\n";
    if (queueLength >= 0)
        out +=
            "# HELP nvscores_verify_queue Replays waiting for verification (every server of the database).\n"
            "# TYPE nvscores_verify_queue gauge\nnvscores_verify_queue " +
            std::to_string(queueLength) + "\n";
    out += "# HELP nvscores_verify_seconds Wall-clock time of a verification.\n"
           "# TYPE nvscores_verify_seconds histogram\n";
    uint64_t cumulative = 0;
    for (size_t i = 0; i < kBuckets.size(); ++i) {
        cumulative += buckets_[i];
        out += "nvscores_verify_seconds_bucket{le=\"" + number(kBuckets[i]) + "\"} " +
               std::to_string(cumulative) + "\n";
    }
    cumulative += buckets_.back();
    out += "nvscores_verify_seconds_bucket{le=\"+Inf\"} " + std::to_string(cumulative) + "\n";
    out += "nvscores_verify_seconds_sum " + number(sum_) + "\nnvscores_verify_seconds_count " +
           std::to_string(count_) + "\n";
    out += "# HELP nvscores_verify_cpu_seconds_total CPU time the verifiers of decided replays took.\n"
           "# TYPE nvscores_verify_cpu_seconds_total counter\nnvscores_verify_cpu_seconds_total " +
           number(cpu_) + "\n";
    return out;
}

QueueGauge::QueueGauge(VerifyStore& store, VerifyMetrics& metrics)
    : thread_([this, &store, &metrics] {
          std::unique_lock lock(mutex_);
          do {
              lock.unlock();
              try {
                  metrics.SetQueueLength(store.QueueLength());
              } catch (const std::exception&) {
                  metrics.SetQueueLength(-1); // unknown while the database does not answer
              }
              lock.lock();
          } while (!wake_.wait_for(lock, std::chrono::seconds(2), [this] { return stop_; }));
      }) {}

QueueGauge::~QueueGauge() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

int DefaultVerifyWorkers() {
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    return static_cast<int>(std::max(1L, cores / 2));
}

VerifyPool::VerifyPool(VerifyStore& store, const VerifierConfig& verifier, const VerdictRules& rules,
                       const PoolOptions& options, VerifyMetrics& metrics, Clock now)
    : store_(store), verifier_(verifier), rules_(rules), options_(options), metrics_(metrics),
      now_(std::move(now)) {
    PrepareVerifier();
    for (int i = 0; i < options_.workers; ++i)
        threads_.emplace_back([this, i] { work(i); });
}

VerifyPool::~VerifyPool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopping_ = true;
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void VerifyPool::Wake() {
    {
        std::lock_guard lock(mutex_);
        ++wakes_;
    }
    wake_.notify_one();
}

void VerifyPool::work(int index) {
    const std::string owner = options_.owner + "/" + std::to_string(index);
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const uint64_t seen = wakes_;
        lock.unlock();
        bool worked = false;
        try {
            worked = once(owner);
        } catch (const std::exception& e) {
            LogLine(std::string("verification: ") + e.what());
        }
        lock.lock();
        // Another server may have queued replays in the shared database: a look every few seconds.
        if (!worked) wake_.wait_for(lock, std::chrono::seconds(2), [&] { return stop_ || wakes_ != seen; });
    }
}

bool VerifyPool::once(const std::string& owner) {
    std::optional<VerifyJob> job = store_.Claim(owner, now_(), options_.leaseMs, options_.maxAttempts);
    if (!job) return false;
    auto renewed = std::chrono::steady_clock::now();
    const VerifierRun run = RunVerifier(verifier_, job->replay, &stopping_, [&] {
        if (std::chrono::steady_clock::now() - renewed < std::chrono::milliseconds(options_.leaseMs / 3))
            return;
        renewed = std::chrono::steady_clock::now();
        try {
            store_.Extend(job->token, owner, now_() + options_.leaseMs);
        } catch (const std::exception& e) {
            LogLine(std::string("verification: cannot renew a lease: ") + e.what());
        }
    });
    const std::string who = "result " + std::to_string(job->result.id);
    const auto parsed = ParseFlatJson(run.line);
    VerifierRun::End end = run.end;
    std::string detail = run.detail;
    if (end == VerifierRun::End::Exited && !parsed) {
        end = VerifierRun::End::Crashed;
        detail = "no verdict line";
    }
    switch (end) {
    case VerifierRun::End::WallClock:
    case VerifierRun::End::Crashed:
    case VerifierRun::End::NotRun:
        // Left pending: the next attempt may be luckier (a busy machine, a restart); the attempts are
        // bounded.
        metrics_.CountFailure(run.end == VerifierRun::End::Crashed     ? "crashed"
                              : run.end == VerifierRun::End::WallClock ? "wall clock"
                                                                       : "not run");
        LogLine("verification of " + who + " (attempt " + std::to_string(job->attempts) +
                ") failed: " + run.detail);
        store_.GiveBack(job->token, owner);
        if (run.end == VerifierRun::End::NotRun && run.detail != "cancelled") {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::seconds(10), [&] { return stop_; });
        }
        return end != VerifierRun::End::NotRun;
    case VerifierRun::End::CpuLimit:
    case VerifierRun::End::Exited:
        break;
    }
    Verdict verdict;
    if (run.end == VerifierRun::End::CpuLimit) {
        // The limit follows the replay's own frame count with a wide margin: a replay that needs more is
        // built to cost, not played.
        verdict = {kRejected, "replay too costly to play again"};
    } else {
        TicketSource tickets{[&](const std::string& t) { return store_.Ticket(t); },
                             [&](const std::string& t) { return store_.UseTicket(t, job->token); }};
        verdict = Decide(parsed ? *parsed : std::map<std::string, std::string>{}, run.exitCode, job->result,
                         rules_, tickets);
    }
    if (store_.Finish(job->token, owner, verdict.state, verdict.reason, now_())) {
        metrics_.Count(verdict.state, verdict.reason, run.wallSeconds, run.cpuSeconds);
        LogLine(who + " " + verdict.state + (verdict.reason.empty() ? "" : " (" + verdict.reason + ")") +
                " in " + number(run.cpuSeconds) + " CPU s");
    }
    return true;
}

} // namespace scores
