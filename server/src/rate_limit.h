// Per-address token buckets: each address may make `perMinute` requests a minute, in bursts of as many.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scores {

class RateLimiter {
public:
    // 0: no limit.
    explicit RateLimiter(double perMinute) : perMinute_(perMinute) {}
    // True when the address may go on; takes one from its bucket.
    bool Allow(const std::string& address, int64_t nowMs);

private:
    struct Bucket {
        double tokens = 0;
        int64_t lastMs = 0;
    };
    static constexpr size_t kMaxAddresses = 100000; // full buckets are forgotten beyond this
    double perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace scores
