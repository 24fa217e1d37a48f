// The server's answer to any HTTP request, before any network code: the method and path decide, the
// score service answers /cgi/version.pl, /healthz tells whether storage answers, /metrics gives the
// counters. Every refusal is counted and logged with the client's address.
#pragma once

#include <string>

#include "metrics.h"
#include "service.h"

namespace scores {

inline constexpr size_t kMaxTarget = 1100; // request path and query together

class Front {
public:
    Front(ScoreService& service, ScoreStore& store, Metrics& metrics)
        : service_(service), store_(store), metrics_(metrics) {}
    // target: the request's path and query, exactly as sent; withBody: the request announces a body
    // (which nothing here takes).
    Reply Serve(const std::string& method, const std::string& target, const std::string& address,
                bool withBody = false);
    // Counts and logs a request the HTTP layer ended without an answer.
    void Dropped(const std::string& address, const std::string& target, const std::string& why);

private:
    ScoreService& service_;
    ScoreStore& store_;
    Metrics& metrics_;
};

} // namespace scores
