// Where tokens and results live. Two implementations: SQLite (one machine, the default) and PostgreSQL
// (several server processes sharing one database). Every statement is a prepared statement with bound
// values. All operations are safe to call from many threads at once. A storage fault (I/O error, full
// disk, damaged or unreachable database) throws std::runtime_error naming it; a verdict is only ever
// the token's own state, and a returned Stored is durable (committed and on disk).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "submission.h"

namespace scores {

struct ScoreRow {
    std::string name;
    long long score = 0;
    std::string country;
    int64_t createdMs = 0;
};

enum class StoreVerdict {
    Stored,
    TokenUnknown, // never issued, or purged after its lifetime
    TokenUsed,
    TokenExpired,
};
const char* VerdictText(StoreVerdict v);

class ScoreStore {
public:
    virtual ~ScoreStore() = default;
    // Remembers a freshly issued token.
    virtual void IssueToken(const std::string& token, int64_t nowMs) = 0;
    // Uses the token and stores the result in one transaction: either both happen or neither. A token
    // issued before nowMs - lifetimeMs has expired.
    virtual StoreVerdict Submit(const Submission& s, const std::string& address, int64_t nowMs,
                                int64_t lifetimeMs) = 0;
    // The best `limit` results of one difficulty, ties by time (earlier first).
    virtual std::vector<ScoreRow> Top(int type, int limit) = 0;
    // Forgets a small batch of the tokens issued before `beforeMs` (one short transaction, so requests never
    // wait long behind it); returns how many. Called again until it returns 0.
    virtual int PurgeTokens(int64_t beforeMs) = 0;
    // Throws when the database does not answer a read.
    virtual void Ping() = 0;
    // Looks for damage the requests' own reads and writes have not met (a quick integrity check, on a
    // connection of its own); found, writes are refused from then on. Throws naming the damage.
    virtual void Check() = 0;
    // A write that stores nothing (for the health watch while writes fail); throws as a write would.
    virtual void ProbeWrite() = 0;
    // The server stops: calls waiting for the database, now and later, end at once with an error. What is
    // committed stays committed; nothing not yet committed is answered as stored.
    virtual void Abort() = 0;
    // After Abort: waits up to `bound` until no thread of the store's own is in a call; false when one
    // still is (a disk that does not answer), and the store must then not be destroyed.
    virtual bool Quiet(int boundMs) = 0;
    // How many results carry this token (tests: exactly once).
    virtual int CountWithToken(const std::string& token) = 0;
};

// How long a call may wait for the database before it fails (and the request is answered 503): for the
// SQLite writer's commit, for a PostgreSQL connection of the pool, a statement's answer, a connection.
struct StoreLimits {
    int waitMs = 2000;
};

// Thrown when the database was not reached at all (PostgreSQL down or unreachable): worth trying again.
struct Unreachable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Throws std::runtime_error on a bad
// description or a database that cannot be opened, is damaged or cannot be written.
std::unique_ptr<ScoreStore> OpenStore(const std::string& description, const StoreLimits& limits = {});
std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path, const StoreLimits& limits = {});
std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& conninfo, const StoreLimits& limits = {});

} // namespace scores
