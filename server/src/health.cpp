#include "health.h"

namespace scores {

namespace {

int64_t wallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string ago(int64_t ms, int64_t now) {
    return std::to_string((now - ms + 500) / 1000) + " s ago";
}

} // namespace

void Health::record(Part& p, bool ok, const std::string& error) {
    p.seen = true;
    p.ok = ok;
    (ok ? p.lastOkMs : p.lastErrorMs) = wallMs();
    if (!ok) p.lastError = error;
}

void Health::Read(bool ok, const std::string& error) {
    std::lock_guard lock(mutex_);
    record(reads_, ok, error);
}

void Health::Wrote(bool ok, const std::string& error) {
    std::lock_guard lock(mutex_);
    record(writes_, ok, error);
}

void Health::Busy(Clock::time_point since) {
    std::lock_guard lock(mutex_);
    busy_ = true;
    busySince_ = since;
}

void Health::Idle() {
    std::lock_guard lock(mutex_);
    busy_ = false;
}

Health::Verdict Health::Judge(std::chrono::milliseconds stalledAfter) const {
    std::lock_guard lock(mutex_);
    const int64_t now = wallMs();
    Verdict v;
    auto part = [&](const char* name, const Part& p, const char* okWord) {
        std::string line = std::string(name) + ": ";
        if (!p.seen) {
            line += "none yet";
        } else if (p.ok) {
            line += std::string(okWord) + " " + ago(p.lastOkMs, now);
            if (p.lastErrorMs) line += "; last error " + ago(p.lastErrorMs, now) + ": " + p.lastError;
        } else {
            v.ok = false;
            line += "FAILING since " + ago(p.lastErrorMs, now) + ": " + p.lastError;
            if (p.lastOkMs) line += "; last success " + ago(p.lastOkMs, now);
        }
        v.text += line + "\n";
    };
    if (busy_ && Clock::now() - busySince_ > stalledAfter) {
        v.ok = false;
        v.text += "database: NOT ANSWERING for " +
                  std::to_string(
                      std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - busySince_).count()) +
                  " s\n";
    }
    part("reads", reads_, "answered");
    part("writes", writes_, "last commit");
    v.text = (v.ok ? "OK\n" : "FAILING\n") + v.text;
    return v;
}

HealthWatch::HealthWatch(ScoreStore& store, Health& health, std::chrono::milliseconds period, int checkEvery)
    : shared_(std::make_shared<Shared>()) {
    thread_ = std::thread([shared = shared_, &store, &health, period, checkEvery] {
        std::unique_lock lock(shared->mutex);
        bool writesFailing = false;
        int looks = 0;
        while (!shared->stop) {
            lock.unlock();
            auto look = [&](bool write) {
                health.Busy(Health::Clock::now());
                try {
                    write ? store.ProbeWrite() : store.Ping();
                    write ? health.Wrote(true) : health.Read(true);
                } catch (const std::exception& e) {
                    write ? health.Wrote(false, e.what()) : health.Read(false, e.what());
                }
                health.Idle();
            };
            look(false);
            if (writesFailing) look(true);
            if (checkEvery > 0 && ++looks % checkEvery == 0) {
                health.Busy(Health::Clock::now());
                try {
                    store.Check();
                } catch (const std::exception& e) {
                    health.Wrote(false, e.what());
                }
                health.Idle();
            }
            writesFailing = !health.Judge().ok;
            lock.lock();
            shared->wake.wait_for(lock, period, [&] { return shared->stop; });
        }
        shared->finished = true;
        shared->wake.notify_all();
    });
}

bool HealthWatch::Stop() {
    if (stopped_) return finished_;
    stopped_ = true;
    std::unique_lock lock(shared_->mutex);
    shared_->stop = true;
    shared_->wake.notify_all();
    finished_ =
        shared_->wake.wait_for(lock, std::chrono::milliseconds(500), [&] { return shared_->finished; });
    lock.unlock();
    if (finished_)
        thread_.join();
    else
        thread_.detach();
    return finished_;
}

} // namespace scores
