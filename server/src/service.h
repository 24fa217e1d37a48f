// The score service's answers, independent of the HTTP server around them: the version request hands out
// a one-time token, the result request stores a sound result, the show request renders a world table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "metrics.h"
#include "rate_limit.h"
#include "store.h"
#include "verify_store.h"

namespace scores {

class TicketDesk;

struct ServiceOptions {
    int64_t tokenLifetimeMs = 10 * 60 * 1000;
    double submitsPerMinute = 20; // per address; 0 no limit
    double versionsPerMinute = 80;
    size_t maxQuery = 1024; // characters after "?"
    int tableSize = 100;
    bool listVerifiedOnly = true; // the tables list verified results only, or all with their marks
};

struct Reply {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::string refusal;     // non-empty: the request was refused, and why (for the log)
    std::string allow;       // the methods an answer 405 names
    std::string disposition; // a download's Content-Disposition
};

class ScoreService {
public:
    ScoreService(ScoreStore& store, const ServiceOptions& options);
    // A GET of /cgi/version.pl with this query from this address. Without mayWrite (a HEAD request) only
    // the table pages are answered: a version or result request is refused before it changes anything.
    Reply Handle(const std::string& query, const std::string& address, bool mayWrite = true);
    // The time source (tests move it).
    std::function<int64_t()> now;
    // Where the time of each storage call is counted; none by default.
    Metrics* metrics = nullptr;
    // The seed tickets and the verdicts on replays; without them no seed is handed out and the tables
    // list every result unmarked.
    TicketDesk* tickets = nullptr;
    VerifyStore* verification = nullptr;

private:
    Reply version(const std::string& address);
    Reply submit(const std::string& inf, const std::string& address);
    Reply show(int type);
    std::vector<ListedRow> listed(int type);
    template <typename F> auto timed(F&& f) -> decltype(f());

    ScoreStore& store_;
    ServiceOptions options_;
    RateLimiter submits_, versions_;
};

// A new token: 128 random bits as lower-case hex.
std::string NewToken();
// Text made safe inside HTML.
std::string EscapeHtml(const std::string& text);

} // namespace scores
