// Per-address token buckets: each address may make `perMinute` requests a minute, in bursts of as many.
// The table is bounded: beyond kMaxAddresses the address seen longest ago is forgotten. Every call is O(1).
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scores {

class RateLimiter {
public:
    static constexpr size_t kMaxAddresses = 100000;
    // 0: no limit.
    explicit RateLimiter(double perMinute, size_t maxAddresses = kMaxAddresses)
        : perMinute_(perMinute), maxAddresses_(maxAddresses) {}
    // True when the address may go on; takes one from its bucket.
    bool Allow(const std::string& address, int64_t nowMs);
    size_t Size() const;

private:
    struct Bucket {
        std::string address;
        double tokens = 0;
        int64_t lastMs = 0;
    };
    double perMinute_;
    size_t maxAddresses_;
    mutable std::mutex mutex_;
    std::list<Bucket> recent_; // most recently seen first
    std::unordered_map<std::string, std::list<Bucket>::iterator> index_;
};

} // namespace scores
