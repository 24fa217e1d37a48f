// What /healthz tells, kept apart from the database so that the answer never waits for it: the outcome of
// the last read and the last write (token issue, result), the last write error, and a watch thread that
// reads the database every second (and, while writes fail, tries a write) with its own deadline, so that
// a database that stopped answering is seen as such even when no request comes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "store.h"

namespace scores {

class Health {
public:
    using Clock = std::chrono::steady_clock;
    // The outcome of a request's storage call.
    void Read(bool ok, const std::string& error = "");
    void Wrote(bool ok, const std::string& error = "");
    // A call has been running since `since` (the watch's, to tell a stall from a slow answer); end with
    // Idle.
    void Busy(Clock::time_point since);
    void Idle();

    struct Verdict {
        bool ok = true;
        std::string text; // lines "reads: ...", "writes: ...", ending with "\n"
    };
    // `stalledAfter`: a call running longer than this is a stall.
    Verdict Judge(std::chrono::milliseconds stalledAfter = std::chrono::milliseconds(2000)) const;

private:
    struct Part {
        bool ok = true, seen = false;
        int64_t lastOkMs = 0, lastErrorMs = 0;
        std::string lastError;
    };
    static void record(Part& p, bool ok, const std::string& error);
    mutable std::mutex mutex_;
    Part reads_, writes_;
    bool busy_ = false;
    Clock::time_point busySince_;
};

// Looks at the database every `period` on a thread of its own: a read, and while writes fail a write
// probe (ScoreStore::ProbeWrite), so that the verdict recovers without waiting for a client; every
// `checkEvery` looks, an integrity check (ScoreStore::Check), whose failure counts as a failed write.
class HealthWatch {
public:
    HealthWatch(ScoreStore& store, Health& health,
                std::chrono::milliseconds period = std::chrono::milliseconds(1000), int checkEvery = 60);
    ~HealthWatch() { Stop(); }
    // Ends the watch within half a second even when the database hangs; false when its thread had to be
    // left behind in a call (the store must then not be closed under it).
    bool Stop();

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        bool stop = false, finished = false;
    };
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    bool stopped_ = false, finished_ = false;
};

} // namespace scores
