// PostgreSQL storage: a small pool of connections, each with the statements prepared once. Using a token
// and storing its result is one statement, so it is atomic across every server process that shares the
// database. Nothing waits for the database without a bound: connecting (connect_timeout), a statement (the
// server's statement_timeout, and the client's own deadline for a server that does not answer at all: the
// connection is then dropped and made again on its next use), a connection of the pool; TCP keepalives
// notice a peer that vanished. Error texts are made one line.
#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "log.h"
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
    // A write that changes nothing: a token that cannot be valid (issued at the epoch), made if missing.
    {"probe",
     "INSERT INTO tokens (token, issued_ms, used_ms) VALUES ('health probe', 0, 0) ON CONFLICT DO NOTHING",
     0},
    {"count", "SELECT COUNT(*) FROM scores WHERE token = $1", 1},
};

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// libpq's messages end with a newline and may hold several lines: one line for the log.
std::string oneLine(const char* text) {
    std::string out;
    for (const char* c = text; c && *c; ++c)
        out += (*c == '\n' || *c == '\r' || *c == '\t') ? ' ' : *c;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    size_t w = 0;
    for (size_t r = 0; r < out.size(); ++r) // runs of spaces made one
        if (out[r] != ' ' || (w > 0 && out[w - 1] != ' ')) out[w++] = out[r];
    out.resize(w);
    return out;
}

class PostgresStore : public ScoreStore {
public:
    PostgresStore(const std::string& conninfo, const StoreLimits& limits)
        : conninfo_(conninfo), limits_(limits) {
        for (int i = 0; i < kPoolSize; ++i) {
            std::string why;
            PGconn* c = connect(why);
            if (!c) {
                closeAll();
                throw Unreachable("cannot connect to PostgreSQL: " + why);
            }
            all_.push_back(c);
        }
        for (PGconn* c : all_)
            prepareAll(c);
        makeSchema(all_.front());
        free_ = std::move(all_);
        all_.clear();
    }
    ~PostgresStore() override { closeAll(); }

    void ProbeWrite() override {
        writable();
        Lease c(*this);
        run(c.conn, "probe", {}, PGRES_COMMAND_OK);
    }

    void Abort() override {
        aborted_ = true;
        available_.notify_all();
    }
    bool Quiet(int) override { return true; } // no thread of its own; every call ends at the abort
    void Check() override {} // PostgreSQL checks its own pages (and reports damage as errors of class XX)

    void IssueToken(const std::string& token, int64_t nowMs) override {
        writable();
        Lease c(*this);
        run(c.conn, "issue", {token, std::to_string(nowMs)}, PGRES_COMMAND_OK);
    }

    StoreVerdict Submit(const Submission& s, const std::string& address, int64_t nowMs,
                        int64_t lifetimeMs) override {
        writable();
        Lease c(*this);
        Result r = run(c.conn, "submit",
                       {s.token, std::to_string(s.type), s.name, std::to_string(s.score), s.country,
                        std::to_string(nowMs), std::to_string(nowMs - lifetimeMs), address},
                       PGRES_TUPLES_OK);
        if (PQntuples(r.get()) == 1) return StoreVerdict::Stored;
        // Only to tell the log why.
        Result why = run(c.conn, "token_state", {s.token}, PGRES_TUPLES_OK);
        if (PQntuples(why.get()) == 0) return StoreVerdict::TokenUnknown;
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
    // A connection of the pool for one operation (made again first when it was dropped).
    struct Lease {
        PostgresStore& store;
        PGconn* conn;
        // Blocks until a connection is free. The destructor gives it back even when run() throws,
        // so a failed statement does not shrink the pool.
        explicit Lease(PostgresStore& s) : store(s), conn(s.acquire()) {}
        ~Lease() { store.release(conn); }
    };

    // The connection's settings before the operator's, which win: bounded connecting, keepalives, a
    // statement timeout.
    PGconn* connect(std::string& why) const {
        const std::string seconds = std::to_string(std::max(1, (limits_.waitMs + 999) / 1000));
        const std::string statement = "-c statement_timeout=" + std::to_string(limits_.waitMs);
        const std::string userTimeout = std::to_string(limits_.waitMs * 2);
        const char* keys[] = {"connect_timeout",
                              "keepalives",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "tcp_user_timeout",
                              "options",
                              "dbname",
                              nullptr};
        const char* values[] = {
            seconds.c_str(),   "1",    "10", "5", "3", userTimeout.c_str(), statement.c_str(),
            conninfo_.c_str(), nullptr};
        // Connected step by step, so that a stop need not wait for connect_timeout.
        PGconn* c = PQconnectStartParams(keys, values, 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits_.waitMs);
        PostgresPollingStatusType state = PGRES_POLLING_WRITING;
        while (c && PQstatus(c) != CONNECTION_BAD && state != PGRES_POLLING_OK &&
               state != PGRES_POLLING_FAILED) {
            if (aborted_ || std::chrono::steady_clock::now() >= deadline) {
                why = aborted_ ? "the server is stopping" : "no answer in time";
                PQfinish(c);
                return nullptr;
            }
            pollfd p{PQsocket(c), static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
            if (p.fd < 0 || poll(&p, 1, 50) != 0) state = PQconnectPoll(c);
        }
        if (!c || PQstatus(c) != CONNECTION_OK) {
            why = c ? oneLine(PQerrorMessage(c)) : "out of memory";
            PQfinish(c);
            return nullptr;
        }
        PQsetNoticeProcessor(
            c, [](void*, const char*) {}, nullptr); // "already exists, skipping"
        return c;
    }

    PGconn* acquire() {
        std::unique_lock lock(mutex_);
        if (!available_.wait_for(lock, std::chrono::milliseconds(limits_.waitMs),
                                 [&] { return !free_.empty() || aborted_; }))
            throw std::runtime_error("PostgreSQL: no connection of the pool free within " +
                                     std::to_string(limits_.waitMs) + " ms (the database does not answer)");
        if (aborted_) throw std::runtime_error("PostgreSQL: the server is stopping");
        PGconn* c = free_.back();
        free_.pop_back();
        lock.unlock();
        if (c && PQstatus(c) == CONNECTION_OK) return c;
        // Dropped after a stall, or the server went away: a new connection, bounded like every other wait.
        if (c) PQfinish(c);
        std::string why;
        c = connect(why);
        if (c) prepareAll(c);
        if (!c) {
            release(nullptr);
            throw std::runtime_error("PostgreSQL: cannot connect: " + why);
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

    // Sends the statement and waits for its answer until the deadline (or the stop), checking every 50 ms.
    // A connection that does not answer in time is dropped (made again on its next use): its state is
    // unknown.
    Result run(PGconn*& c, const char* statement, const std::vector<std::string>& values,
               ExecStatusType expected) {
        std::vector<const char*> params;
        for (const std::string& v : values)
            params.push_back(v.c_str());
        auto failed = [&](const std::string& why) {
            return std::runtime_error(std::string("PostgreSQL ") + statement + ": " + why);
        };
        if (!PQsendQueryPrepared(c, statement, static_cast<int>(params.size()), params.data(), nullptr,
                                 nullptr, 0))
            throw failed(oneLine(PQerrorMessage(c)));
        // A client-side bound a little beyond the server's own statement timeout.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(limits_.waitMs + 1000);
        Result last(nullptr, &PQclear);
        for (;;) {
            const int flushed = PQflush(c);
            while (flushed == 0 && PQconsumeInput(c) && !PQisBusy(c)) {
                PGresult* r = PQgetResult(c);
                if (!r) { // the whole answer is in
                    if (!last) throw failed("no answer");
                    if (PQresultStatus(last.get()) != expected) {
                        const char* state = PQresultErrorField(last.get(), PG_DIAG_SQLSTATE);
                        if (state && state[0] == 'X' && state[1] == 'X') noticeDamage(last.get());
                        throw failed(oneLine(PQresultErrorMessage(last.get())));
                    }
                    return last;
                }
                last.reset(r);
            }
            if (flushed < 0 || PQstatus(c) != CONNECTION_OK) throw failed(oneLine(PQerrorMessage(c)));
            const bool late = std::chrono::steady_clock::now() >= deadline;
            if (late || aborted_) {
                PQfinish(c);
                c = nullptr;
                throw failed(late ? "no answer within " + std::to_string(limits_.waitMs + 1000) +
                                        " ms (the database does not answer)"
                                  : std::string("the server is stopping"));
            }
            pollfd p{PQsocket(c), static_cast<short>(POLLIN | (flushed == 1 ? POLLOUT : 0)), 0};
            poll(&p, 1, 50);
        }
    }

    void writable() {
        std::lock_guard lock(mutex_);
        if (damaged_)
            throw std::runtime_error(
                "PostgreSQL reported damaged data; writes are refused until the server is "
                "started again");
    }

    void noticeDamage(const PGresult* r) {
        {
            std::lock_guard lock(mutex_);
            if (damaged_) return;
            damaged_ = true;
        }
        LogLine("PostgreSQL reports damaged data (" + oneLine(PQresultErrorMessage(r)) +
                "): storage is refused from now on; repair the database and start the server again");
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
        for (PGconn* c : free_)
            PQfinish(c);
        all_.clear();
        free_.clear();
    }

    const std::string conninfo_;
    const StoreLimits limits_;
    std::atomic<bool> aborted_{false};
    bool damaged_ = false; // under mutex_
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<PGconn*> all_, free_; // all_ only while starting
};

} // namespace

std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& conninfo, const StoreLimits& limits) {
    return std::make_unique<PostgresStore>(conninfo, limits);
}

} // namespace scores
