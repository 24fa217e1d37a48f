// The service's answers over a real SQLite database: tokens, storage, refusals, limits and the table page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "online/score_code.h"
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
    }

    std::string token(const std::string& address = "10.0.0.1") {
        scores::Reply r = service_->Handle("version&prg=NovaVanguard", address);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body.rfind("OK|", 0), 0u);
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
    std::unique_ptr<scores::ScoreService> service_;
};

TEST_F(Service, ATokenCarriesExactlyOneResult) {
    const std::string t = token();
    EXPECT_EQ(t.size(), scores::kTokenLength);
    EXPECT_NE(t, token()) << "every version request hands out a fresh token";
    EXPECT_EQ(send(t, "Ann", 500).status, 200);
    EXPECT_EQ(store_->CountWithToken(t), 1);
    const scores::Reply again = send(t, "Ann", 900);
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(again.refusal, "token already used");
    EXPECT_EQ(store_->CountWithToken(t), 1);
    EXPECT_NE(page(0).find("500"), std::string::npos);
    EXPECT_EQ(page(0).find("900"), std::string::npos);
}

TEST_F(Service, UnknownAndExpiredTokensStoreNothing) {
    EXPECT_EQ(send(std::string(32, 'a'), "Ann", 5).refusal, "token not issued");
    const std::string t = token();
    clock_ += options_.tokenLifetimeMs + 1;
    EXPECT_EQ(send(t, "Ann", 5).refusal, "token expired");
    EXPECT_EQ(store_->CountWithToken(t), 0);
    const std::string fresh = token();
    clock_ += options_.tokenLifetimeMs; // the last moment still counts
    EXPECT_EQ(send(fresh, "Bo", 5).status, 200);
    store_->PurgeTokens(clock_ + 1);
    EXPECT_EQ(send(token(), "Cy", 5).status, 200) << "purging leaves newer tokens";
}

TEST_F(Service, RefusedRequests) {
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
    EXPECT_EQ(service_->Handle("version&prg=NovaVanguard&pad=" + std::string(1100, 'a'), "x").status, 414);
}

TEST_F(Service, SubmissionsAreLimitedPerAddress) {
    options_.submitsPerMinute = 3;
    makeService();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(send(token(), "A", i).status, 200);
    const std::string t = token();
    EXPECT_EQ(send(t, "A", 9).status, 429);
    EXPECT_EQ(send(token("10.0.0.2"), "B", 9, 0, "10.0.0.2").status, 200) << "another address has its own";
    clock_ += 20'000; // one more a minute / 3
    EXPECT_EQ(send(t, "A", 9).status, 200) << "the refused result did not use its token";
}

TEST_F(Service, TablePageBestFirstTiesByTimeEscaped) {
    send(token(), "Early", 700);
    clock_ += 1000;
    send(token(), "Late", 700);
    send(token(), "<b>&'\"", 800);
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
    for (int i = 1; i <= 101; ++i)
        send(token(), std::string("P").append(std::to_string(i)), i);
    const std::string p = page(0);
    EXPECT_NE(p.find(">P2<"), std::string::npos);
    EXPECT_EQ(p.find(">P1<"), std::string::npos);
}

} // namespace
