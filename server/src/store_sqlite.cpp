// SQLite storage: one connection in WAL mode behind a mutex; writers of other processes wait on the
// database's own lock (busy timeout). Statements are prepared once and reset after each use.
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

#include "store.h"

namespace scores {

namespace {

constexpr const char* kSchema[] = {
    "PRAGMA journal_mode=WAL",
    "PRAGMA synchronous=NORMAL", // WAL: a commit survives a crash of the process
    "CREATE TABLE IF NOT EXISTS tokens (token TEXT PRIMARY KEY, issued_ms INTEGER NOT NULL, used_ms INTEGER)",
    "CREATE TABLE IF NOT EXISTS scores (id INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER NOT NULL, "
    "name TEXT NOT NULL, score INTEGER NOT NULL, country TEXT NOT NULL, address TEXT NOT NULL, "
    "created_ms INTEGER NOT NULL, token TEXT NOT NULL UNIQUE)",
    "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (type, score DESC, created_ms, id)",
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Resets on scope exit, so a statement never stays open (holding a read lock) after use.
    struct Use {
        sqlite3_stmt* s;
        explicit Use(sqlite3_stmt* st) : s(st) {}
        ~Use() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
        Use& bind(int i, int64_t v) {
            sqlite3_bind_int64(s, i, v);
            return *this;
        }
        Use& bind(int i, const std::string& v) {
            sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            return *this;
        }
        int step() { return sqlite3_step(s); }
    };
    Use use() { return Use(stmt_); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

std::string columnText(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

class SqliteStore : public ScoreStore {
public:
    explicit SqliteStore(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, 5000);
        for (const char* sql : kSchema)
            Statement(db_, sql).use().step();
        begin_ = std::make_unique<Statement>(db_, "BEGIN IMMEDIATE");
        commit_ = std::make_unique<Statement>(db_, "COMMIT");
        rollback_ = std::make_unique<Statement>(db_, "ROLLBACK");
        issue_ = std::make_unique<Statement>(
            db_, "INSERT OR IGNORE INTO tokens (token, issued_ms) VALUES (?1, ?2)");
        tokenState_ =
            std::make_unique<Statement>(db_, "SELECT issued_ms, used_ms FROM tokens WHERE token = ?1");
        useToken_ = std::make_unique<Statement>(
            db_, "UPDATE tokens SET used_ms = ?2 WHERE token = ?1 AND used_ms IS NULL");
        insert_ = std::make_unique<Statement>(
            db_, "INSERT INTO scores (type, name, score, country, address, created_ms, token) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        top_ = std::make_unique<Statement>(
            db_, "SELECT name, score, country, created_ms FROM scores WHERE type = ?1 "
                 "ORDER BY score DESC, created_ms, id LIMIT ?2");
        purge_ = std::make_unique<Statement>(db_, "DELETE FROM tokens WHERE issued_ms < ?1");
        count_ = std::make_unique<Statement>(db_, "SELECT COUNT(*) FROM scores WHERE token = ?1");
    }
    ~SqliteStore() override {
        begin_.reset(), commit_.reset(), rollback_.reset(), issue_.reset(), tokenState_.reset();
        useToken_.reset(), insert_.reset(), top_.reset(), purge_.reset(), count_.reset();
        sqlite3_close(db_); // the last connection checkpoints the log into the database
    }

    void IssueToken(const std::string& token, int64_t nowMs) override {
        std::lock_guard lock(mutex_);
        if (issue_->use().bind(1, token).bind(2, nowMs).step() != SQLITE_DONE) throw error("issue token");
    }

    StoreVerdict Submit(const Submission& s, const std::string& address, int64_t nowMs,
                        int64_t lifetimeMs) override {
        std::lock_guard lock(mutex_);
        if (begin_->use().step() != SQLITE_DONE) throw error("begin");
        StoreVerdict v = submitInTransaction(s, address, nowMs, lifetimeMs);
        if (v == StoreVerdict::Stored) {
            if (commit_->use().step() != SQLITE_DONE) {
                rollback_->use().step();
                throw error("commit");
            }
        } else {
            rollback_->use().step();
        }
        return v;
    }

    std::vector<ScoreRow> Top(int type, int limit) override {
        std::lock_guard lock(mutex_);
        std::vector<ScoreRow> rows;
        auto q = top_->use();
        q.bind(1, type).bind(2, limit);
        while (q.step() == SQLITE_ROW)
            rows.push_back({columnText(q.s, 0), sqlite3_column_int64(q.s, 1), columnText(q.s, 2),
                            sqlite3_column_int64(q.s, 3)});
        return rows;
    }

    void PurgeTokens(int64_t beforeMs) override {
        std::lock_guard lock(mutex_);
        purge_->use().bind(1, beforeMs).step();
    }

    int CountWithToken(const std::string& token) override {
        std::lock_guard lock(mutex_);
        auto q = count_->use();
        q.bind(1, token);
        return q.step() == SQLITE_ROW ? sqlite3_column_int(q.s, 0) : 0;
    }

private:
    StoreVerdict submitInTransaction(const Submission& s, const std::string& address, int64_t nowMs,
                                     int64_t lifetimeMs) {
        {
            auto q = tokenState_->use();
            q.bind(1, s.token);
            if (q.step() != SQLITE_ROW) return StoreVerdict::TokenUnknown;
            if (sqlite3_column_type(q.s, 1) != SQLITE_NULL) return StoreVerdict::TokenUsed;
            if (sqlite3_column_int64(q.s, 0) < nowMs - lifetimeMs) return StoreVerdict::TokenExpired;
        }
        if (useToken_->use().bind(1, s.token).bind(2, nowMs).step() != SQLITE_DONE ||
            sqlite3_changes(db_) != 1)
            return StoreVerdict::TokenUsed;
        auto ins = insert_->use();
        ins.bind(1, s.type).bind(2, s.name).bind(3, s.score).bind(4, s.country).bind(5, address);
        ins.bind(6, nowMs).bind(7, s.token);
        if (ins.step() != SQLITE_DONE) return StoreVerdict::TokenUsed; // the token's result is already stored
        return StoreVerdict::Stored;
    }

    std::runtime_error error(const char* what) const {
        return std::runtime_error(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::unique_ptr<Statement> begin_, commit_, rollback_, issue_, tokenState_, useToken_, insert_, top_,
        purge_, count_;
};

} // namespace

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

} // namespace scores
