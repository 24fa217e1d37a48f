// Tickets and the verification queue in SQLite: one connection of their own under a mutex (tickets come
// at the rate games start, replays at the rate results come), waiting on the database's lock behind the
// results' writer when it commits. WAL and synchronous=FULL are the database's already.
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

#include "verify_store.h"

namespace scores {

namespace {

constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS tickets (ticket TEXT PRIMARY KEY, seed INTEGER NOT NULL, address TEXT NOT "
    "NULL, issued_ms INTEGER NOT NULL, used_by TEXT)",
    "CREATE INDEX IF NOT EXISTS tickets_by_issue ON tickets (issued_ms)",
    "CREATE TABLE IF NOT EXISTS replays (token TEXT PRIMARY KEY, score_id INTEGER NOT NULL UNIQUE, "
    "type INTEGER NOT NULL, score INTEGER NOT NULL, created_ms INTEGER NOT NULL, body BLOB NOT NULL, "
    "address TEXT NOT NULL, received_ms INTEGER NOT NULL, state TEXT NOT NULL, reason TEXT NOT NULL DEFAULT "
    "'', attempts INTEGER NOT NULL DEFAULT 0, lease_owner TEXT, lease_until INTEGER NOT NULL DEFAULT 0, "
    "done_ms INTEGER, verifications INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS replays_queue ON replays (state, received_ms)",
    "CREATE INDEX IF NOT EXISTS replays_by_rank ON replays (type, state, score DESC, created_ms, score_id)",
};
constexpr int kBusyMs = 5000;

std::string fault(sqlite3* db, const std::string& what) {
    return "sqlite " + what + ": " + sqlite3_errmsg(db);
}

// One prepared statement, reset after each use.
class Query {
public:
    Query(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(fault(db, sql));
    }
    ~Query() { sqlite3_finalize(s_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query& bind(int i, int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Query& bind(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Query& blob(int i, const std::string& v) {
        sqlite3_bind_blob(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True with a row, false at the end; a fault throws.
    bool row() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw std::runtime_error(fault(db_, sqlite3_sql(s_)));
        return false;
    }
    void run() {
        while (row()) {
        }
    }
    int64_t integer(int i) const { return sqlite3_column_int64(s_, i); }
    std::string text(int i) const {
        const void* p = sqlite3_column_blob(s_, i);
        return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s_, i)))
                 : std::string();
    }
    bool null(int i) const { return sqlite3_column_type(s_, i) == SQLITE_NULL; }
    void reset() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

class SqliteVerifyStore : public VerifyStore {
public:
    explicit SqliteVerifyStore(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, kBusyMs);
        try {
            exec("PRAGMA synchronous=FULL");
            exec("BEGIN IMMEDIATE");
            for (const char* sql : kSchema)
                exec(sql);
            exec("COMMIT");
        } catch (...) {
            sqlite3_close(db_);
            throw;
        }
    }
    ~SqliteVerifyStore() override { sqlite3_close(db_); }

    void IssueTicket(const std::string& ticket, uint32_t seed, const std::string& address,
                     int64_t nowMs) override {
        std::lock_guard lock(mutex_);
        Query(db_, "INSERT INTO tickets (ticket, seed, address, issued_ms) VALUES (?1, ?2, ?3, ?4)")
            .bind(1, ticket)
            .bind(2, seed)
            .bind(3, address)
            .bind(4, nowMs)
            .run();
    }

    std::optional<TicketRow> Ticket(const std::string& ticket) override {
        std::lock_guard lock(mutex_);
        Query q(db_, "SELECT seed, issued_ms, used_by FROM tickets WHERE ticket = ?1");
        q.bind(1, ticket);
        if (!q.row()) return std::nullopt;
        return TicketRow{static_cast<uint32_t>(q.integer(0)), q.integer(1), q.text(2)};
    }

    bool UseTicket(const std::string& ticket, const std::string& token) override {
        std::lock_guard lock(mutex_);
        Query(db_, "UPDATE tickets SET used_by = ?2 WHERE ticket = ?1 AND used_by IS NULL")
            .bind(1, ticket)
            .bind(2, token)
            .run();
        Query q(db_, "SELECT used_by FROM tickets WHERE ticket = ?1");
        q.bind(1, ticket);
        return q.row() && q.text(0) == token;
    }

    std::vector<std::pair<std::string, TicketRow>> LatestTickets(int limit) override {
        std::lock_guard lock(mutex_);
        Query q(db_, "SELECT ticket, seed, issued_ms, used_by FROM tickets ORDER BY issued_ms DESC, rowid "
                     "DESC LIMIT ?1");
        q.bind(1, limit);
        std::vector<std::pair<std::string, TicketRow>> out;
        while (q.row())
            out.push_back({q.text(0), {static_cast<uint32_t>(q.integer(1)), q.integer(2), q.text(3)}});
        return out;
    }

    int PurgeTickets(int64_t beforeMs) override {
        std::lock_guard lock(mutex_);
        Query(db_, "DELETE FROM tickets WHERE rowid IN (SELECT rowid FROM tickets WHERE issued_ms < ?1 AND "
                   "used_by IS NULL LIMIT 500)")
            .bind(1, beforeMs)
            .run();
        return sqlite3_changes(db_);
    }

    UploadVerdict StoreReplay(const std::string& token, const std::string& replay, const std::string& address,
                              int64_t nowMs) override {
        std::lock_guard lock(mutex_);
        Query q(db_,
                "INSERT INTO replays (token, score_id, type, score, created_ms, body, address, received_ms, "
                "state) SELECT token, id, type, score, created_ms, ?2, ?3, ?4, 'pending' FROM scores WHERE "
                "token = ?1 ON CONFLICT DO NOTHING");
        q.bind(1, token).blob(2, replay).bind(3, address).bind(4, nowMs).run();
        if (sqlite3_changes(db_) == 1) return UploadVerdict::Queued;
        Query known(db_, "SELECT 1 FROM scores WHERE token = ?1");
        known.bind(1, token);
        return known.row() ? UploadVerdict::AlreadySent : UploadVerdict::NoResult;
    }

    std::optional<VerifyJob> Claim(const std::string& owner, int64_t nowMs, int64_t leaseMs,
                                   int maxAttempts) override {
        std::lock_guard lock(mutex_);
        for (;;) {
            VerifyJob job;
            {
                // One statement: SQLite's single writer makes the lease atomic across processes.
                Query q(db_,
                        "UPDATE replays SET lease_owner = ?1, lease_until = ?2, attempts = attempts + 1 "
                        "WHERE token = (SELECT token FROM replays WHERE state = 'pending' AND lease_until "
                        "< ?3 ORDER BY received_ms LIMIT 1) RETURNING token, attempts, body");
                q.bind(1, owner).bind(2, nowMs + leaseMs).bind(3, nowMs);
                if (!q.row()) return std::nullopt;
                job.token = q.text(0);
                job.attempts = static_cast<int>(q.integer(1));
                job.replay = q.text(2);
                q.run();
            }
            if (job.attempts > maxAttempts) {
                Query(db_, "UPDATE replays SET state = 'unverified', reason = 'verification failed', "
                           "verifications = verifications + 1, done_ms = "
                           "?2, lease_owner = NULL WHERE token = ?1")
                    .bind(1, job.token)
                    .bind(2, nowMs)
                    .run();
                continue;
            }
            Query r(db_, "SELECT id, type, name, score, created_ms FROM scores WHERE token = ?1");
            r.bind(1, job.token);
            if (!r.row()) throw std::runtime_error("a queued replay without its result");
            job.result = {r.integer(0), static_cast<int>(r.integer(1)), r.text(2), r.integer(3),
                          r.integer(4)};
            return job;
        }
    }

    bool Finish(const std::string& token, const std::string& owner, const std::string& state,
                const std::string& reason, int64_t nowMs) override {
        std::lock_guard lock(mutex_);
        Query(db_,
              "UPDATE replays SET state = ?3, reason = ?4, done_ms = ?5, lease_owner = NULL, verifications "
              "= verifications + 1 WHERE token = ?1 AND lease_owner = ?2 AND state = 'pending'")
            .bind(1, token)
            .bind(2, owner)
            .bind(3, state)
            .bind(4, reason)
            .bind(5, nowMs)
            .run();
        return sqlite3_changes(db_) == 1;
    }

    bool Extend(const std::string& token, const std::string& owner, int64_t untilMs) override {
        std::lock_guard lock(mutex_);
        Query(
            db_,
            "UPDATE replays SET lease_until = ?3 WHERE token = ?1 AND lease_owner = ?2 AND state = 'pending'")
            .bind(1, token)
            .bind(2, owner)
            .bind(3, untilMs)
            .run();
        return sqlite3_changes(db_) == 1;
    }

    void GiveBack(const std::string& token, const std::string& owner) override {
        std::lock_guard lock(mutex_);
        Query(db_,
              "UPDATE replays SET lease_owner = NULL, lease_until = 0 WHERE token = ?1 AND lease_owner = ?2 "
              "AND state = 'pending'")
            .bind(1, token)
            .bind(2, owner)
            .run();
    }

    int QueueLength() override {
        std::lock_guard lock(mutex_);
        Query q(db_, "SELECT COUNT(*) FROM replays WHERE state = 'pending'");
        return q.row() ? static_cast<int>(q.integer(0)) : 0;
    }

    std::vector<ListedRow> Listed(int type, int limit, bool verifiedOnly) override {
        std::lock_guard lock(mutex_);
        std::vector<ListedRow> rows;
        // The verified table is read from the replays' own rank index, so results that are not verified cost
        // it nothing however many there are.
        Query q(
            db_,
            verifiedOnly
                ? "SELECT s.id, s.name, s.score, s.country, s.created_ms, r.state, r.reason FROM replays r "
                  "JOIN scores s ON s.id = r.score_id WHERE r.type = ?1 AND r.state = 'verified' "
                  "ORDER BY r.score DESC, r.created_ms, r.score_id LIMIT ?2"
                : "SELECT s.id, s.name, s.score, s.country, s.created_ms, COALESCE(r.state, "
                  "'unverified'), COALESCE(r.reason, 'no replay') FROM scores s LEFT JOIN replays r ON "
                  "r.token = s.token WHERE s.type = ?1 AND (r.state IS NULL OR r.state <> 'struck') "
                  "ORDER BY s.score DESC, s.created_ms, s.id LIMIT ?2");
        q.bind(1, type).bind(2, limit);
        while (q.row())
            rows.push_back(
                {q.integer(0), q.text(1), q.integer(2), q.text(3), q.integer(4), q.text(5), q.text(6)});
        return rows;
    }

    std::optional<std::string> VerifiedReplay(int64_t scoreId) override {
        std::lock_guard lock(mutex_);
        Query q(db_, "SELECT body FROM replays WHERE score_id = ?1 AND state = 'verified'");
        q.bind(1, scoreId);
        if (!q.row()) return std::nullopt;
        return q.text(0);
    }

    int Requeue(int64_t scoreId) override {
        std::lock_guard lock(mutex_);
        Query q(
            db_,
            "UPDATE replays SET state = 'pending', reason = '', attempts = 0, lease_owner = NULL, "
            "lease_until = 0 WHERE length(body) > 0 AND state <> 'pending' AND (?1 = 0 OR score_id = ?1)");
        q.bind(1, scoreId).run();
        return sqlite3_changes(db_);
    }

    int Strike(int64_t scoreId, const std::string& reason) override {
        std::lock_guard lock(mutex_);
        Query q(db_,
                "INSERT INTO replays (token, score_id, type, score, created_ms, body, address, received_ms, "
                "state, reason) SELECT token, id, type, score, created_ms, x'', '', created_ms, 'struck', ?2 "
                "FROM scores WHERE id = ?1 ON CONFLICT (token) DO UPDATE SET state = 'struck', reason = ?2, "
                "lease_owner = NULL");
        q.bind(1, scoreId).bind(2, reason).run();
        return sqlite3_changes(db_);
    }

    std::optional<ReplayStanding> Standing(const std::string& token) override {
        std::lock_guard lock(mutex_);
        Query q(db_, "SELECT score_id, state, reason, attempts, verifications FROM replays WHERE token = ?1");
        q.bind(1, token);
        if (!q.row()) return std::nullopt;
        return ReplayStanding{q.integer(0), q.text(1), q.text(2), static_cast<int>(q.integer(3)),
                              static_cast<int>(q.integer(4))};
    }

private:
    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(std::string("sqlite ") + sql + ": " + why);
        }
    }

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

} // namespace

std::unique_ptr<VerifyStore> OpenSqliteVerifyStore(const std::string& path) {
    return std::make_unique<SqliteVerifyStore>(path);
}

std::unique_ptr<VerifyStore> OpenVerifyStore(const std::string& description) {
    if (description.rfind("sqlite:", 0) == 0) return OpenSqliteVerifyStore(description.substr(7));
    if (description.rfind("postgresql://", 0) == 0 || description.rfind("postgres://", 0) == 0)
        return OpenPostgresVerifyStore(description);
    throw std::runtime_error("database must be sqlite:PATH or postgresql://...");
}

} // namespace scores
