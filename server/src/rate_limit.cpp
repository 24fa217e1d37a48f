/*
 * Refills and spends token buckets, one per address, computing the refill on each call instead of
 * on a timer. A list ordered by last use and a map into it change together under the mutex, so
 * finding, moving and evicting stay cheap.
 */
#include "rate_limit.h"

#include <algorithm>

namespace scores {

bool RateLimiter::Allow(const std::string& address, int64_t nowMs) {
    if (perMinute_ <= 0) return true;
    std::lock_guard lock(mutex_);
    auto found = index_.find(address);
    if (found == index_.end()) {
        if (index_.size() >= maxAddresses_) {
            // The address seen longest ago: its bucket is the likeliest to be full again anyway.
            index_.erase(recent_.back().address);
            recent_.pop_back();
        }
        // A new address starts with a full bucket.
        recent_.push_front(Bucket{address, perMinute_, nowMs});
        found = index_.emplace(address, recent_.begin()).first;
    } else {
        recent_.splice(recent_.begin(), recent_, found->second);
    }
    Bucket& b = *found->second;
    // At 20 a minute, 3000 ms add one token; a clock that went back adds none.
    b.tokens = std::min(perMinute_, b.tokens + static_cast<double>(std::max<int64_t>(0, nowMs - b.lastMs)) *
                                                   perMinute_ / 60000.0);
    b.lastMs = nowMs;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

size_t RateLimiter::Size() const {
    std::lock_guard lock(mutex_);
    return index_.size();
}

} // namespace scores
