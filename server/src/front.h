// The server's answer to any HTTP request, before any network code: the method and path decide, the
// score service answers /cgi/version.pl, /healthz tells whether storage reads and writes succeed, /metrics
// gives the counters. Every refusal is counted and logged with the client's address (repeats counted).
#pragma once

#include <functional>
#include <string>

#include "metrics.h"
#include "replay_upload.h"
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
    // A POST to /cgi/replay whose whole body the HTTP layer has read.
    Reply Upload(const std::string& target, const std::string& address, const std::string& body);
    // An upload the HTTP layer refused before its end (too large, too slow, no room), answered and counted.
    Reply RefuseUpload(const std::string& target, const std::string& address, int status,
                       const std::string& why);
    // Whether the HTTP layer should read the body of this request (and hand it to Upload).
    bool TakesBody(const std::string& method, const std::string& target) const;
    // A refusal decided before the request reaches Serve (a malformed request, no room to take it now),
    // counted and logged like the others.
    Reply Refuse(int status, const std::string& why, const std::string& address, const std::string& request);
    // Counts and logs a request the HTTP layer ended without an answer.
    void Dropped(const std::string& address, const std::string& target, const std::string& why);
    // Whether the answer may wait for the database (the HTTP layer then answers it off its own threads);
    // /healthz and /metrics never do.
    static bool MayWaitForStorage(const std::string& target);

    // With a health record, /healthz answers from it and never touches the database; without one it asks
    // the database.
    Health* health = nullptr;

private:
    Reply finish(Reply r, const std::string& method, const std::string& target, const std::string& address);

    ScoreService& service_;
    ScoreStore& store_;
    Metrics& metrics_;

public:
    // The replay desk (uploads and downloads) and more text for /metrics; none by default.
    ReplayDesk* replays = nullptr;
    std::function<std::string()> moreMetrics;
};

} // namespace scores
