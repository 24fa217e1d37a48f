// SQLite storage in WAL mode with synchronous=FULL: an answered "stored" is on disk. Writes go through one
// writer thread that owns the writing connection and commits whatever arrived while the previous commit
// was being flushed in one transaction (group commit), so the cost of the flush is shared by every result
// that waited for it. Reads use a connection of their own and never wait for a flush. Writers of other
// processes wait on the database's own lock (busy timeout). A request waits for its commit a bounded
// time: a stalled disk is answered "storage unavailable", never with a hung request. After a corruption
// error no write is tried any more (one log line says so) until the database is repaired and the server
// started again.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "log.h"
#include "store.h"

namespace scores {

namespace {

constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS tokens (token TEXT PRIMARY KEY, issued_ms INTEGER NOT NULL, used_ms INTEGER)",
    "CREATE INDEX IF NOT EXISTS tokens_by_issue ON tokens (issued_ms)",
    "CREATE TABLE IF NOT EXISTS scores (id INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER NOT NULL, "
    "name TEXT NOT NULL, score INTEGER NOT NULL, country TEXT NOT NULL, address TEXT NOT NULL, "
    "created_ms INTEGER NOT NULL, token TEXT NOT NULL UNIQUE)",
    "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (type, score DESC, created_ms, id)",
};
constexpr int kPurgeBatch = 500;  // tokens forgotten per transaction
constexpr size_t kMaxBatch = 512; // writes per commit at most
// How long a statement waits for a lock held by another connection before it fails as busy.
constexpr int kBusyMs = 5000;

std::string fault(sqlite3* db, const std::string& what) {
    return "sqlite " + what + ": " + sqlite3_errmsg(db);
}

// Owns one prepared statement for reuse. It must be destroyed before its connection is closed, and
// only one Use of it may be active at a time.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(fault(db, "prepare"));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Resets on scope exit, so a statement never stays open (holding a read lock) after use.
    struct Use {
        sqlite3_stmt* s;
        explicit Use(sqlite3_stmt* st) : s(st) {}
        ~Use() {
            // A reset keeps the bound values, so they are cleared separately; otherwise the next
            // use could run with leftovers of this one.
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
        Use& bind(int i, int64_t v) {
            sqlite3_bind_int64(s, i, v);
            return *this;
        }
        Use& bind(int i, const std::string& v) {
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the
            // call.
            sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            return *this;
        }
        int step() { return sqlite3_step(s); }
        // Steps a statement that returns no rows; a fault throws.
        void run(const char* what) {
            if (step() != SQLITE_DONE) throw std::runtime_error(fault(sqlite3_db_handle(s), what));
        }
    };
    // The result is built directly in the caller's variable, without a copy, so the reset happens
    // once, at the end of that scope or full expression.
    Use use() { return Use(stmt_); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The pointer is valid only until the next step or reset, so the text is copied out; NULL becomes
// an empty string.
std::string columnText(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

sqlite3* openConnection(const std::string& path) {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must never use it
    // at once. The writer thread alone uses write_, and readMutex_ guards read_.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which carries the message and has to be
        // closed; it is null only when memory ran out.
        std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db, kBusyMs);
    // Makes step() return detailed codes; submitInTransaction compares with
    // SQLITE_CONSTRAINT_UNIQUE and would not recognise the plain constraint code.
    sqlite3_extended_result_codes(db, 1);
    return db;
}

// Runs one statement; returns its first row's first column as text (empty without a row).
std::string execute(sqlite3* db, const char* sql) {
    Statement st(db, sql);
    auto q = st.use();
    int rc = q.step();
    std::string first = rc == SQLITE_ROW ? columnText(q.s, 0) : "";
    // Steps to the end, so that a fault after the first row is noticed as well.
    while (rc == SQLITE_ROW)
        rc = q.step();
    if (rc != SQLITE_DONE) throw std::runtime_error(fault(db, sql));
    return first;
}

// A write waiting for the writer thread; shared with it, since a request that stops waiting leaves it
// behind.
struct Job {
    enum class Kind { Issue, Submit, Purge, Probe };
    explicit Job(Kind k) : kind(k) {}
    Kind kind;
    Submission submission;
    std::string token, address;
    int64_t nowMs = 0, lifetimeMs = 0, beforeMs = 0;
    // Results.
    StoreVerdict verdict = StoreVerdict::Stored;
    int purged = 0;
    std::string error;
    bool done = false;
};

class SqliteStore : public ScoreStore {
public:
    SqliteStore(const std::string& path, const StoreLimits& limits) : path_(path), limits_(limits) {
        if (const char* hold = std::getenv("NV_SCORES_TEST_HOLD_WRITES")) holdFile_ = hold;
        write_ = openConnection(path);
        try {
            checkAndPrepare();
        } catch (...) {
            closeAll();
            throw;
        }
        writer_ = std::thread([this] { writeLoop(); });
    }
    ~SqliteStore() override {
        Quiet(limits_.waitMs);
        writer_.join();
        closeAll(); // the last connection checkpoints the log into the database
    }

    // Every queued write is committed first (after an abort nothing waits for them: a short wait only).
    bool Quiet(int boundMs) override {
        std::unique_lock lock(queueMutex_);
        stop_ = true;
        queued_.notify_all();
        return finished_.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return writerDone_; });
    }

    void IssueToken(const std::string& token, int64_t nowMs) override {
        auto j = std::make_shared<Job>(Job::Kind::Issue);
        j->token = token;
        j->nowMs = nowMs;
        perform(j);
    }

    StoreVerdict Submit(const Submission& s, const std::string& address, int64_t nowMs,
                        int64_t lifetimeMs) override {
        auto j = std::make_shared<Job>(Job::Kind::Submit);
        j->submission = s;
        j->address = address;
        j->nowMs = nowMs;
        j->lifetimeMs = lifetimeMs;
        perform(j);
        return j->verdict;
    }

    int PurgeTokens(int64_t beforeMs) override {
        auto j = std::make_shared<Job>(Job::Kind::Purge);
        j->beforeMs = beforeMs;
        perform(j);
        return j->purged;
    }

    void ProbeWrite() override { perform(std::make_shared<Job>(Job::Kind::Probe)); }

    // On a connection opened for it, so that no page cache hides what is on the disk now.
    void Check() override {
        std::lock_guard lock(checkMutex_);
        sqlite3* db = openConnection(path_);
        std::string verdict;
        try {
            execute(db, "PRAGMA query_only=1");
            verdict = execute(db, "PRAGMA quick_check");
        } catch (const std::exception& e) {
            noticeDamage(db);
            sqlite3_close(db);
            throw;
        }
        sqlite3_close(db);
        for (char& c : verdict)
            if (c == '\n') c = ' ';
        if (verdict == "ok") return;
        noticeDamage(nullptr, "integrity check: " + verdict.substr(0, 200));
        throw std::runtime_error("sqlite: " + path_ +
                                 " is damaged (integrity check: " + verdict.substr(0, 200) + ")");
    }

    void Abort() override {
        {
            std::lock_guard lock(queueMutex_);
            aborted_ = true;
        }
        finished_.notify_all();
    }

    std::vector<ScoreRow> Top(int type, int limit) override {
        std::lock_guard lock(readMutex_);
        std::vector<ScoreRow> rows;
        auto q = top_->use();
        q.bind(1, type).bind(2, limit);
        int rc;
        while ((rc = q.step()) == SQLITE_ROW)
            rows.push_back({columnText(q.s, 0), sqlite3_column_int64(q.s, 1), columnText(q.s, 2),
                            sqlite3_column_int64(q.s, 3)});
        if (rc != SQLITE_DONE) {
            noticeDamage(read_);
            throw std::runtime_error(fault(read_, "table"));
        }
        return rows;
    }

    int CountWithToken(const std::string& token) override {
        std::lock_guard lock(readMutex_);
        auto q = count_->use();
        q.bind(1, token);
        // COUNT(*) gives a row even when nothing matches, so no row means a fault.
        if (q.step() != SQLITE_ROW) throw std::runtime_error(fault(read_, "count"));
        return sqlite3_column_int(q.s, 0);
    }

    void Ping() override {
        std::lock_guard lock(readMutex_);
        auto q = ping_->use();
        int rc = q.step();
        // An empty scores table yields no row, which still counts as an answer.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw std::runtime_error(fault(read_, "read"));
    }

private:
    // A damaged or unwritable database stops the start here, with one message that says which.
    void checkAndPrepare() {
        std::string check;
        try {
            check = execute(write_, "PRAGMA quick_check");
        } catch (const std::exception&) {
            const std::string why = sqlite3_errmsg(write_);
            switch (sqlite3_extended_errcode(write_) & 0xff) {
            case SQLITE_CORRUPT:
                throw std::runtime_error(path_ + " is damaged (" + why +
                                         "); restore it from a backup or move it away");
            case SQLITE_NOTADB:
                throw std::runtime_error(path_ + " is not an SQLite database");
            case SQLITE_CANTOPEN:
            case SQLITE_READONLY:
            case SQLITE_PERM:
                throw std::runtime_error(path_ + " cannot be written: " + why +
                                         " (the file and its folder must be writable by the server)");
            default:
                throw std::runtime_error(path_ + " cannot be read: " + why);
            }
        }
        for (char& c : check)
            if (c == '\n') c = ' '; // one line
        if (check != "ok")
            throw std::runtime_error(path_ + " is damaged (integrity check: " + check +
                                     "); restore it from a backup or move it away");
        if (sqlite3_db_readonly(write_, "main") == 1)
            throw std::runtime_error(path_ + " cannot be written (the file is read-only)");
        try {
            if (execute(write_, "PRAGMA journal_mode=WAL") != "wal")
                throw std::runtime_error("the write-ahead log cannot be made beside it");
            execute(write_, "PRAGMA synchronous=FULL"); // a commit is on disk before it is answered
            execute(write_, "BEGIN IMMEDIATE");
            for (const char* sql : kSchema)
                execute(write_, sql);
            // A write that always changes the file: the probe that it can be written at all.
            const std::string version = execute(write_, "PRAGMA user_version");
            probeSql_ = "PRAGMA user_version=" + std::to_string(std::stoll(version));
            execute(write_, probeSql_.c_str());
            execute(write_, "COMMIT");
        } catch (const std::exception& e) {
            throw std::runtime_error(path_ + " cannot be written: " + e.what());
        }
        begin_ = std::make_unique<Statement>(write_, "BEGIN IMMEDIATE");
        commit_ = std::make_unique<Statement>(write_, "COMMIT");
        rollback_ = std::make_unique<Statement>(write_, "ROLLBACK");
        savepoint_ = std::make_unique<Statement>(write_, "SAVEPOINT job");
        release_ = std::make_unique<Statement>(write_, "RELEASE job");
        undo_ = std::make_unique<Statement>(write_, "ROLLBACK TO job");
        issue_ = std::make_unique<Statement>(
            write_, "INSERT OR IGNORE INTO tokens (token, issued_ms) VALUES (?1, ?2)");
        tokenState_ =
            std::make_unique<Statement>(write_, "SELECT issued_ms, used_ms FROM tokens WHERE token = ?1");
        useToken_ = std::make_unique<Statement>(
            write_, "UPDATE tokens SET used_ms = ?2 WHERE token = ?1 AND used_ms IS NULL");
        insert_ = std::make_unique<Statement>(
            write_, "INSERT INTO scores (type, name, score, country, address, created_ms, token) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        const std::string purge = "DELETE FROM tokens WHERE rowid IN (SELECT rowid FROM tokens WHERE "
                                  "issued_ms < ?1 LIMIT " +
                                  std::to_string(kPurgeBatch) + ")";
        purge_ = std::make_unique<Statement>(write_, purge.c_str());
        probe_ = std::make_unique<Statement>(write_, probeSql_.c_str());

        read_ = openConnection(path_);
        execute(read_, "PRAGMA query_only=1");
        top_ = std::make_unique<Statement>(read_, "SELECT name, score, country, created_ms FROM scores WHERE "
                                                  "type = ?1 ORDER BY score DESC, created_ms, id LIMIT ?2");
        count_ = std::make_unique<Statement>(read_, "SELECT COUNT(*) FROM scores WHERE token = ?1");
        ping_ = std::make_unique<Statement>(read_, "SELECT 1 FROM scores LIMIT 1");
    }

    void closeAll() {
        for (auto* s : {&begin_, &commit_, &rollback_, &savepoint_, &release_, &undo_, &issue_, &tokenState_,
                        &useToken_, &insert_, &purge_, &probe_, &top_, &count_, &ping_})
            s->reset();
        if (read_) sqlite3_close(read_);
        if (write_) sqlite3_close(write_);
        read_ = write_ = nullptr;
    }

    // Hands a write to the writer thread and waits until its transaction is committed (or failed), a
    // bounded time.
    void perform(const std::shared_ptr<Job>& j) {
        std::unique_lock lock(queueMutex_);
        if (damaged_)
            throw std::runtime_error("sqlite: " + path_ +
                                     " is damaged; writes are refused until it is restored");
        if (aborted_) throw std::runtime_error("sqlite: the server is stopping");
        jobs_.push_back(j);
        queued_.notify_one();
        const bool answered = finished_.wait_for(lock, std::chrono::milliseconds(limits_.waitMs),
                                                 [&] { return j->done || aborted_; });
        if (!j->done) {
            // Not yet taken: it never will be. Taken: its outcome is nobody's to hear.
            auto queuedAt = std::find(jobs_.begin(), jobs_.end(), j);
            if (queuedAt != jobs_.end()) jobs_.erase(queuedAt);
            if (!answered)
                throw std::runtime_error("sqlite writer: no commit within " + std::to_string(limits_.waitMs) +
                                         " ms (the disk does not answer)");
            throw std::runtime_error("sqlite: the server is stopping");
        }
        if (!j->error.empty()) throw std::runtime_error(j->error);
    }

    // A corruption error stops every later write, and is logged once.
    void noticeDamage(sqlite3* db, const std::string& found = "") {
        const int code = db ? sqlite3_extended_errcode(db) & 0xff : SQLITE_CORRUPT;
        if (found.empty() && code != SQLITE_CORRUPT && code != SQLITE_NOTADB) return;
        {
            std::lock_guard lock(queueMutex_);
            if (damaged_) return;
            damaged_ = true;
        }
        LogLine("sqlite: " + path_ + " is damaged (" + (found.empty() ? sqlite3_errmsg(db) : found) +
                "): writes are refused from now on; restore it from a backup and start the server again");
    }

    // The test hook for a stalled disk: while the file named by NV_SCORES_TEST_HOLD_WRITES exists, no
    // commit starts.
    void holdForTest() const {
        while (!holdFile_.empty() && std::filesystem::exists(holdFile_))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    void writeLoop() {
        std::vector<std::shared_ptr<Job>> batch;
        for (;;) {
            {
                std::unique_lock lock(queueMutex_);
                queued_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty()) { // stopping, and nothing left to write
                    writerDone_ = true;
                    finished_.notify_all();
                    return;
                }
                while (!jobs_.empty() && batch.size() < kMaxBatch) {
                    batch.push_back(jobs_.front());
                    jobs_.pop_front();
                }
            }
            holdForTest();
            commitBatch(batch);
            {
                std::lock_guard lock(queueMutex_);
                for (auto& j : batch)
                    j->done = true;
            }
            finished_.notify_all();
            batch.clear();
        }
    }

    // One transaction for the whole batch. A storage fault fails every write of it: none is answered as
    // done, and the client may send again.
    void commitBatch(const std::vector<std::shared_ptr<Job>>& batch) {
        std::string error;
        try {
            begin_->use().run("begin");
            for (auto& j : batch)
                runJob(*j);
            commit_->use().run("commit");
        } catch (const std::exception& e) {
            error = e.what();
            noticeDamage(write_);
            if (!sqlite3_get_autocommit(write_)) rollback_->use().step();
        }
        if (!error.empty())
            for (auto& j : batch)
                j->error = error;
    }

    void runJob(Job& j) {
        switch (j.kind) {
        case Job::Kind::Issue:
            issue_->use().bind(1, j.token).bind(2, j.nowMs).run("issue token");
            break;
        case Job::Kind::Submit:
            savepoint_->use().run("savepoint");
            j.verdict = submitInTransaction(j.submission, j.address, j.nowMs, j.lifetimeMs);
            if (j.verdict != StoreVerdict::Stored) undo_->use().run("rollback to savepoint");
            release_->use().run("release savepoint");
            break;
        case Job::Kind::Purge:
            purge_->use().bind(1, j.beforeMs).run("purge tokens");
            j.purged = sqlite3_changes(write_);
            break;
        case Job::Kind::Probe:
            probe_->use().run("probe write");
            break;
        }
    }

    // Runs inside the batch's transaction and sees its earlier jobs: of two results with one token
    // in a batch, the first marks it used and the second gets TokenUsed. The age limit is
    // inclusive: at nowMs 1600000 with a lifetime of 600000, a token issued at 1000000 passes and
    // one issued at 999999 has expired.
    StoreVerdict submitInTransaction(const Submission& s, const std::string& address, int64_t nowMs,
                                     int64_t lifetimeMs) {
        {
            auto q = tokenState_->use();
            q.bind(1, s.token);
            int rc = q.step();
            if (rc == SQLITE_DONE) return StoreVerdict::TokenUnknown;
            if (rc != SQLITE_ROW) throw std::runtime_error(fault(write_, "token state"));
            if (sqlite3_column_type(q.s, 1) != SQLITE_NULL) return StoreVerdict::TokenUsed;
            if (sqlite3_column_int64(q.s, 0) < nowMs - lifetimeMs) return StoreVerdict::TokenExpired;
        }
        useToken_->use().bind(1, s.token).bind(2, nowMs).run("use token");
        if (sqlite3_changes(write_) != 1) return StoreVerdict::TokenUsed;
        auto ins = insert_->use();
        ins.bind(1, s.type).bind(2, s.name).bind(3, s.score).bind(4, s.country).bind(5, address);
        ins.bind(6, nowMs).bind(7, s.token);
        const int rc = ins.step();
        // Only the token's own uniqueness can refuse the row: its result is already stored.
        if (rc == SQLITE_CONSTRAINT_UNIQUE) return StoreVerdict::TokenUsed;
        if (rc != SQLITE_DONE) throw std::runtime_error(fault(write_, "store result"));
        return StoreVerdict::Stored;
    }

    const std::string path_;
    const StoreLimits limits_;
    std::string holdFile_, probeSql_;
    sqlite3* write_ = nullptr; // the writer thread's only (and the constructor's before it starts)
    sqlite3* read_ = nullptr;  // under readMutex_
    std::unique_ptr<Statement> begin_, commit_, rollback_, savepoint_, release_, undo_, issue_, tokenState_,
        useToken_, insert_, purge_, probe_;
    std::mutex readMutex_, checkMutex_;
    std::unique_ptr<Statement> top_, count_, ping_;

    std::mutex queueMutex_;
    std::condition_variable queued_, finished_;
    std::deque<std::shared_ptr<Job>> jobs_;
    bool stop_ = false, aborted_ = false, damaged_ = false, writerDone_ = false;
    std::thread writer_;
};

} // namespace

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path, const StoreLimits& limits) {
    return std::make_unique<SqliteStore>(path, limits);
}

} // namespace scores
