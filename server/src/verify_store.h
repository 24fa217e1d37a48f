// Where seed tickets, uploaded replays and their verdicts live, beside the tokens and results (the same
// database: SQLite or PostgreSQL). The verification queue is the replays table itself: a replay waits
// there as "pending" until a worker of any server process sharing the database leases it, plays it again
// and writes its verdict. A lease that is not finished (the worker or its whole server died) runs out and
// the replay is taken again, a bounded number of times. Every statement is prepared with bound values;
// every call is safe from many threads; a storage fault throws std::runtime_error.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scores {

// A replay's standing. A result without a replay has no row and stands as unverified, "no replay".
inline constexpr const char* kPending = "pending";
inline constexpr const char* kVerified = "verified";
inline constexpr const char* kRejected = "rejected";
inline constexpr const char* kUnverified = "unverified";
inline constexpr const char* kStruck = "struck"; // by the operator: listed nowhere

struct TicketRow {
    uint32_t seed = 0;
    int64_t issuedMs = 0;
    std::string usedBy; // the token of the result whose replay used it; empty while unused
};

// A stored result, as the verification compares it.
struct StoredResult {
    int64_t id = 0;
    int type = 0;
    std::string name;
    long long score = 0;
    int64_t createdMs = 0;
};

enum class UploadVerdict { Queued, NoResult, AlreadySent };

struct VerifyJob {
    std::string token;
    std::string replay; // the file's bytes
    StoredResult result;
    int attempts = 0; // this one included
};

// One line of a world table with its standing.
struct ListedRow {
    int64_t id = 0;
    std::string name;
    long long score = 0;
    std::string country;
    int64_t createdMs = 0;
    std::string state;  // verified, rejected, unverified, pending
    std::string reason; // why not verified
};

// What the operator sees of one replay.
struct ReplayStanding {
    int64_t scoreId = 0;
    std::string state, reason;
    int attempts = 0;
    int verifications = 0; // verdicts written for it (once, unless the operator asked again)
};

class VerifyStore {
public:
    virtual ~VerifyStore() = default;
    virtual void IssueTicket(const std::string& ticket, uint32_t seed, const std::string& address,
                             int64_t nowMs) = 0;
    virtual std::optional<TicketRow> Ticket(const std::string& ticket) = 0;
    // The ticket is taken by this result's token unless another's took it first: true when it is this
    // token's (again, for a second verification of the same result).
    virtual bool UseTicket(const std::string& ticket, const std::string& token) = 0;
    // The latest tickets issued, newest first, with their tickets (the operator's view).
    virtual std::vector<std::pair<std::string, TicketRow>> LatestTickets(int limit) = 0;
    // Forgets a batch of unused tickets issued before beforeMs; returns how many.
    virtual int PurgeTickets(int64_t beforeMs) = 0;

    // Queues the replay of the result stored with this token (at most one per token).
    virtual UploadVerdict StoreReplay(const std::string& token, const std::string& replay,
                                      const std::string& address, int64_t nowMs) = 0;
    // Leases the oldest pending replay whose lease ran out, for leaseMs. A replay that has had maxAttempts
    // leases already stands as unverified ("verification failed") instead and the next is looked at.
    virtual std::optional<VerifyJob> Claim(const std::string& owner, int64_t nowMs, int64_t leaseMs,
                                           int maxAttempts) = 0;
    // Writes the verdict of a leased replay; false when the lease was lost (another worker has it now, or
    // it was decided already): nothing changes then.
    virtual bool Finish(const std::string& token, const std::string& owner, const std::string& state,
                        const std::string& reason, int64_t nowMs) = 0;
    // Keeps a lease while its verification runs (a worker renews it every few seconds, so that a dead
    // server's leases run out soon); false when it was lost.
    virtual bool Extend(const std::string& token, const std::string& owner, int64_t untilMs) = 0;
    // A failed attempt (the verifier crashed or was killed by the clock): the replay waits again at once.
    virtual void GiveBack(const std::string& token, const std::string& owner) = 0;
    virtual int QueueLength() = 0;

    // A world table with marks: verified results only, or every result not struck.
    virtual std::vector<ListedRow> Listed(int type, int limit, bool verifiedOnly) = 0;
    // The replay of a verified result, for download.
    virtual std::optional<std::string> VerifiedReplay(int64_t scoreId) = 0;

    // The operator's: a result's replay (or every decided one, scoreId 0) goes back into the queue; a
    // result is struck from every table. Both return how many replays they changed.
    virtual int Requeue(int64_t scoreId) = 0;
    virtual int Strike(int64_t scoreId, const std::string& reason) = 0;
    virtual std::optional<ReplayStanding> Standing(const std::string& token) = 0;
};

// The same description as OpenStore; the results' own tables must exist (OpenStore made them).
std::unique_ptr<VerifyStore> OpenVerifyStore(const std::string& description);
std::unique_ptr<VerifyStore> OpenSqliteVerifyStore(const std::string& path);
std::unique_ptr<VerifyStore> OpenPostgresVerifyStore(const std::string& conninfo);

} // namespace scores
