#include "service.h"

#include <sys/random.h>

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <type_traits>

#include "addresses.h"

#include "tickets.h"
#include "verify_store.h"

namespace scores {

namespace {

constexpr const char* kProgram = "NovaVanguard";
constexpr const char* kDifficulties[3] = {"Easy", "Normal", "Hard"};

int64_t wallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Builds the body in the same bar-separated form as the successful replies to the game. The reason
// is also kept apart in refusal, so that Handle can add detail there without sending it.
Reply refused(int status, std::string why) {
    Reply r;
    r.status = status;
    r.body = "ERROR|" + why + "|";
    r.refusal = std::move(why);
    return r;
}

// The one value of a key that must appear exactly once.
const QueryParam* single(const std::vector<QueryParam>& params, const char* key) {
    const QueryParam* found = nullptr;
    for (const QueryParam& p : params) {
        if (p.key != key) continue;
        // A repeated key gives null just like a missing one, so callers never have to choose
        // between two values.
        if (found) return nullptr;
        found = &p;
    }
    return found;
}

std::string utcDate(int64_t ms) {
    std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    // The reentrant form is needed because several HTTP threads may be building tables at once.
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return text;
}

// The ampersands are written as entities because the link stands in HTML. The type indexes
// kDifficulties and must be 0..2.
std::string tableLink(int type) {
    return "<a href=\"/cgi/version.pl?prg=NovaVanguard&amp;show&amp;type=" + std::to_string(type) + "\">" +
           kDifficulties[type] + "</a>";
}

} // namespace

// Makes 16 random bytes from the kernel into 32 lowercase hex digits. Throws when the kernel gives
// none, which Handle turns into a 503.
std::string NewToken() {
    unsigned char bytes[16];
    size_t got = 0;
    // getrandom may return fewer bytes than asked for, so the loop goes on until the array is
    // full.
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) throw std::runtime_error("no random bytes");
        got += static_cast<size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

// Covers both quote characters, so the result fits quoted attributes as well as text. Other bytes
// pass unchanged, which keeps UTF-8 names whole.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

ScoreService::ScoreService(ScoreStore& store, const ServiceOptions& options)
    : now(wallClockMs), store_(store), options_(options), submits_(options.submitsPerMinute),
      versions_(options.versionsPerMinute), networkSubmits_(options.submitsPerMinute * options.networkFactor),
      networkVersions_(options.versionsPerMinute * options.networkFactor) {}

bool ScoreService::allow(RateLimiter& own, RateLimiter& network, const std::string& address) {
    const int64_t t = now();
    return own.Allow(address, t) && network.Allow(NetworkOf(address), t);
}

template <typename F> auto ScoreService::timed(bool write, F&& f) -> decltype(f()) {
    const auto start = std::chrono::steady_clock::now();
    struct Observe {
        Metrics* m;
        std::chrono::steady_clock::time_point start;
        ~Observe() {
            if (m)
                m->ObserveStore(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    } observe{metrics, start};
    try {
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            if (health) write ? health->Wrote(true) : health->Read(true);
        } else {
            auto result = f();
            if (health) write ? health->Wrote(true) : health->Read(true);
            return result;
        }
    } catch (const std::exception& e) {
        if (health) write ? health->Wrote(false, e.what()) : health->Read(false, e.what());
        throw;
    }
}

Reply ScoreService::Handle(const std::string& query, const std::string& address, bool mayWrite) {
    if (query.size() > options_.maxQuery) return refused(414, "query too long");
    const std::vector<QueryParam> params = ParseQuery(query);
    const QueryParam* prg = single(params, "prg");
    if (!prg || prg->value != kProgram) return refused(404, "unknown program");
    const bool isVersion = single(params, "version") != nullptr;
    const bool isResult = single(params, "hs") != nullptr;
    const bool isShow = single(params, "show") != nullptr;
    const bool isSeed = single(params, "seed") != nullptr;
    if (isVersion + isResult + isShow + isSeed != 1)
        return refused(400, "not one of version, hs, show, seed");
    if (isSeed && !tickets) return refused(404, "no seed tickets here");
    if (!isShow && !mayWrite) return refused(405, "only GET issues tokens and stores results");
    try {
        if (isVersion) return version(address);
        if (isSeed) return timed(true, [&] { return tickets->Issue(address, now()); });
        if (isResult) {
            const QueryParam* inf = single(params, "inf");
            if (!inf) return refused(400, "no single inf");
            return submit(inf->value, address);
        }
        const QueryParam* type = single(params, "type");
        if (!type || type->value.size() != 1 || type->value[0] < '0' || type->value[0] > '2')
            return refused(400, "type not 0..2");
        return show(type->value[0] - '0');
    } catch (const std::exception& e) {
        Reply r = refused(503, "storage unavailable");
        r.refusal += std::string(": ") + e.what(); // the log names the fault; the client is not told
        return r;
    }
}

Reply ScoreService::version(const std::string& address) {
    if (!allow(versions_, networkVersions_, address)) return refused(429, "too many version requests");
    const std::string token = NewToken();
    timed(true, [&] { store_.IssueToken(token, now()); });
    Reply r;
    r.body = std::string("OK|") + kProgram + "|1|scores|" + token + "|";
    return r;
}

Reply ScoreService::submit(const std::string& inf, const std::string& address) {
    if (!allow(submits_, networkSubmits_, address)) return refused(429, "too many results");
    Decoded d = DecodeSubmission(inf);
    if (!d.ok) return refused(400, d.refusal);
    StoreVerdict v =
        timed(true, [&] { return store_.Submit(d.submission, address, now(), options_.tokenLifetimeMs); });
    if (v != StoreVerdict::Stored) return refused(400, VerdictText(v));
    Reply r;
    r.body = "OK|stored|";
    return r;
}

std::vector<ListedRow> ScoreService::listed(int type) {
    if (verification)
        return timed(
            false, [&] { return verification->Listed(type, options_.tableSize, options_.listVerifiedOnly); });
    std::vector<ListedRow> rows;
    for (ScoreRow& row : timed(false, [&] { return store_.Top(type, options_.tableSize); }))
        rows.push_back({0, std::move(row.name), row.score, std::move(row.country), row.createdMs, "", ""});
    return rows;
}

Reply ScoreService::show(int type) {
    const std::vector<ListedRow> rows = listed(type);
    const bool marks = verification != nullptr;
    std::string h = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                    "<title>Nova Vanguard - World high scores - ";
    h += kDifficulties[type];
    h += "</title>\n<style>body{font-family:sans-serif;background:#0b1020;color:#e8e8f0;margin:2em}"
         "a{color:#d98d39}td,th{padding:.2em .8em;text-align:left}td.score{text-align:right}"
         "nav b{color:#fff}.unverified,.rejected,.pending{color:#8890a8}</style></head><body>\n"
         "<h1>Nova Vanguard: world high scores</h1>\n<nav>";
    for (int t = 0; t < 3; ++t) {
        if (t) h += " | ";
        h += t == type ? std::string("<b>") + kDifficulties[t] + "</b>" : tableLink(t);
    }
    h += "</nav>\n";
    if (marks)
        h += options_.listVerifiedOnly
                 ? "<p>Results this server has played again from its own seed. Download a replay and open it "
                   "with "
                   "the game to watch it.</p>\n"
                 : "<p>All results. Verified ones, played again by this server from its own seed, link their "
                   "replay.</p>\n";
    h +=
        "<table id=\"scores\">\n<tr><th>#</th><th>Name</th><th>Country</th><th>Score</th><th>Date (UTC)</th>";
    if (marks) h += "<th>Replay</th>";
    h += "</tr>\n";
    int rank = 0;
    for (const ListedRow& row : rows) {
        h += (marks ? "<tr class=\"" + row.state + "\"><td>" : std::string("<tr><td>")) +
             std::to_string(++rank) + "</td><td class=\"name\">" + EscapeHtml(row.name) +
             "</td><td class=\"country\">" + EscapeHtml(row.country) + "</td><td class=\"score\">" +
             std::to_string(row.score) + "</td><td>" + utcDate(row.createdMs) + "</td>";
        if (marks) {
            if (row.state == kVerified)
                h += "<td class=\"mark\"><a href=\"/cgi/replay?prg=NovaVanguard&amp;id=" +
                     std::to_string(row.id) +
                     "\" type=\"application/x-novavanguard-replay\" download>&#10003; verified</a></td>";
            else
                h += "<td class=\"mark\">" + EscapeHtml(row.state) +
                     (row.reason.empty() ? std::string() : " (" + EscapeHtml(row.reason) + ")") + "</td>";
        }
        h += "</tr>\n";
    }
    if (rows.empty())
        h += std::string("<tr><td colspan=\"") + (marks ? "6" : "5") + "\">No results yet.</td></tr>\n";
    h += "</table>\n</body></html>\n";
    Reply r;
    r.contentType = "text/html; charset=utf-8";
    r.body = std::move(h);
    return r;
}

} // namespace scores
