// PostgreSQL storage: a small pool of connections, each with the statements prepared once. Using a token
// and storing its result is one statement, so it is atomic across every server process that shares the
// database.
#include <libpq-fe.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "store.h"

namespace scores {

namespace {

constexpr int kPoolSize = 16; // as many as the HTTP worker threads by default: none waits for a lease
constexpr long kSchemaLock = 86420001; // serialises schema creation between processes

// Run in order at every start, tables before the indexes on them; IF NOT EXISTS lets an existing
// database pass through unchanged.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS tokens (token TEXT PRIMARY KEY, issued_ms BIGINT NOT NULL, used_ms BIGINT)",
    "CREATE TABLE IF NOT EXISTS scores (id BIGSERIAL PRIMARY KEY, type INTEGER NOT NULL, name TEXT NOT NULL, "
    "score BIGINT NOT NULL, country TEXT NOT NULL, address TEXT NOT NULL, created_ms BIGINT NOT NULL, "
    "token TEXT NOT NULL UNIQUE)",
    "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (type, score DESC, created_ms, id)",
    "CREATE INDEX IF NOT EXISTS tokens_by_issue ON tokens (issued_ms)",
};

struct Prepared {
    const char* name;
    const char* sql;
    // How many $n the SQL uses; a repeated one counts once, so "submit" has 8 although $6 appears
    // twice.
    int params;
};
// Values travel as text, so the casts give the numeric parameters their type. The names are what
// run() asks for, and the order of the values passed there must match $1, $2 and so on.
constexpr Prepared kStatements[] = {
    {"lock", "SELECT pg_advisory_lock($1::bigint)", 1},
    {"unlock", "SELECT pg_advisory_unlock($1::bigint)", 1},
    {"issue", "INSERT INTO tokens (token, issued_ms) VALUES ($1, $2::bigint) ON CONFLICT DO NOTHING", 2},
    // The token is used and the result stored by one statement; no row comes back when the token was not
    // issued, already used or expired.
    {"submit",
     "WITH t AS (UPDATE tokens SET used_ms = $6::bigint WHERE token = $1 AND used_ms IS NULL "
     "AND issued_ms >= $7::bigint RETURNING token) "
     "INSERT INTO scores (type, name, score, country, address, created_ms, token) "
     "SELECT $2::integer, $3, $4::bigint, $5, $8, $6::bigint, t.token FROM t RETURNING id",
     8},
    {"token_state", "SELECT issued_ms, used_ms IS NOT NULL FROM tokens WHERE token = $1", 1},
    {"top",
     "SELECT name, score, country, created_ms FROM scores WHERE type = $1::integer "
     "ORDER BY score DESC, created_ms, id LIMIT $2::integer",
     2},
    {"purge",
     "DELETE FROM tokens WHERE token IN (SELECT token FROM tokens WHERE issued_ms < $1::bigint LIMIT 500)",
     1},
    {"ping", "SELECT 1", 0},
    {"count", "SELECT COUNT(*) FROM scores WHERE token = $1", 1},
};

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

class PostgresStore : public ScoreStore {
public:
    // Connects the whole pool up front, so one failed connection fails the start. The first
    // prepareAll pass matters even on an empty database: makeSchema needs "lock" and "unlock",
    // which touch no table. free_ is filled last, once the statements have been prepared again.
    explicit PostgresStore(const std::string& conninfo) {
        for (int i = 0; i < kPoolSize; ++i) {
            PGconn* c = PQconnectdb(conninfo.c_str());
            if (PQstatus(c) != CONNECTION_OK) {
                // The message belongs to the connection, so it is copied before PQfinish. This
                // connection is not in all_ yet and closeAll would miss it.
                std::string why = PQerrorMessage(c);
                PQfinish(c);
                closeAll();
                throw std::runtime_error("cannot connect to PostgreSQL: " + why);
            }
            PQsetNoticeProcessor(
                c, [](void*, const char*) {}, nullptr); // "already exists, skipping"
            all_.push_back(c);
        }
        for (PGconn* c : all_)
            prepareAll(c);
        makeSchema(all_.front());
        free_ = all_;
    }
    // Closes leased connections too, so no operation may still be running.
    ~PostgresStore() override { closeAll(); }

    // A token that is already there keeps its first issue time, and no error is raised.
    void IssueToken(const std::string& token, int64_t nowMs) override {
        Lease c(*this);
        run(c.conn, "issue", {token, std::to_string(nowMs)}, PGRES_COMMAND_OK);
    }

    // The cutoff is nowMs - lifetimeMs and is itself still accepted: with a lifetime of 600000, a
    // token issued at 1000000 works at 1600000 (cutoff 1000000) and has expired at 1600001. Two
    // simultaneous calls with one token cannot both store, as the UPDATE matches only while
    // used_ms is null.
    StoreVerdict Submit(const Submission& s, const std::string& address, int64_t nowMs,
                        int64_t lifetimeMs) override {
        Lease c(*this);
        Result r = run(c.conn, "submit",
                       {s.token, std::to_string(s.type), s.name, std::to_string(s.score), s.country,
                        std::to_string(nowMs), std::to_string(nowMs - lifetimeMs), address},
                       PGRES_TUPLES_OK);
        if (PQntuples(r.get()) == 1) return StoreVerdict::Stored;
        // Only to tell the log why.
        Result why = run(c.conn, "token_state", {s.token}, PGRES_TUPLES_OK);
        if (PQntuples(why.get()) == 0) return StoreVerdict::TokenUnknown;
        // A boolean comes back as the text "t" or "f". Used is tested before expired, so a token
        // that is both is reported as used.
        if (PQgetvalue(why.get(), 0, 1)[0] == 't') return StoreVerdict::TokenUsed;
        return StoreVerdict::TokenExpired;
    }

    std::vector<ScoreRow> Top(int type, int limit) override {
        Lease c(*this);
        Result r = run(c.conn, "top", {std::to_string(type), std::to_string(limit)}, PGRES_TUPLES_OK);
        std::vector<ScoreRow> rows;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            rows.push_back({PQgetvalue(r.get(), i, 0), std::stoll(PQgetvalue(r.get(), i, 1)),
                            PQgetvalue(r.get(), i, 2), std::stoll(PQgetvalue(r.get(), i, 3))});
        return rows;
    }

    // PQcmdTuples gives the affected rows as text. With 1200 old tokens, repeated calls return
    // 500, 500, 200 and then 0.
    int PurgeTokens(int64_t beforeMs) override {
        Lease c(*this);
        Result r = run(c.conn, "purge", {std::to_string(beforeMs)}, PGRES_COMMAND_OK);
        return std::atoi(PQcmdTuples(r.get()));
    }

    void Ping() override {
        Lease c(*this);
        run(c.conn, "ping", {}, PGRES_TUPLES_OK);
    }

    int CountWithToken(const std::string& token) override {
        Lease c(*this);
        Result r = run(c.conn, "count", {token}, PGRES_TUPLES_OK);
        return std::stoi(PQgetvalue(r.get(), 0, 0));
    }

private:
    // A connection of the pool for one operation.
    struct Lease {
        PostgresStore& store;
        PGconn* conn;
        // Blocks until a connection is free. The destructor gives it back even when run() throws,
        // so a failed statement does not shrink the pool.
        explicit Lease(PostgresStore& s) : store(s), conn(s.acquire()) {}
        ~Lease() { store.release(conn); }
    };

    PGconn* acquire() {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [&] { return !free_.empty(); });
        PGconn* c = free_.back();
        free_.pop_back();
        // Prepared statements live in the server session and are lost with it, hence prepareAll
        // after a reset. If the reset fails, the connection is still handed out: run() then
        // throws, the lease returns it, and its next user tries the reset again.
        if (PQstatus(c) != CONNECTION_OK) { // the server went away and came back: reconnect
            PQreset(c);
            if (PQstatus(c) == CONNECTION_OK) prepareAll(c);
        }
        return c;
    }
    void release(PGconn* c) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(c);
        }
        available_.notify_one();
    }

    // Sends the values as zero-terminated text; params only points into the strings of values,
    // which outlive the call. `expected` is PGRES_TUPLES_OK for statements that return rows, even
    // when none come, and PGRES_COMMAND_OK for the others. A null result reads as a fatal error
    // and throws too.
    static Result run(PGconn* c, const char* statement, const std::vector<std::string>& values,
                      ExecStatusType expected) {
        std::vector<const char*> params;
        for (const std::string& v : values)
            params.push_back(v.c_str());
        Result r(
            PQexecPrepared(c, statement, static_cast<int>(params.size()), params.data(), nullptr, nullptr, 0),
            &PQclear);
        if (PQresultStatus(r.get()) != expected)
            throw std::runtime_error(std::string("PostgreSQL ") + statement + ": " + PQerrorMessage(c));
        return r;
    }

    // A statement that fails to prepare is skipped silently; using it later makes run() throw.
    static void prepareAll(PGconn* c) {
        for (const Prepared& p : kStatements) {
            Result r(PQprepare(c, p.name, p.sql, p.params, nullptr), &PQclear);
            if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
                // The tables may not exist yet on a fresh database: statements on them are prepared again
                // after the schema is made.
                continue;
            }
        }
    }

    // The advisory lock belongs to the session, so it must be released on the same connection that
    // took it.
    void makeSchema(PGconn* c) {
        const std::string lock = std::to_string(kSchemaLock);
        run(c, "lock", {lock}, PGRES_TUPLES_OK);
        for (const char* sql : kSchema) {
            // Schema text is constant; it takes no values.
            Result r(PQexecParams(c, sql, 0, nullptr, nullptr, nullptr, nullptr, 0), &PQclear);
            if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
                // Saved first, because the unlock would overwrite the connection's message.
                std::string why = PQerrorMessage(c);
                run(c, "unlock", {lock}, PGRES_TUPLES_OK);
                throw std::runtime_error("PostgreSQL schema: " + why);
            }
        }
        run(c, "unlock", {lock}, PGRES_TUPLES_OK);
        // PQprepare refuses a name that is already in use, so the statements of the first pass are
        // dropped before all are prepared against the finished tables.
        for (PGconn* each : all_) {
            Result r(PQexec(each, "DEALLOCATE ALL"), &PQclear);
            prepareAll(each);
        }
    }

    void closeAll() {
        for (PGconn* c : all_)
            PQfinish(c);
        all_.clear();
        free_.clear();
    }

    // Guards free_. all_ is filled by the constructor and then stays as it is until closeAll.
    std::mutex mutex_;
    std::condition_variable available_;
    // all_ owns every connection; free_ holds those not leased at the moment.
    std::vector<PGconn*> all_, free_;
};

} // namespace

std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& conninfo) {
    return std::make_unique<PostgresStore>(conninfo);
}

} // namespace scores
