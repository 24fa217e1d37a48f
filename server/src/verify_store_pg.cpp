// Tickets and the verification queue in PostgreSQL, shared by every server process on the database: a
// worker leases a replay with FOR UPDATE SKIP LOCKED, so two servers never take the same one and none
// waits for another's lease. A few connections of its own, every wait bounded (connecting 5 s, a
// statement 10 s, a silent server 15 s); statements with bound values.
#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "verify_store.h"

namespace scores {

namespace {

constexpr int kPoolSize = 4;
constexpr long kSchemaLock = 86420002;

constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS tickets (ticket TEXT PRIMARY KEY, seed BIGINT NOT NULL, address TEXT NOT "
    "NULL, "
    "issued_ms BIGINT NOT NULL, used_by TEXT)",
    "CREATE INDEX IF NOT EXISTS tickets_by_issue ON tickets (issued_ms)",
    "CREATE TABLE IF NOT EXISTS replays (token TEXT PRIMARY KEY, score_id BIGINT NOT NULL UNIQUE, type "
    "INTEGER "
    "NOT NULL, score BIGINT NOT NULL, created_ms BIGINT NOT NULL, body BYTEA NOT NULL, address TEXT NOT "
    "NULL, "
    "received_ms BIGINT NOT NULL, state TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '', attempts INTEGER NOT "
    "NULL DEFAULT 0, lease_owner TEXT, lease_until BIGINT NOT NULL DEFAULT 0, done_ms BIGINT, verifications "
    "INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS replays_queue ON replays (state, received_ms)",
    "CREATE INDEX IF NOT EXISTS replays_by_rank ON replays (type, state, score DESC, created_ms, score_id)",
};

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// A value bound to a statement: text, or raw bytes.
struct Value {
    std::string data;
    bool binary = false;
    Value(std::string s) : data(std::move(s)) {}
    Value(const char* s) : data(s) {}
    Value(int64_t n) : data(std::to_string(n)) {}
    static Value bytes(const std::string& b) {
        Value v(b);
        v.binary = true;
        return v;
    }
};

class PostgresVerifyStore : public VerifyStore {
public:
    explicit PostgresVerifyStore(const std::string& conninfo) {
        for (int i = 0; i < kPoolSize; ++i) {
            // Bounded waits before the operator's settings, which win: connecting, a statement, a server
            // gone silent.
            const char* keys[] = {
                "connect_timeout", "keepalives", "keepalives_idle", "tcp_user_timeout", "options",
                "dbname",          nullptr};
            const char* values[] = {
                "5", "1", "10", "15000", "-c statement_timeout=10000", conninfo.c_str(), nullptr};
            PGconn* c = PQconnectdbParams(keys, values, 1);
            if (PQstatus(c) != CONNECTION_OK) {
                const std::string why = PQerrorMessage(c);
                PQfinish(c);
                closeAll();
                throw std::runtime_error("cannot connect to PostgreSQL: " + why);
            }
            PQsetNoticeProcessor(
                c, [](void*, const char*) {}, nullptr);
            all_.push_back(c);
        }
        free_ = all_;
        Lease c(*this);
        run(c.conn, "SELECT pg_advisory_lock($1::bigint)", {int64_t{kSchemaLock}}, PGRES_TUPLES_OK);
        std::string error;
        for (const char* sql : kSchema) {
            Result r(PQexec(c.conn, sql), &PQclear);
            if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
                error = PQerrorMessage(c.conn);
                break;
            }
        }
        run(c.conn, "SELECT pg_advisory_unlock($1::bigint)", {int64_t{kSchemaLock}}, PGRES_TUPLES_OK);
        if (!error.empty()) throw std::runtime_error("PostgreSQL schema: " + error);
    }
    ~PostgresVerifyStore() override { closeAll(); }

    void IssueTicket(const std::string& ticket, uint32_t seed, const std::string& address,
                     int64_t nowMs) override {
        Lease c(*this);
        run(c.conn,
            "INSERT INTO tickets (ticket, seed, address, issued_ms) VALUES ($1, $2::bigint, $3, $4::bigint)",
            {ticket, int64_t{seed}, address, nowMs}, PGRES_COMMAND_OK);
    }

    std::optional<TicketRow> Ticket(const std::string& ticket) override {
        Lease c(*this);
        Result r = run(c.conn, "SELECT seed, issued_ms, COALESCE(used_by, '') FROM tickets WHERE ticket = $1",
                       {ticket}, PGRES_TUPLES_OK);
        if (PQntuples(r.get()) == 0) return std::nullopt;
        return TicketRow{static_cast<uint32_t>(std::stoll(PQgetvalue(r.get(), 0, 0))),
                         std::stoll(PQgetvalue(r.get(), 0, 1)), PQgetvalue(r.get(), 0, 2)};
    }

    bool UseTicket(const std::string& ticket, const std::string& token) override {
        Lease c(*this);
        // Whoever updates first holds it; the row lock makes the second see the first's token.
        Result r =
            run(c.conn,
                "WITH u AS (UPDATE tickets SET used_by = $2 WHERE ticket = $1 AND used_by IS NULL RETURNING "
                "used_by) SELECT used_by FROM u UNION ALL SELECT used_by FROM tickets WHERE ticket = $1",
                {ticket, token}, PGRES_TUPLES_OK);
        for (int i = 0; i < PQntuples(r.get()); ++i)
            if (!PQgetisnull(r.get(), i, 0) && token == PQgetvalue(r.get(), i, 0)) return true;
        return false;
    }

    std::vector<std::pair<std::string, TicketRow>> LatestTickets(int limit) override {
        Lease c(*this);
        Result r =
            run(c.conn,
                "SELECT ticket, seed, issued_ms, COALESCE(used_by, '') FROM tickets ORDER BY issued_ms DESC "
                "LIMIT $1::integer",
                {int64_t{limit}}, PGRES_TUPLES_OK);
        std::vector<std::pair<std::string, TicketRow>> out;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            out.push_back({PQgetvalue(r.get(), i, 0),
                           {static_cast<uint32_t>(std::stoll(PQgetvalue(r.get(), i, 1))),
                            std::stoll(PQgetvalue(r.get(), i, 2)), PQgetvalue(r.get(), i, 3)}});
        return out;
    }

    int PurgeTickets(int64_t beforeMs) override {
        Lease c(*this);
        Result r = run(
            c.conn,
            "DELETE FROM tickets WHERE ticket IN (SELECT ticket FROM tickets WHERE issued_ms < $1::bigint "
            "AND used_by IS NULL LIMIT 500)",
            {beforeMs}, PGRES_COMMAND_OK);
        return std::atoi(PQcmdTuples(r.get()));
    }

    UploadVerdict StoreReplay(const std::string& token, const std::string& replay, const std::string& address,
                              int64_t nowMs) override {
        Lease c(*this);
        Result r =
            run(c.conn,
                "INSERT INTO replays (token, score_id, type, score, created_ms, body, address, received_ms, "
                "state) SELECT token, id, type, score, created_ms, $2::bytea, $3, $4::bigint, 'pending' FROM "
                "scores "
                "WHERE token = $1 ON CONFLICT DO NOTHING",
                {token, Value::bytes(replay), address, nowMs}, PGRES_COMMAND_OK);
        if (std::atoi(PQcmdTuples(r.get())) == 1) return UploadVerdict::Queued;
        Result known = run(c.conn, "SELECT 1 FROM scores WHERE token = $1", {token}, PGRES_TUPLES_OK);
        return PQntuples(known.get()) ? UploadVerdict::AlreadySent : UploadVerdict::NoResult;
    }

    std::optional<VerifyJob> Claim(const std::string& owner, int64_t nowMs, int64_t leaseMs,
                                   int maxAttempts) override {
        Lease c(*this);
        for (;;) {
            Result r = run(
                c.conn,
                "UPDATE replays SET lease_owner = $1, lease_until = $2::bigint, attempts = attempts + 1 "
                "WHERE token = (SELECT token FROM replays WHERE state = 'pending' AND lease_until < "
                "$3::bigint ORDER BY received_ms LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING token, attempts",
                {owner, nowMs + leaseMs, nowMs}, PGRES_TUPLES_OK);
            if (PQntuples(r.get()) == 0) return std::nullopt;
            VerifyJob job;
            job.token = PQgetvalue(r.get(), 0, 0);
            job.attempts = std::atoi(PQgetvalue(r.get(), 0, 1));
            if (job.attempts > maxAttempts) {
                run(c.conn,
                    "UPDATE replays SET state = 'unverified', reason = 'verification failed', verifications "
                    "= verifications + 1, done_ms = "
                    "$2::bigint, "
                    "lease_owner = NULL WHERE token = $1",
                    {job.token, nowMs}, PGRES_COMMAND_OK);
                continue;
            }
            Result body =
                run(c.conn, "SELECT body FROM replays WHERE token = $1", {job.token}, PGRES_TUPLES_OK, 1);
            if (PQntuples(body.get()) == 1)
                job.replay.assign(PQgetvalue(body.get(), 0, 0),
                                  static_cast<size_t>(PQgetlength(body.get(), 0, 0)));
            Result s = run(c.conn, "SELECT id, type, name, score, created_ms FROM scores WHERE token = $1",
                           {job.token}, PGRES_TUPLES_OK);
            if (PQntuples(s.get()) != 1) throw std::runtime_error("a queued replay without its result");
            job.result = {std::stoll(PQgetvalue(s.get(), 0, 0)), std::atoi(PQgetvalue(s.get(), 0, 1)),
                          PQgetvalue(s.get(), 0, 2), std::stoll(PQgetvalue(s.get(), 0, 3)),
                          std::stoll(PQgetvalue(s.get(), 0, 4))};
            return job;
        }
    }

    bool Finish(const std::string& token, const std::string& owner, const std::string& state,
                const std::string& reason, int64_t nowMs) override {
        Lease c(*this);
        Result r = run(
            c.conn,
            "UPDATE replays SET state = $3, reason = $4, done_ms = $5::bigint, lease_owner = NULL, "
            "verifications = verifications + 1 WHERE token = $1 AND lease_owner = $2 AND state = 'pending'",
            {token, owner, state, reason, nowMs}, PGRES_COMMAND_OK);
        return std::atoi(PQcmdTuples(r.get())) == 1;
    }

    bool Extend(const std::string& token, const std::string& owner, int64_t untilMs) override {
        Lease c(*this);
        Result r = run(
            c.conn,
            "UPDATE replays SET lease_until = $3::bigint WHERE token = $1 AND lease_owner = $2 AND state = "
            "'pending'",
            {token, owner, untilMs}, PGRES_COMMAND_OK);
        return std::atoi(PQcmdTuples(r.get())) == 1;
    }

    void GiveBack(const std::string& token, const std::string& owner) override {
        Lease c(*this);
        run(c.conn,
            "UPDATE replays SET lease_owner = NULL, lease_until = 0 WHERE token = $1 AND lease_owner = $2 "
            "AND state "
            "= 'pending'",
            {token, owner}, PGRES_COMMAND_OK);
    }

    int QueueLength() override {
        Lease c(*this);
        Result r = run(c.conn, "SELECT COUNT(*) FROM replays WHERE state = 'pending'", {}, PGRES_TUPLES_OK);
        return std::atoi(PQgetvalue(r.get(), 0, 0));
    }

    std::vector<ListedRow> Listed(int type, int limit, bool verifiedOnly) override {
        Lease c(*this);
        Result r = run(
            c.conn,
            verifiedOnly
                ? "SELECT s.id, s.name, s.score, s.country, s.created_ms, r.state, r.reason FROM replays r "
                  "JOIN scores s ON s.id = r.score_id WHERE r.type = $1::integer AND r.state = 'verified' "
                  "ORDER BY r.score DESC, r.created_ms, r.score_id LIMIT $2::integer"
                : "SELECT s.id, s.name, s.score, s.country, s.created_ms, COALESCE(r.state, 'unverified'), "
                  "COALESCE(r.reason, 'no replay') FROM scores s LEFT JOIN replays r ON r.token = s.token "
                  "WHERE s.type = $1::integer AND (r.state IS NULL OR r.state <> 'struck') ORDER BY "
                  "s.score DESC, s.created_ms, s.id LIMIT $2::integer",
            {int64_t{type}, int64_t{limit}}, PGRES_TUPLES_OK);
        std::vector<ListedRow> rows;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            rows.push_back({std::stoll(PQgetvalue(r.get(), i, 0)), PQgetvalue(r.get(), i, 1),
                            std::stoll(PQgetvalue(r.get(), i, 2)), PQgetvalue(r.get(), i, 3),
                            std::stoll(PQgetvalue(r.get(), i, 4)), PQgetvalue(r.get(), i, 5),
                            PQgetvalue(r.get(), i, 6)});
        return rows;
    }

    std::optional<std::string> VerifiedReplay(int64_t scoreId) override {
        Lease c(*this);
        Result r = run(c.conn, "SELECT body FROM replays WHERE score_id = $1::bigint AND state = 'verified'",
                       {scoreId}, PGRES_TUPLES_OK, 1);
        if (PQntuples(r.get()) == 0) return std::nullopt;
        return std::string(PQgetvalue(r.get(), 0, 0), static_cast<size_t>(PQgetlength(r.get(), 0, 0)));
    }

    int Requeue(int64_t scoreId) override {
        Lease c(*this);
        Result r = run(c.conn,
                       "UPDATE replays SET state = 'pending', reason = '', attempts = 0, lease_owner = NULL, "
                       "lease_until = 0 WHERE length(body) > 0 AND state <> 'pending' AND ($1::bigint = 0 OR "
                       "score_id = $1::bigint)",
                       {scoreId}, PGRES_COMMAND_OK);
        return std::atoi(PQcmdTuples(r.get()));
    }

    int Strike(int64_t scoreId, const std::string& reason) override {
        Lease c(*this);
        Result r =
            run(c.conn,
                "INSERT INTO replays (token, score_id, type, score, created_ms, body, address, received_ms, "
                "state, reason) SELECT token, id, type, score, created_ms, ''::bytea, '', created_ms, "
                "'struck', $2 "
                "FROM scores WHERE id = $1::bigint ON CONFLICT (token) DO UPDATE SET state = 'struck', "
                "reason = $2, lease_owner = NULL",
                {scoreId, reason}, PGRES_COMMAND_OK);
        return std::atoi(PQcmdTuples(r.get()));
    }

    std::optional<ReplayStanding> Standing(const std::string& token) override {
        Lease c(*this);
        Result r = run(
            c.conn, "SELECT score_id, state, reason, attempts, verifications FROM replays WHERE token = $1",
            {token}, PGRES_TUPLES_OK);
        if (PQntuples(r.get()) == 0) return std::nullopt;
        return ReplayStanding{std::stoll(PQgetvalue(r.get(), 0, 0)), PQgetvalue(r.get(), 0, 1),
                              PQgetvalue(r.get(), 0, 2), std::atoi(PQgetvalue(r.get(), 0, 3)),
                              std::atoi(PQgetvalue(r.get(), 0, 4))};
    }

private:
    struct Lease {
        PostgresVerifyStore& store;
        PGconn* conn;
        explicit Lease(PostgresVerifyStore& s) : store(s), conn(s.acquire()) {}
        ~Lease() { store.release(conn); }
    };
    PGconn* acquire() {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [&] { return !free_.empty(); });
        PGconn* c = free_.back();
        free_.pop_back();
        if (PQstatus(c) != CONNECTION_OK) PQreset(c);
        return c;
    }
    void release(PGconn* c) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(c);
        }
        available_.notify_one();
    }
    static Result run(PGconn* c, const char* sql, const std::vector<Value>& values, ExecStatusType expected,
                      int resultFormat = 0) {
        std::vector<const char*> params;
        std::vector<int> lengths, formats;
        for (const Value& v : values) {
            params.push_back(v.data.data());
            lengths.push_back(static_cast<int>(v.data.size()));
            formats.push_back(v.binary ? 1 : 0);
        }
        Result r(PQexecParams(c, sql, static_cast<int>(params.size()), nullptr, params.data(), lengths.data(),
                              formats.data(), resultFormat),
                 &PQclear);
        if (PQresultStatus(r.get()) != expected)
            throw std::runtime_error(std::string("PostgreSQL verification store: ") + PQerrorMessage(c));
        return r;
    }
    void closeAll() {
        for (PGconn* c : all_)
            PQfinish(c);
        all_.clear();
        free_.clear();
    }

    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<PGconn*> all_, free_;
};

} // namespace

std::unique_ptr<VerifyStore> OpenPostgresVerifyStore(const std::string& conninfo) {
    return std::make_unique<PostgresVerifyStore>(conninfo);
}

} // namespace scores
