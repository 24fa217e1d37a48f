// World scores the server has seen played: the verdict rules, the tickets and the verification queue in
// SQLite, and the worker pool with a stand-in verifier (a script that answers as the game's --verify
// would, or crashes, hangs, spins or reaches for the network).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "front.h"
#include "online/score_code.h"
#include "service.h"
#include "tickets.h"
#include "verify_pool.h"

namespace {

namespace fs = std::filesystem;
using Fields = std::map<std::string, std::string>;

// ---- The rules ------------------------------------------------------------------------------------------

struct RuleCase {
    const char* what;
    Fields change; // over a consistent line of the stored result
    int exitCode;
    int64_t ticketIssued; // ms before the result arrived
    bool ticketFree;
    const char* state;
    const char* reason;
};

TEST(VerdictRules, EachWayAResultStandsOrFalls) {
    const scores::StoredResult result{7, 1, "Ace", 4200, 10'000'000};
    const scores::VerdictRules rules{"1.2.0"};
    const std::string ticket(32, 'a');
    const Fields good = {{"format", "2"},
                         {"game_version", "1.2.0"},
                         {"seed", "777"},
                         {"difficulty", "1"},
                         {"name", "Ace"},
                         {"ticket", ticket},
                         {"claimed_score", "4200"},
                         {"score", "4200"},
                         {"game_seconds", "300.5"},
                         {"verdict", "consistent"},
                         {"reason", ""}};
    const RuleCase cases[] = {
        {"an honest game", {}, 0, 400'000, true, scores::kVerified, ""},
        {"an edited replay",
         {{"verdict", "mismatch"}, {"score", "900"}, {"reason", "state differs at 12 s"}},
         1,
         400'000,
         true,
         scores::kRejected,
         "replay does not reach its score: state differs at 12 s"},
        {"another token's replay",
         {{"claimed_score", "3100"}, {"score", "3100"}},
         0,
         400'000,
         true,
         scores::kRejected,
         "score is not the submitted one"},
        {"another difficulty",
         {{"difficulty", "2"}},
         0,
         400'000,
         true,
         scores::kRejected,
         "difficulty is not the submitted one"},
        {"another name",
         {{"name", "Bob"}},
         0,
         400'000,
         true,
         scores::kRejected,
         "name is not the submitted one"},
        {"a reused ticket", {}, 0, 400'000, false, scores::kRejected, "ticket used by another result"},
        {"a ticket younger than the game",
         {},
         0,
         299'000,
         true,
         scores::kRejected,
         "ticket younger than the game it started"},
        {"a ticket from yesterday", {}, 0, 30 * 3600'000LL, true, scores::kRejected, "ticket too old"},
        {"a seed that is not the ticket's",
         {{"seed", "778"}},
         0,
         400'000,
         true,
         scores::kRejected,
         "seed is not the ticket's"},
        {"a ticket never issued",
         {{"ticket", std::string(32, 'b')}},
         0,
         400'000,
         true,
         scores::kRejected,
         "ticket not issued here"},
        {"an older game version",
         {{"game_version", "1.1.0"}, {"verdict", "mismatch"}},
         1,
         400'000,
         true,
         scores::kUnverified,
         "another game version"},
        {"no ticket", {{"ticket", ""}}, 0, 400'000, true, scores::kUnverified, "no ticket"},
        {"an unreadable file",
         {{"verdict", "unreadable"}, {"reason", "the file is damaged"}},
         2,
         400'000,
         true,
         scores::kRejected,
         "unreadable replay: the file is damaged"},
    };
    for (const RuleCase& c : cases) {
        Fields line = good;
        for (const auto& [k, v] : c.change)
            line[k] = v;
        bool taken = false;
        scores::TicketSource tickets{[&](const std::string& t) -> std::optional<scores::TicketRow> {
                                         if (t != ticket) return std::nullopt;
                                         return scores::TicketRow{777, result.createdMs - c.ticketIssued, ""};
                                     },
                                     [&](const std::string&) { return taken = c.ticketFree; }};
        const scores::Verdict v = scores::Decide(line, c.exitCode, result, rules, tickets);
        EXPECT_EQ(v.state, c.state) << c.what;
        EXPECT_EQ(v.reason, c.reason) << c.what;
        // The ticket is taken only by a result that stands on everything else.
        EXPECT_EQ(taken, v.state == std::string(scores::kVerified)) << c.what;
    }
}

TEST(VerdictRules, TheVerifierLineIsReadStrictly) {
    auto f = scores::ParseFlatJson(R"({"a": "x\"y\u00e9", "n": 12, "z": null, "t": true, "f": -1.5e3})");
    ASSERT_TRUE(f);
    EXPECT_EQ((*f)["a"], "x\"y\xc3\xa9");
    EXPECT_EQ((*f)["n"], "12");
    EXPECT_EQ(f->count("z"), 0u);
    EXPECT_EQ((*f)["f"], "-1.5e3");
    for (const char* bad : {"", "{", "{\"a\":}", "{\"a\":1,}", "{\"a\":[1]}", "{\"a\":{}}", "{\"a\":1} x",
                            "{\"a\":\"unterminated}", "{\"a\":nope}"})
        EXPECT_FALSE(scores::ParseFlatJson(bad)) << bad;
}

// ---- Storage and the pool -------------------------------------------------------------------------------

// The stand-in verifier reads the replay after its 8-byte magic: "<exit code> <json line>", or a word that
// makes it misbehave.
constexpr const char* kStandIn = R"(#!/bin/bash
body=$(tail -c +9 "$2")
case "$body" in
spin) while :; do :; done ;;
hang) exec sleep 100 ;;
crash) exit 139 ;;
killme*) if [ ! -e killed.mark ]; then echo $$ > victim.pid; sleep 100 >/dev/null; fi; body=${body#killme } ;;
net*) if (exec 3<>/dev/tcp/127.0.0.1/${body#net }) 2>/dev/null; then echo '{"verdict":"consistent","reason":"reached the network"}'; exit 0; fi
      echo '{"verdict":"unreadable","reason":"no network"}'; exit 2 ;;
esac
printf '%s\n' "${body#* }"
exit ${body%% *}
)";

class Verification : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("nv_verify_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string db = "sqlite:" + (dir_ / "scores.sqlite").string();
        store_ = scores::OpenStore(db);
        verify_ = scores::OpenVerifyStore(db);
        options_.submitsPerMinute = options_.versionsPerMinute = 0;
        service_ = std::make_unique<scores::ScoreService>(*store_, options_);
        service_->now = [this] { return clock_.load(); };
        tickets_ = std::make_unique<scores::TicketDesk>(*verify_, 0);
        service_->tickets = tickets_.get();
        service_->verification = verify_.get();
        std::ofstream(dir_ / "verify") << kStandIn;
        fs::permissions(dir_ / "verify", fs::perms::owner_all);
        config_.program = (dir_ / "verify").string();
        config_.gameDir = dir_.string();
        config_.tempDir = dir_.string();
        config_.cpuMaxSeconds = 1;
        config_.wallFactor = 1;
        config_.wallExtraSeconds = 1.5;
        config_.addressSpaceBytes = 0; // a shell under the sanitizers' runtime needs no more than a shell
    }
    void TearDown() override {
        pool_.reset();
        service_.reset();
        verify_.reset();
        store_.reset();
        fs::remove_all(dir_);
    }

    // A ticket from the service: its seed and ticket.
    std::pair<std::string, std::string> ticket() {
        const scores::Reply r = service_->Handle("seed&prg=NovaVanguard", "10.0.0.1");
        EXPECT_EQ(r.status, 200);
        // OK|seed|<seed>|<ticket>|
        const size_t a = r.body.find('|', 8), b = r.body.find('|', a + 1);
        EXPECT_EQ(r.body.substr(0, 8), "OK|seed|");
        return {r.body.substr(8, a - 8), r.body.substr(a + 1, b - a - 1)};
    }
    // A stored result; its token.
    std::string result(const std::string& name, long long score) {
        const std::string token =
            scorecode::versionToken(service_->Handle("version&prg=NovaVanguard", "x").body);
        scorecode::Result r;
        r.difficulty = 0;
        r.name = name;
        r.score = score;
        r.token = token;
        r.country = "Moon";
        EXPECT_EQ(
            service_->Handle("hs&prg=NovaVanguard&inf=" + scorecode::encode(scorecode::buildMessage(r)), "x")
                .status,
            200);
        return token;
    }
    static std::string line(const std::string& seed, const std::string& ticket, const std::string& name,
                            long long score, double seconds) {
        return "0 {\"format\":2,\"game_version\":\"1.2.0\",\"seed\":" + seed +
               ",\"ship\":1,\"difficulty\":0,"
               "\"name\":\"" +
               name + "\",\"ticket\":\"" + ticket + "\",\"claimed_score\":" + std::to_string(score) +
               ",\"claimed_level\":2,\"score\":" + std::to_string(score) +
               ",\"level\":2,\"frames\":900,"
               "\"game_seconds\":" +
               std::to_string(seconds) +
               ",\"hash\":\"0123456789abcdef\",\"verdict\":"
               "\"consistent\",\"reason\":\"\",\"first_mismatch_second\":null}";
    }
    void startPool(int workers = 2) {
        scores::PoolOptions o;
        o.workers = workers;
        o.owner = "test";
        o.leaseMs = 60'000;
        pool_ = std::make_unique<scores::VerifyPool>(*verify_, config_, scores::VerdictRules{"1.2.0"}, o,
                                                     metrics_, [this] { return clock_.load(); });
    }
    // Waits until the token's replay is decided; its standing.
    scores::ReplayStanding decided(const std::string& token, double seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            auto s = verify_->Standing(token);
            if (s && s->state != scores::kPending) return *s;
            if (std::chrono::steady_clock::now() > end) return s ? *s : scores::ReplayStanding{};
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    fs::path dir_;
    std::atomic<int64_t> clock_{1'000'000'000};
    scores::ServiceOptions options_;
    std::unique_ptr<scores::ScoreStore> store_;
    std::unique_ptr<scores::VerifyStore> verify_;
    std::unique_ptr<scores::ScoreService> service_;
    std::unique_ptr<scores::TicketDesk> tickets_;
    scores::VerifierConfig config_;
    scores::VerifyMetrics metrics_;
    std::unique_ptr<scores::VerifyPool> pool_;
};

TEST_F(Verification, TicketsAreRandomRememberedAndUsedOnce) {
    auto [seed, t] = ticket();
    auto [seed2, t2] = ticket();
    EXPECT_NE(t, t2);
    EXPECT_EQ(t.size(), 32u);
    auto row = verify_->Ticket(t);
    ASSERT_TRUE(row);
    EXPECT_EQ(std::to_string(row->seed), seed);
    EXPECT_EQ(row->issuedMs, clock_.load());
    EXPECT_TRUE(verify_->UseTicket(t, "first"));
    EXPECT_TRUE(verify_->UseTicket(t, "first")); // the same result verified again
    EXPECT_FALSE(verify_->UseTicket(t, "second"));
    EXPECT_FALSE(verify_->Ticket(std::string(32, '0')));
    // Per address.
    scores::TicketDesk limited(*verify_, 2);
    EXPECT_EQ(limited.Issue("10.0.0.9", clock_).status, 200);
    EXPECT_EQ(limited.Issue("10.0.0.9", clock_).status, 200);
    EXPECT_EQ(limited.Issue("10.0.0.9", clock_).status, 429);
    EXPECT_EQ(limited.Issue("10.0.0.8", clock_).status, 200);
}

TEST_F(Verification, AReplayOnlyForAStoredResultAndOnce) {
    scores::ReplayDesk desk(*verify_, 0);
    const std::string token = result("Ace", 100);
    const std::string unknown(32, 'c');
    EXPECT_EQ(desk.Upload("prg=NovaVanguard&p=" + unknown, "x", "NVREPLAY1", clock_).status, 404);
    EXPECT_EQ(desk.Upload("prg=NovaVanguard&p=" + token, "x", "not a replay", clock_).status, 400);
    EXPECT_EQ(
        desk.Upload("prg=NovaVanguard&p=" + token, "x", std::string(scores::kMaxReplayBody + 1, 'N'), clock_)
            .status,
        413);
    EXPECT_EQ(desk.Upload("prg=NovaVanguard&p=" + token, "x", "NVREPLAY1", clock_).status, 200);
    EXPECT_EQ(desk.Upload("prg=NovaVanguard&p=" + token, "x", "NVREPLAY2", clock_).status, 409);
    EXPECT_EQ(verify_->QueueLength(), 1);
    // Leased by one worker, invisible to the next until the lease runs out.
    auto job = verify_->Claim("a", clock_, 1000, 3);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->replay, "NVREPLAY1");
    EXPECT_EQ(job->result.name, "Ace");
    EXPECT_FALSE(verify_->Claim("b", clock_, 1000, 3));
    auto again = verify_->Claim("b", clock_ + 1001, 1000, 3);
    ASSERT_TRUE(again);
    EXPECT_FALSE(verify_->Finish(token, "a", scores::kVerified, "", clock_)); // a lost lease writes nothing
    EXPECT_TRUE(verify_->Finish(token, "b", scores::kVerified, "", clock_));
    EXPECT_EQ(verify_->Standing(token)->verifications, 1);
    // Bounded attempts: the fourth lease of a replay nobody finishes decides it.
    const std::string other = result("Bob", 50);
    ASSERT_EQ(desk.Upload("prg=NovaVanguard&p=" + other, "x", "NVREPLAY3", clock_).status, 200);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(verify_->Claim("w", clock_ + 10'000 * (i + 1), 1000, 3));
    EXPECT_FALSE(verify_->Claim("w", clock_ + 100'000, 1000, 3));
    EXPECT_EQ(verify_->Standing(other)->state, scores::kUnverified);
    EXPECT_EQ(verify_->Standing(other)->reason, "verification failed");
}

TEST_F(Verification, TablesListVerifiedOnlyOrAllWithMarksAndLinkReplays) {
    scores::ReplayDesk desk(*verify_, 0);
    const std::string good = result("Honest", 300), forged = result("Forger", 99999),
                      bare = result("Bare", 200);
    ASSERT_EQ(desk.Upload("prg=NovaVanguard&p=" + good, "x", "NVREPLAYgood", clock_).status, 200);
    ASSERT_EQ(desk.Upload("prg=NovaVanguard&p=" + forged, "x", "NVREPLAYbad", clock_).status, 200);
    for (int i = 0; i < 2; ++i) {
        auto job = verify_->Claim("w", clock_, 1000, 3);
        ASSERT_TRUE(job);
        verify_->Finish(job->token, "w", job->token == good ? scores::kVerified : scores::kRejected,
                        job->token == good ? "" : "replay does not reach its score", clock_);
    }
    const std::string verified = service_->Handle("prg=NovaVanguard&show&type=0", "x").body;
    EXPECT_NE(verified.find("Honest"), std::string::npos);
    EXPECT_EQ(verified.find("Forger"), std::string::npos);
    EXPECT_EQ(verified.find("Bare"), std::string::npos);
    const auto id = verify_->Standing(good)->scoreId;
    EXPECT_NE(verified.find("/cgi/replay?prg=NovaVanguard&amp;id=" + std::to_string(id)), std::string::npos);
    EXPECT_EQ(desk.Download("prg=NovaVanguard&id=" + std::to_string(id)).body, "NVREPLAYgood");
    EXPECT_EQ(
        desk.Download("prg=NovaVanguard&id=" + std::to_string(verify_->Standing(forged)->scoreId)).status,
        404);

    options_.listVerifiedOnly = false;
    scores::ScoreService all(*store_, options_);
    all.verification = verify_.get();
    const std::string page = all.Handle("prg=NovaVanguard&show&type=0", "x").body;
    EXPECT_LT(page.find("Forger"), page.find("Honest")); // by score, with marks
    EXPECT_NE(page.find("rejected (replay does not reach its score)"), std::string::npos);
    EXPECT_NE(page.find("unverified (no replay)"), std::string::npos);
    // Struck by the operator: gone from both.
    EXPECT_EQ(verify_->Strike(verify_->Standing(forged)->scoreId, "forged"), 1);
    EXPECT_EQ(verify_->Strike(id, "operator"), 1);
    EXPECT_EQ(all.Handle("prg=NovaVanguard&show&type=0", "x").body.find("Forger"), std::string::npos);
    EXPECT_EQ(service_->Handle("prg=NovaVanguard&show&type=0", "x").body.find("Honest"), std::string::npos);
    (void)bare;
}

TEST_F(Verification, ThePoolDecidesEachReplayOnceAndSurvivesItsVerifiers) {
    scores::ReplayDesk desk(*verify_, 0, [this] {
        if (pool_) pool_->Wake();
    });
    // A listening socket the verifier must not reach.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);

    clock_ += 3600'000;
    auto [seed, t] = ticket();
    clock_ += 600'000;
    struct Case {
        std::string body;
        const char* state;
        const char* reason;
        std::string token;
    };
    std::vector<Case> cases = {
        {line(seed, t, "Ace", 4200, 300), scores::kVerified, "", ""},
        {"spin", scores::kRejected, "replay too costly to play again", ""},
        {"hang", scores::kUnverified, "verification failed", ""},
        {"crash", scores::kUnverified, "verification failed", ""},
        {"net " + std::to_string(ntohs(a.sin_port)), scores::kRejected, "unreadable replay: no network", ""},
        {"killme " + line(seed, t, "Ace", 4200, 300), scores::kRejected, "ticket used by another result", ""},
    };
    for (Case& c : cases) {
        c.token = result("Ace", 4200);
        ASSERT_EQ(desk.Upload("prg=NovaVanguard&p=" + c.token, "x", "NVREPLAY" + c.body, clock_).status, 200);
    }
    startPool(3);
    // The verifier killed in the middle of its run: the replay waits and is played again.
    const fs::path pid = dir_ / "victim.pid";
    for (int i = 0; i < 500 && !fs::exists(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ofstream(dir_ / "killed.mark") << "1";
    pid_t victim = 0;
    std::ifstream(pid) >> victim;
    ASSERT_GT(victim, 0);
    kill(victim, SIGKILL);
    // The clock moves on so that leases of a crashed attempt never wait on it.
    for (Case& c : cases) {
        const scores::ReplayStanding s = decided(c.token, 30);
        EXPECT_EQ(s.state, c.state) << c.body;
        EXPECT_EQ(s.reason, c.reason) << c.body;
        EXPECT_EQ(s.verifications, 1) << c.body;
    }
    EXPECT_GE(verify_->Standing(cases.back().token)->attempts, 2);
    EXPECT_EQ(verify_->QueueLength(), 0);
    const std::string text = metrics_.Render(0);
    EXPECT_NE(text.find("nvscores_verdicts_total{verdict=\"verified\",reason=\"\"} 1"), std::string::npos);
    EXPECT_NE(text.find("nvscores_verifier_failures_total{why=\"wall clock\"} 3"), std::string::npos);
    EXPECT_NE(text.find("nvscores_verify_seconds_count 4"), std::string::npos);
    close(listener);
}

} // namespace
