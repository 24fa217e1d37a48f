#include "rate_limit.h"

#include <algorithm>

namespace scores {

bool RateLimiter::Allow(const std::string& address, int64_t nowMs) {
    if (perMinute_ <= 0) return true;
    std::lock_guard lock(mutex_);
    auto refill = [&](Bucket& b) {
        b.tokens =
            std::min(perMinute_, b.tokens + static_cast<double>(nowMs - b.lastMs) * perMinute_ / 60000.0);
        b.lastMs = nowMs;
    };
    if (buckets_.size() >= kMaxAddresses) {
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            refill(it->second);
            it = it->second.tokens >= perMinute_ ? buckets_.erase(it) : std::next(it);
        }
    }
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{perMinute_, nowMs});
    Bucket& b = it->second;
    if (!fresh) refill(b);
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

} // namespace scores
