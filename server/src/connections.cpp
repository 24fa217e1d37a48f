#include "connections.h"

#include <algorithm>
#include <vector>

namespace scores {

namespace {
constexpr const char* kLate = "headers not whole in time";
constexpr const char* kIdle = "kept alive too long";
constexpr const char* kShort = "idle while slots ran short";
} // namespace

ConnectionTable::ConnectionTable(const SlotLimits& limits, Cut cut, Report report)
    : limits_(limits), cut_(std::move(cut)), report_(std::move(report)) {
    thread_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, limits_.tick, [this] { return stop_; })) {
            lock.unlock();
            Sweep(Clock::now());
            lock.lock();
        }
    });
}

ConnectionTable::~ConnectionTable() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ConnectionTable::Opened(const void* key, int fd, const std::string& address) {
    std::lock_guard lock(mutex_);
    if (entries_.insert_or_assign(key, Entry{fd, address, Phase::Fresh, Clock::now(), nullptr}).second) {
        ++open_;
        ++perAddress_[address];
    }
}

void ConnectionTable::Closed(const void* key) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    auto count = perAddress_.find(it->second.address);
    if (count != perAddress_.end() && --count->second <= 0) perAddress_.erase(count);
    entries_.erase(it);
    --open_;
}

bool ConnectionTable::Admit(const std::string& address, bool exempt) const {
    if (exempt || limits_.perAddress <= 0) return true;
    std::lock_guard lock(mutex_);
    auto it = perAddress_.find(address);
    return it == perAddress_.end() || it->second < limits_.perAddress;
}

void ConnectionTable::RequestLine(const void* key) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    // A fresh connection's headers are due from its start, not from its request line.
    if (it->second.phase != Phase::Fresh) it->second.since = Clock::now();
    if (it->second.phase == Phase::Waiting) it->second.phase = Phase::Reading;
}

void ConnectionTable::Answering(const void* key) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    it->second.phase = Phase::Answering;
    it->second.since = Clock::now();
}

void ConnectionTable::Waiting(const void* key) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    it->second.phase = Phase::Waiting;
    it->second.since = Clock::now();
}

std::string ConnectionTable::CutReason(const void* key) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.cut ? it->second.cut : "";
}

ConnectionTable::Clock::time_point ConnectionTable::deadline(const Entry& e) const {
    switch (e.phase) {
    case Phase::Fresh:
    case Phase::Reading:
        return e.since + limits_.headers;
    case Phase::Waiting:
        return e.since + limits_.keepAlive;
    case Phase::Answering:
        break; // the HTTP layer's own timeout bounds a client that does not read its answer
    }
    return Clock::time_point::max();
}

void ConnectionTable::Sweep(Clock::time_point now) {
    std::vector<Closing> cuts;
    {
        std::lock_guard lock(mutex_);
        std::vector<std::pair<Clock::time_point, Entry*>> idle;
        int left = 0;
        auto cut = [&](Entry& e, const char* why) {
            e.cut = why;
            cut_(e.fd);
            cuts.push_back({e.address, why});
        };
        for (auto& [key, e] : entries_) {
            if (e.cut) continue;
            if (now >= deadline(e)) {
                cut(e, e.phase == Phase::Waiting ? kIdle : kLate);
                continue;
            }
            ++left;
            if (e.phase == Phase::Waiting) idle.emplace_back(e.since, &e);
        }
        // Short of slots: the connections waiting longest for a next request make room, down to a little
        // below the mark so that the next look need not do it again.
        const int mark = static_cast<int>(limits_.capacity * limits_.shortAt);
        if (left > mark) {
            const int excess = left - mark + std::max(1, limits_.capacity / 50);
            std::sort(idle.begin(), idle.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            for (int i = 0; i < excess && i < static_cast<int>(idle.size()); ++i)
                cut(*idle[static_cast<size_t>(i)].second, kShort);
        }
    }
    if (report_) report_(cuts);
}

} // namespace scores
