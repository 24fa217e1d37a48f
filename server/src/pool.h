// Threads that answer the requests that may wait for the database, off the HTTP layer's own threads: a
// stalled database then holds up only those requests, never /healthz, /metrics or the reading of other
// connections. A job is told whether to run (true) or, at a stop, only to answer that it cannot (false).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace scores {

class WorkPool {
public:
    using Job = std::function<void(bool run)>;
    WorkPool(int threads, size_t maxQueued);
    ~WorkPool() { Stop(); }
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // True when as many jobs wait as the queue holds: the caller answers "busy" without submitting.
    bool Full() const;
    // Queues the job; once stopping, it is called with false at once, on the caller's thread.
    void Submit(Job job);
    // Jobs waiting or running.
    size_t Pending() const;
    // No more jobs: the waiting ones are called with false, the running ones finish, the threads end.
    void Stop();

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    size_t running_ = 0;
    const size_t maxQueued_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

} // namespace scores
