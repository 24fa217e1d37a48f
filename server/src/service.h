// The score service's answers, independent of the HTTP server around them: the version request hands out
// a one-time token, the result request stores a sound result, the show request renders a world table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "health.h"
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
    // A /24 (IPv4) or /64 (IPv6) network may make this many times one address's share: a machine that
    // changes its address within its network stays limited, and the tables are not flushed by one-off
    // addresses of one network.
    double networkFactor = 10;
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
    // Where the time of each storage call is counted, and where its outcome is told; none by default.
    Metrics* metrics = nullptr;
    Health* health = nullptr;
    // The seed tickets and the verdicts on replays; without them no seed is handed out and the tables
    // list every result unmarked.
    TicketDesk* tickets = nullptr;
    VerifyStore* verification = nullptr;

private:
    Reply version(const std::string& address);
    Reply submit(const std::string& inf, const std::string& address);
    Reply show(int type);
    std::vector<ListedRow> listed(int type);
    // A storage call, timed and its outcome told (a write: a token issue or a result).
    template <typename F> auto timed(bool write, F&& f) -> decltype(f());

    ScoreStore& store_;
    ServiceOptions options_;
    RateLimiter submits_, versions_, networkSubmits_, networkVersions_;
    // Both limits: the address's and its network's.
    bool allow(RateLimiter& own, RateLimiter& network, const std::string& address);
};

// A new token: 128 random bits as lower-case hex.
std::string NewToken();
// Text made safe inside HTML.
std::string EscapeHtml(const std::string& text);

} // namespace scores
