#include "metrics.h"

#include <cstdio>

namespace scores {

std::string MetricLabel(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

namespace {

void family(std::string& out, const char* name, const char* help, const char* type) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

void counters(std::string& out, const char* name, const char* label,
              const std::map<std::string, uint64_t>& m) {
    for (const auto& [key, n] : m)
        out += std::string(name) + "{" + label + "=\"" + MetricLabel(key) + "\"} " + std::to_string(n) + "\n";
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

} // namespace

void Metrics::CountRequest(int status) {
    // Anything below 400 is "ok", so 304 counts there; 404 is "refused" and 503 "failed".
    const char* outcome = status < 400 ? "ok" : status < 500 ? "refused" : "failed";
    std::lock_guard lock(mutex_);
    ++requests_[outcome];
}

void Metrics::CountRefusal(const std::string& reason) {
    std::lock_guard lock(mutex_);
    ++refusals_[reason];
}

void Metrics::CountDropped(const std::string& why) {
    std::lock_guard lock(mutex_);
    ++dropped_[why];
}

void Metrics::ObserveStore(double seconds) {
    std::lock_guard lock(mutex_);
    size_t i = 0;
    // Finds the first bound not below the time: 0.003 s passes 0.0005, 0.001 and 0.0025 and lands
    // in slot 3 (0.005). Above 2.5 s the index ends at the extra last slot.
    while (i < kBuckets.size() && seconds > kBuckets[i])
        ++i;
    ++storeBuckets_[i];
    storeSum_ += seconds;
    ++storeCount_;
}

void Metrics::SetConnections(std::function<int()> open, int capacity) {
    std::lock_guard lock(mutex_);
    open_ = std::move(open);
    capacity_ = capacity;
}

std::string Metrics::Render() const {
    std::lock_guard lock(mutex_);
    std::string out;
    if (open_) {
        family(out, "nvscores_connections_open", "Connections open now.", "gauge");
        out += "nvscores_connections_open " + std::to_string(open_()) + "\n";
        family(out, "nvscores_connections_capacity", "Connections the server takes at most.", "gauge");
        out += "nvscores_connections_capacity " + std::to_string(capacity_) + "\n";
    }
    family(out, "nvscores_requests_total", "Requests answered, by outcome.", "counter");
    for (const char* outcome : {"ok", "refused", "failed"}) {
        auto it = requests_.find(outcome);
        out += std::string("nvscores_requests_total{outcome=\"") + outcome + "\"} " +
               std::to_string(it == requests_.end() ? 0 : it->second) + "\n";
    }
    family(out, "nvscores_refusals_total", "Refused requests, by reason.", "counter");
    counters(out, "nvscores_refusals_total", "reason", refusals_);
    family(out, "nvscores_dropped_total", "Requests or connections the HTTP layer ended without an answer.",
           "counter");
    counters(out, "nvscores_dropped_total", "why", dropped_);
    family(out, "nvscores_store_seconds", "Time of storage calls (token issue, result, table).", "histogram");
    uint64_t cumulative = 0;
    for (size_t i = 0; i < kBuckets.size(); ++i) {
        cumulative += storeBuckets_[i];
        out += "nvscores_store_seconds_bucket{le=\"" + number(kBuckets[i]) + "\"} " +
               std::to_string(cumulative) + "\n";
    }
    cumulative += storeBuckets_.back();
    out += "nvscores_store_seconds_bucket{le=\"+Inf\"} " + std::to_string(cumulative) + "\n";
    out += "nvscores_store_seconds_sum " + number(storeSum_) + "\n";
    out += "nvscores_store_seconds_count " + std::to_string(storeCount_) + "\n";
    return out;
}

} // namespace scores
