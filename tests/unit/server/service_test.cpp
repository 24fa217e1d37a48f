// The service's answers over a real SQLite database: tokens, storage, refusals, limits and the table page;
// the HTTP-facing answers around it (methods, paths, health, metrics); the options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "front.h"
#include "log.h"
#include "online/score_code.h"
#include "options.h"
#include "service.h"

namespace {

namespace fs = std::filesystem;

class Service : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = fs::temp_directory_path() / ("nv_scores_" + std::to_string(::getpid()) + ".sqlite");
        removeDb();
        store_ = scores::OpenStore("sqlite:" + path_.string());
        options_.submitsPerMinute = 0;
        options_.versionsPerMinute = 0;
        makeService();
    }
    void TearDown() override {
        front_.reset();
        service_.reset();
        store_.reset();
        removeDb();
    }
    void removeDb() {
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(path_.string() + suffix);
    }
    void makeService() {
        service_ = std::make_unique<scores::ScoreService>(*store_, options_);
        service_->now = [this] { return clock_; };
        service_->metrics = &metrics_;
        service_->health = &health_;
        front_ = std::make_unique<scores::Front>(*service_, *store_, metrics_);
        front_->health = &health_;
    }
    scores::Reply serve(const std::string& method, const std::string& target, bool body = false) {
        return front_->Serve(method, target, "192.0.2.7", body);
    }

    std::string token(const std::string& address = "10.0.0.1") {
        scores::Reply r = service_->Handle("version&prg=NovaVanguard", address);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body.rfind("OK|", 0), 0u);
        // Reads the token with the client's own function, so the reply is also checked against
        // what the game expects.
        return scorecode::versionToken(r.body);
    }
    scores::Reply send(const std::string& tok, const std::string& name, long long score, int type = 0,
                       const std::string& address = "10.0.0.1") {
        scorecode::Result r;
        r.difficulty = type;
        r.name = name;
        r.score = score;
        r.token = tok;
        r.country = "Moon";
        // The query is what the game sends after the question mark, with the message built and
        // encoded by the client's code.
        return service_->Handle("hs&prg=NovaVanguard&inf=" + scorecode::encode(scorecode::buildMessage(r)),
                                address);
    }
    std::string page(int type) {
        return service_->Handle("prg=NovaVanguard&show&type=" + std::to_string(type), "x").body;
    }

    fs::path path_;
    int64_t clock_ = 1'000'000'000;
    scores::ServiceOptions options_;
    std::unique_ptr<scores::ScoreStore> store_;
    scores::Metrics metrics_;
    scores::Health health_;
    std::unique_ptr<scores::ScoreService> service_;
    std::unique_ptr<scores::Front> front_;
};

TEST_F(Service, ATokenCarriesExactlyOneResult) {
    const std::string t = token();
    EXPECT_EQ(t.size(), scores::kTokenLength);
    EXPECT_NE(t, token()) << "every version request hands out a fresh token";
    EXPECT_EQ(send(t, "Ann", 500).status, 200);
    // Counts the stored results that carry the token; together with the same check after the
    // second try it shows that the refusal stored nothing.
    EXPECT_EQ(store_->CountWithToken(t), 1);
    const scores::Reply again = send(t, "Ann", 900);
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(again.refusal, "token already used");
    EXPECT_EQ(store_->CountWithToken(t), 1);
    // The first score stays on the page and the higher second one does not replace it.
    EXPECT_NE(page(0).find("500"), std::string::npos);
    EXPECT_EQ(page(0).find("900"), std::string::npos);
}

TEST_F(Service, UnknownAndExpiredTokensStoreNothing) {
    // The token has the right form, so it passes the decoder and is refused at the lookup instead.
    EXPECT_EQ(send(std::string(32, 'a'), "Ann", 5).refusal, "token not issued");
    const std::string t = token();
    // One millisecond past the lifetime is too late, while exactly the lifetime is accepted
    // further down.
    clock_ += options_.tokenLifetimeMs + 1;
    EXPECT_EQ(send(t, "Ann", 5).refusal, "token expired");
    EXPECT_EQ(store_->CountWithToken(t), 0);
    const std::string fresh = token();
    clock_ += options_.tokenLifetimeMs; // the last moment still counts
    EXPECT_EQ(send(fresh, "Bo", 5).status, 200);
    // A purge works in batches and returns how many tokens it removed, so it is repeated until
    // nothing is left. The limit of one past the clock covers everything issued so far.
    while (store_->PurgeTokens(clock_ + 1) > 0) {
    }
    EXPECT_EQ(send(token(), "Cy", 5).status, 200) << "purging leaves newer tokens";
}

TEST_F(Service, RefusedRequests) {
    // A missing, foreign or doubled program name gives 404. With the right name, a request that is
    // incomplete, contradictory or malformed gives 400.
    struct Case {
        const char* query;
        int status;
    } cases[] = {
        {"version", 404},
        {"version&prg=Other", 404},
        {"version&prg=NovaVanguard&prg=NovaVanguard", 404},
        {"prg=NovaVanguard", 400},
        {"version&show&prg=NovaVanguard&type=0", 400},
        {"hs&prg=NovaVanguard", 400},
        {"hs&prg=NovaVanguard&inf=QQQQQQQQ&inf=QQQQQQQQ", 400},
        {"hs&prg=NovaVanguard&inf=QQQQQQQQ", 400},
        {"prg=NovaVanguard&show&type=3", 400},
        {"prg=NovaVanguard&show", 400},
    };
    for (const Case& c : cases) {
        scores::Reply r = service_->Handle(c.query, "10.0.0.1");
        EXPECT_EQ(r.status, c.status) << c.query;
        EXPECT_FALSE(r.refusal.empty()) << c.query;
    }
    // The length is judged apart from the content: this would be a sound version request without
    // the long extra field.
    EXPECT_EQ(service_->Handle("version&prg=NovaVanguard&pad=" + std::string(1100, 'a'), "x").status, 414);
}

TEST_F(Service, SubmissionsAreLimitedPerAddress) {
    options_.submitsPerMinute = 3;
    // The service is built anew so that it works with the changed rate. The version rate stays at
    // zero, so fetching tokens is never what fails here.
    makeService();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(send(token(), "A", i).status, 200);
    const std::string t = token();
    // The clock has not moved, so the three results above have used up what the address may send.
    EXPECT_EQ(send(t, "A", 9).status, 429);
    EXPECT_EQ(send(token("10.0.0.2"), "B", 9, 0, "10.0.0.2").status, 200) << "another address has its own";
    // Three a minute means one more every 60,000 / 3 = 20,000 milliseconds.
    clock_ += 20'000; // one more a minute / 3
    EXPECT_EQ(send(t, "A", 9).status, 200) << "the refused result did not use its token";
}

TEST_F(Service, ANetworkIsLimitedToo) {
    options_.submitsPerMinute = 1;
    options_.networkFactor = 3;
    makeService();
    // One-off addresses of one /24: three results, then the network's share is spent.
    for (int i = 1; i <= 3; ++i) {
        const std::string a = "198.51.100." + std::to_string(i);
        EXPECT_EQ(send(token(a), "N", i, 0, a).status, 200) << a;
    }
    EXPECT_EQ(send(token("198.51.100.9"), "N", 9, 0, "198.51.100.9").status, 429);
    EXPECT_EQ(send(token("198.51.101.9"), "N", 9, 0, "198.51.101.9").status, 200)
        << "the next /24 has its own";
    const std::string v6 = "2001:db8:0:1::";
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(send(token(v6 + std::to_string(i)), "N", i, 0, v6 + std::to_string(i)).status, 200);
    EXPECT_EQ(send(token(v6 + "ff"), "N", 9, 0, v6 + "ff").status, 429) << "one /64";
}

TEST_F(Service, HeadChangesNothing) {
    // The last argument says that the request may not change anything. A version request would
    // issue a token and a result would be stored, so both get 405; showing the table just reads
    // and is allowed.
    scores::Reply r = service_->Handle("version&prg=NovaVanguard", "10.0.0.1", false);
    EXPECT_EQ(r.status, 405);
    EXPECT_EQ(r.body.find("OK"), std::string::npos) << "no token handed out";
    const std::string t = token();
    EXPECT_EQ(service_->Handle("hs&prg=NovaVanguard&inf=QQQQQQQQ", "10.0.0.1", false).status, 405);
    EXPECT_EQ(service_->Handle("prg=NovaVanguard&show&type=0", "x", false).status, 200);
    // The token issued before the refused requests still works afterwards.
    EXPECT_EQ(send(t, "Ann", 5).status, 200);
}

// Many threads at once: each result is committed with others in shared transactions, every one answered
// as stored is there exactly once, and a used token stays used.
TEST_F(Service, ConcurrentResultsShareCommitsAndEachLandsOnce) {
    constexpr int kThreads = 8, kEach = 25;
    // All the tokens are fetched before the threads start, so the threads compete in storing
    // results and nothing else.
    std::vector<std::vector<std::string>> tokens(kThreads);
    for (auto& list : tokens)
        for (int i = 0; i < kEach; ++i)
            list.push_back(token());
    std::vector<std::thread> threads;
    // The threads just count, and the checks follow after the join when the numbers are final.
    std::atomic<int> stored{0}, twice{0};
    // The thread number is captured by value because the loop goes on changing t while the threads
    // run.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                if (send(tokens[t][i], "T" + std::to_string(t), i).status == 200) ++stored;
                // The same token is sent again at once, so the first use has to be visible as soon
                // as its answer is given, even though the commit was shared.
                if (send(tokens[t][i], "T" + std::to_string(t), i).status == 200) ++twice;
            }
        });
    for (auto& th : threads)
        th.join();
    // 8 threads with 25 results each give 200, all stored on the first try.
    EXPECT_EQ(stored, kThreads * kEach);
    EXPECT_EQ(twice, 0);
    for (auto& list : tokens)
        for (const std::string& tok : list)
            EXPECT_EQ(store_->CountWithToken(tok), 1);
}

TEST_F(Service, PurgeForgetsOldTokensInBatches) {
    std::vector<std::string> old;
    for (int i = 0; i < 1200; ++i) // more than one batch
        old.push_back(token());
    // A purge removes tokens issued before the given time. This step puts the fresh token exactly
    // on that limit, where it is kept.
    clock_ += 1000;
    const std::string fresh = token();
    int batches = 0;
    // The counter goes up after each batch that removed something; the call that returns 0 ends
    // the loop and is not counted.
    for (int n; (n = store_->PurgeTokens(clock_)) > 0; ++batches)
        EXPECT_LE(n, 500) << "one small transaction at a time";
    // 1200 tokens at no more than 500 a batch need at least three: 500, 500 and 200.
    EXPECT_GE(batches, 3);
    // The first and the last of the old tokens are both tried, so neither end of the range was
    // left over.
    EXPECT_EQ(send(old.front(), "A", 1).refusal, "token not issued");
    EXPECT_EQ(send(old.back(), "A", 1).refusal, "token not issued");
    EXPECT_EQ(send(fresh, "A", 1).status, 200);
}

// A table read that fails is a storage fault, never an empty table.
TEST_F(Service, ADamagedTableIsAnErrorNotAnEmptyPage) {
    for (int i = 0; i < 300; ++i)
        send(token(), "P" + std::to_string(i), i);
    store_.reset(); // written back into the file, which passes the start's check
    store_ = scores::OpenStore("sqlite:" + path_.string());
    makeService();
    {
        std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
        const auto size = static_cast<size_t>(fs::file_size(path_));
        f.seekp(4096); // every page but the first, which holds the schema
        f << std::string(size - 4096, 'Z');
    }
    const scores::Reply r = service_->Handle("prg=NovaVanguard&show&type=0", "x");
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(r.body.find("No results yet"), std::string::npos);
    EXPECT_NE(r.refusal.find("storage unavailable: sqlite"), std::string::npos) << r.refusal;

    // Once damage is seen, no write is tried: refused at once, and the health check fails saying why.
    const scores::Reply w = service_->Handle("version&prg=NovaVanguard", "x");
    EXPECT_EQ(w.status, 503);
    EXPECT_NE(w.refusal.find("is damaged; writes are refused"), std::string::npos) << w.refusal;
    const scores::Reply h = serve("GET", "/healthz");
    EXPECT_EQ(h.status, 503);
    EXPECT_NE(h.body.find("writes: FAILING since 0 s ago: sqlite: "), std::string::npos) << h.body;
    EXPECT_NE(h.body.find("reads: FAILING"), std::string::npos) << h.body;
}

TEST_F(Service, DamageNoRequestMetIsFoundByTheCheck) {
    for (int i = 0; i < 2000; ++i)
        send(token(), "P" + std::to_string(i), i);
    store_.reset(); // written back into the file
    store_ = scores::OpenStore("sqlite:" + path_.string());
    makeService();
    EXPECT_NO_THROW(store_->Check());
    {
        // Pages in the middle (old tokens and results) overwritten, as a failing disk would; the
        // requests of this test read and write other pages.
        std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 * 8);
        f << std::string(4096 * 4, 'Z');
    }
    EXPECT_THROW(store_->Check(), std::runtime_error);
    const scores::Reply w = service_->Handle("version&prg=NovaVanguard", "x");
    EXPECT_EQ(w.status, 503) << "no result may be answered as stored on a damaged database";
    EXPECT_NE(w.refusal.find("is damaged; writes are refused"), std::string::npos) << w.refusal;
}

TEST_F(Service, HealthTellsReadsAndWritesApart) {
    EXPECT_EQ(serve("GET", "/healthz").body, "OK\nreads: none yet\nwrites: none yet\n");
    token();
    page(0);
    health_.Wrote(false, "database or disk is full");
    scores::Reply h = serve("GET", "/healthz");
    EXPECT_EQ(h.status, 503);
    EXPECT_EQ(
        h.body.rfind(
            "FAILING\nreads: answered 0 s ago\nwrites: FAILING since 0 s ago: database or disk is full; "
            "last success 0 s ago\n",
            0),
        0u)
        << h.body;
    token(); // a write that succeeds again
    h = serve("GET", "/healthz");
    EXPECT_EQ(h.status, 200);
    EXPECT_NE(h.body.find("writes: last commit 0 s ago; last error 0 s ago: database or disk is full"),
              std::string::npos)
        << h.body;
    // A call that has been running long is a stall, whatever the last outcomes were.
    health_.Busy(scores::Health::Clock::now() - std::chrono::seconds(3));
    h = serve("GET", "/healthz");
    EXPECT_EQ(h.status, 503);
    EXPECT_NE(h.body.find("database: NOT ANSWERING for 3 s"), std::string::npos) << h.body;
    health_.Idle();
    EXPECT_EQ(serve("GET", "/healthz").status, 200);
}

TEST(RateLimiter, BoundedForgettingTheLongestUnseen) {
    // One request a minute, and at most three addresses remembered.
    scores::RateLimiter limiter(1, 3);
    EXPECT_TRUE(limiter.Allow("a", 0));
    EXPECT_FALSE(limiter.Allow("a", 0));
    EXPECT_TRUE(limiter.Allow("b", 0));
    EXPECT_TRUE(limiter.Allow("c", 0));
    // A refused call still counts as being seen. The order from longest unseen is now b, c, a, so
    // the newcomer d pushes out b.
    EXPECT_FALSE(limiter.Allow("a", 1)) << "seen again: now the most recent";
    EXPECT_TRUE(limiter.Allow("d", 1)) << "b, the longest unseen, is forgotten";
    EXPECT_EQ(limiter.Size(), 3u);
    // The two checks on a and c also renew them, which leaves d as the longest unseen; b then
    // comes back as a new address in d's place.
    EXPECT_FALSE(limiter.Allow("a", 2)) << "a was kept";
    EXPECT_FALSE(limiter.Allow("c", 2)) << "c was kept";
    EXPECT_TRUE(limiter.Allow("b", 2)) << "b starts afresh";
    // The last call for a was at 2, so exactly 60,000 milliseconds have passed.
    EXPECT_TRUE(limiter.Allow("a", 60'002)) << "a minute refills one";
}

TEST_F(Service, TablePageBestFirstTiesByTimeEscaped) {
    send(token(), "Early", 700);
    // The two results of 700 need different times, or nothing would decide which comes first.
    clock_ += 1000;
    send(token(), "Late", 700);
    // Holds the five characters that HTML treats specially, and has the best score so that it must
    // stand above the others.
    send(token(), "<b>&'\"", 800);
    // Another type with a score that would lead the first page; it may appear on the page of type
    // 2 but not on that of type 0.
    send(token(), "Hard", 999, 2);
    const std::string p = page(0);
    const size_t escaped = p.find("&lt;b&gt;&amp;&#39;&quot;");
    ASSERT_NE(escaped, std::string::npos);
    EXPECT_EQ(p.find("<b>&'"), std::string::npos);
    EXPECT_LT(escaped, p.find("Early"));
    EXPECT_LT(p.find("Early"), p.find("Late"));
    EXPECT_EQ(p.find("\"name\">Hard<"), std::string::npos);
    EXPECT_NE(page(2).find("\"name\">Hard<"), std::string::npos);
    EXPECT_NE(p.find("type=1\">Normal</a>"), std::string::npos);
    EXPECT_NE(p.find("type=2\">Hard</a>"), std::string::npos);
}

TEST_F(Service, TableShowsTheBestHundred) {
    // The scores run from 1 to 101, one more than the page shows, so just the lowest, P1, has to
    // drop off.
    for (int i = 1; i <= 101; ++i)
        send(token(), std::string("P").append(std::to_string(i)), i);
    const std::string p = page(0);
    // The angle brackets are part of the search: a plain P1 would also be found in P10 or P100.
    EXPECT_NE(p.find(">P2<"), std::string::npos);
    EXPECT_EQ(p.find(">P1<"), std::string::npos);
}

TEST_F(Service, MethodsPathsAndBodies) {
    struct Case {
        const char* method;
        std::string target;
        bool body;
        int status;
        // The expected list of allowed methods. It depends on the request: HEAD on a version
        // request is told GET alone, because the table page is what HEAD may be used for.
        const char* allow;
    } cases[] = {
        {"GET", "/cgi/version.pl?version&prg=NovaVanguard", false, 200, ""},
        {"HEAD", "/cgi/version.pl?version&prg=NovaVanguard", false, 405, "GET"},
        {"HEAD", "/cgi/version.pl?prg=NovaVanguard&show&type=1", false, 200, ""},
        {"POST", "/cgi/version.pl?version&prg=NovaVanguard", false, 405, "GET, HEAD"},
        {"DELETE", "/", false, 405, "GET, HEAD"},
        {"GET", "/cgi/version.pl?prg=NovaVanguard&show&type=0", true, 400, ""},
        {"GET", "/other", false, 404, ""},
        {"GET", "/cgi/version.pl?version&prg=NovaVanguard&pad=" + std::string(1200, 'a'), false, 414, ""},
        {"GET", "/healthz", false, 200, ""},
    };
    for (const Case& c : cases) {
        scores::Reply r = serve(c.method, c.target, c.body);
        // The target is cut to 60 characters so that the row with the long filler does not flood
        // the message.
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.target.substr(0, 60);
        EXPECT_EQ(r.allow, c.allow) << c.method << " " << c.target.substr(0, 60);
    }
}

TEST_F(Service, MetricsCountOutcomesReasonsAndStoreTime) {
    serve("GET", "/cgi/version.pl?version&prg=NovaVanguard");
    // These symbols decode to text that is no list of fields, so both requests are refused before
    // the store is asked. That is why the store time below is counted once, for the version
    // request.
    serve("GET", "/cgi/version.pl?hs&prg=NovaVanguard&inf=QQQQQQQQ");
    serve("GET", "/cgi/version.pl?hs&prg=NovaVanguard&inf=QQQQQQQQ");
    serve("PUT", "/");
    const std::string m = serve("GET", "/metrics").body;
    EXPECT_NE(m.find("nvscores_requests_total{outcome=\"ok\"} 1\n"), std::string::npos) << m;
    // The two results and the PUT make three. The request for the metrics does not appear in the
    // figures it returns.
    EXPECT_NE(m.find("nvscores_requests_total{outcome=\"refused\"} 3\n"), std::string::npos) << m;
    EXPECT_NE(m.find("nvscores_refusals_total{reason=\"method not allowed\"} 1\n"), std::string::npos) << m;
    EXPECT_NE(m.find("nvscores_refusals_total{reason=\"field without '='\"} 2\n"), std::string::npos) << m;
    EXPECT_NE(m.find("nvscores_store_seconds_count 1\n"), std::string::npos) << m;
    // Buckets add up in this format, so the last one must equal the count.
    EXPECT_NE(m.find("nvscores_store_seconds_bucket{le=\"+Inf\"} 1\n"), std::string::npos) << m;
}

TEST(Log, OneFormatAndTheFileKeepsItsCap) {
    const fs::path log = fs::temp_directory_path() / ("nv_scores_log_" + std::to_string(::getpid()));
    fs::remove(log), fs::remove(log.string() + ".1");
    scores::LogToFile(log.string(), 1000);
    for (int i = 0; i < 100; ++i)
        scores::LogLine("line " + std::to_string(i) + " " +
                        scores::Loggable(std::string("a\nb\x01") + "c\" x=\\"));
    scores::LogToFile("", 0);
    EXPECT_LE(fs::file_size(log), 1000u);
    EXPECT_LE(fs::file_size(log.string() + ".1"), 1000u);
    std::ifstream in(log);
    std::string line, last;
    while (std::getline(in, line)) {
        // "YYYY-MM-DDTHH:MM:SSZ text", the client's text quoted, its control characters, quotes and
        // backslashes escaped: it can pass neither for another line nor for another field.
        ASSERT_GT(line.size(), 21u);
        EXPECT_EQ(line[10], 'T');
        EXPECT_EQ(line[20], ' ');
        EXPECT_EQ(line[19], 'Z');
        EXPECT_NE(line.find(R"( "a\x0ab\x01c\x22 x=\x5c")"), std::string::npos) << line;
        last = line;
    }
    EXPECT_NE(last.find("line 99 "), std::string::npos) << "the newest lines are kept";
    fs::remove(log), fs::remove(log.string() + ".1");
}

TEST(ServerOptions, ConfigurationFileThenCommandLine) {
    const fs::path conf = fs::temp_directory_path() / ("nv_scores_conf_" + std::to_string(::getpid()));
    {
        std::FILE* f = std::fopen(conf.c_str(), "w");
        std::fputs("# sample\nlisten = 0.0.0.0:9000\ndatabase sqlite:/var/lib/x.sqlite\nthreads 4  # few\n"
                   "\nsubmit-rate 5\n",
                   f);
        std::fclose(f);
    }
    const std::string confArg = conf.string();
    const char* argv[] = {"novavanguard-scores", "--config", confArg.c_str(), "--threads", "8"};
    scores::ServerOptions o;
    std::string message;
    ASSERT_TRUE(scores::ParseServerOptions(5, const_cast<char**>(argv), o, message)) << message;
    EXPECT_EQ(o.host, "0.0.0.0");
    EXPECT_EQ(o.port, 9000);
    EXPECT_EQ(o.database, "sqlite:/var/lib/x.sqlite");
    EXPECT_EQ(o.threads, 8) << "the command line wins";
    EXPECT_EQ(o.submitsPerMinute, 5);

    {
        std::FILE* f = std::fopen(conf.c_str(), "w");
        std::fputs("threads 4\nconnections lots\n", f);
        std::fclose(f);
    }
    scores::ServerOptions bad;
    EXPECT_FALSE(scores::ParseServerOptions(3, const_cast<char**>(argv), bad, message));
    EXPECT_NE(message.find(":2: --connections takes"), std::string::npos) << message;

    const char* proxies[] = {"novavanguard-scores", "--trusted-proxy", "127.0.0.1, 10.0.0.0/8",
                             "--header-timeout", "3"};
    scores::ServerOptions withProxy;
    ASSERT_TRUE(scores::ParseServerOptions(5, const_cast<char**>(proxies), withProxy, message)) << message;
    EXPECT_EQ(withProxy.trustedProxies, "127.0.0.1, 10.0.0.0/8");
    EXPECT_EQ(withProxy.headerSeconds, 3);
    const char* badProxy[] = {"novavanguard-scores", "--trusted-proxy", "proxy.example.org"};
    EXPECT_FALSE(scores::ParseServerOptions(3, const_cast<char**>(badProxy), withProxy, message));
    EXPECT_NE(message.find("--trusted-proxy takes"), std::string::npos) << message;
    fs::remove(conf);
}

} // namespace
