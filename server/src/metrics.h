// Counters for the Prometheus text format at /metrics: requests by outcome, refusals by reason, requests
// the HTTP layer ended before an answer, and the time storage calls take.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace scores {

// A text as a label value in the exposition format: backslash, quote and line feed escaped.
std::string MetricLabel(const std::string& text);

class Metrics {
public:
    // outcome: "ok" (2xx), "refused" (4xx), "failed" (5xx).
    void CountRequest(int status);
    // A refusal's reason, as answered ("wrong key letter", "storage", ...).
    void CountRefusal(const std::string& reason);
    // A request or connection ended by the HTTP layer itself ("timeout", "client gone", ...).
    void CountDropped(const std::string& why);
    void ObserveStore(double seconds);
    // The open connections now and the most the HTTP layer takes (shown as gauges once set).
    void SetConnections(std::function<int()> open, int capacity);
    std::string Render() const;

private:
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1,    2.5};
    mutable std::mutex mutex_;
    std::map<std::string, uint64_t> requests_, refusals_, dropped_;
    std::array<uint64_t, kBuckets.size() + 1> storeBuckets_{};
    std::function<int()> open_;
    int capacity_ = 0;
    double storeSum_ = 0;
    uint64_t storeCount_ = 0;
};

} // namespace scores
