#include "pool.h"

namespace scores {

WorkPool::WorkPool(int threads, size_t maxQueued) : maxQueued_(maxQueued) {
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] {
            std::unique_lock lock(mutex_);
            for (;;) {
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                Job job = std::move(jobs_.front());
                jobs_.pop_front();
                ++running_;
                lock.unlock();
                job(true);
                lock.lock();
                --running_;
            }
        });
}

bool WorkPool::Full() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() >= maxQueued_;
}

size_t WorkPool::Pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + running_;
}

void WorkPool::Submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (!stop_) {
            jobs_.push_back(std::move(job));
            wake_.notify_one();
            return;
        }
    }
    job(false);
}

void WorkPool::Stop() {
    std::deque<Job> left;
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        stop_ = true;
        left.swap(jobs_);
    }
    wake_.notify_all();
    for (Job& job : left)
        job(false);
    for (std::thread& t : threads_)
        t.join();
}

} // namespace scores
