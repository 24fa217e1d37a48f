// The score exchange against a small scripted server on loopback: the two requests as the server sees them,
// the outcome the main thread takes, and a cancelled request at exit.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online/http_get.h"
#include "online/online_settings.h"
#include "online/score_code.h"
#include "online/score_exchange.h"
#include "state/shared_state.h"

namespace {

// Answers each connection with the next scripted reply (or holds it open without a word when `silent`),
// and keeps the request lines it saw.
class ScriptedServer {
public:
    // The port stays zero in the zeroed address, so bind picks a free one and getsockname must
    // come after it to learn which. The thread starts last because serve() accepts on fd_ straight
    // away and needs a socket that is already listening.
    ScriptedServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 16);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedServer() {
        // The flag goes up before the shutdown, which wakes a thread blocked in accept; accept
        // then returns a negative value and serve() ends.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        // The held connections are closed after the join because held_ has no lock: until then the
        // serving thread may still add to it.
        thread_.join();
        for (int c : held_)
            ::close(c);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Replies are used up in the order they were queued, one for each connection, so a test queues
    // them before it starts the exchange.
    void reply(int status, const std::string& body) {
        std::lock_guard lock(mutex_);
        replies_.push_back({status, body, false});
    }
    void silent() {
        std::lock_guard lock(mutex_);
        replies_.push_back({0, "", true});
    }
    // Hands back a copy made under the lock, since the serving thread may add a line while the
    // test is reading.
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Drops unused replies as well as recorded lines; a leftover reply would otherwise answer the
    // next test's first request.
    void clear() {
        std::lock_guard lock(mutex_);
        requests_.clear();
        replies_.clear();
    }

private:
    struct Reply {
        int status;
        std::string body;
        bool silent;
    };
    // Handles one connection at a time on the server's own thread, so requests are recorded in the
    // order they were accepted.
    void serve() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string head;
            char buf[1024];
            // The head may arrive in several pieces, so reading goes on until the blank line that
            // ends it. A client that closes early ends the loop too, with whatever has arrived.
            while (head.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<size_t>(n));
            }
            // This answer stands when the script has run out, so an unexpected extra request gets
            // a 404 and shows in requests() instead of hanging.
            Reply r{404, "", false};
            {
                std::lock_guard lock(mutex_);
                // The line is recorded before anything is sent back. Once the client has its
                // answer, requests() is sure to contain the request.
                requests_.push_back(head.substr(0, head.find("\r\n")));
                if (!replies_.empty()) {
                    r = replies_.front();
                    replies_.pop_front();
                }
            }
            if (r.silent) {
                // No lock is needed here: the serving thread is the sole user of held_ until the
                // destructor has joined it.
                held_.push_back(c);
                continue;
            }
            // Closing after each answer makes the client open a new connection for its next
            // request, which is what ties one connection to one scripted reply.
            std::string out = "HTTP/1.1 " + std::to_string(r.status) +
                              " X\r\nContent-Length: " + std::to_string(r.body.size()) +
                              "\r\nConnection: close\r\n\r\n" + r.body;
            ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::deque<Reply> replies_;
    std::vector<std::string> requests_;
    std::vector<int> held_;
    std::thread thread_;
};

// One server for the whole program: the game reads its score-server address once.
ScriptedServer& server() {
    // The address is put into the environment inside the one-time initialiser, so whoever calls
    // server() first has it set before the settings are read. The object is never deleted and
    // serves until the process ends.
    static ScriptedServer* s = [] {
        auto* made = new ScriptedServer;
        ::setenv("NOVAVANGUARD_SCORE_SERVER", made->url().c_str(), 1);
        return made;
    }();
    return *s;
}

// These values come back in the expected message: difficulty 1 as type=1, the country as add=Mars.
// The token there comes from the version reply.
ScoreSubmission ann() {
    ScoreSubmission r;
    r.difficulty = 1;
    r.name = "Ann";
    r.score = 4711;
    r.country = "Mars";
    return r;
}

// The message a result request carries.
std::string sentMessage(const std::string& requestLine) {
    // Takes the text between the key and the space before "HTTP/1.1". With the key at 10 and that
    // space at 19, 19 - 10 - 5 leaves 4 symbols. A missing key gives an empty string and a failed
    // decode a marker, so neither can pass for a real message.
    const std::string key = "&inf=";
    const size_t at = requestLine.find(key);
    if (at == std::string::npos) return "";
    const std::string symbols =
        requestLine.substr(at + key.size(), requestLine.find(' ', at) - at - key.size());
    return scorecode::decode(symbols).value_or("<undecodable>");
}

class ScoreExchange : public ::testing::Test {
protected:
    void SetUp() override {
        // Calling server() first sets the environment before the settings are looked at on the
        // next line; the comparison proves that the game really talks to the scripted server.
        server().clear();
        ASSERT_EQ(CurrentOnlineSettings().scoreServer, server().url());
    }
    // Runs even when an ASSERT has left the test early, so no worker lives on into the next test.
    void TearDown() override { StopScoreExchange(); }
};

TEST_F(ScoreExchange, TokenEchoedInTheResult) {
    // The token is the fifth field between the bars, here tok123, and has to come back as p= in
    // the second request.
    server().reply(200, "OK|NovaVanguard|1|scores|tok123|");
    server().reply(200, "OK|stored|");
    StartScoreExchange(ann());
    EXPECT_EQ(G.ScreenState, ssSending);
    EXPECT_EQ(TakeExchangeOutcome(true), ExchangeOutcome::Sent);
    EXPECT_EQ(TakeExchangeOutcome(true), ExchangeOutcome::None) << "an outcome is taken once";
    const auto r = server().requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], "GET /cgi/version.pl?version&prg=NovaVanguard HTTP/1.1");
    EXPECT_EQ(r[1].rfind("GET /cgi/version.pl?hs&prg=NovaVanguard&inf=", 0), 0u);
    // The message up to "z=" is 53 characters long, so two zeros fill it to 55, the next multiple
    // of five.
    EXPECT_EQ(sentMessage(r[1]), std::string("type=1|name=Ann|score=4711|key=") + scorecode::kKeyLetter +
                                     "|p=tok123|add=Mars|z=00");
}

TEST_F(ScoreExchange, RefusedOrFailedVersionSendsNothing) {
    // A reply must have both status 200 and a body starting with OK. The rows break one condition
    // at a time, among them a redirect and a 204 whose bodies would be acceptable.
    for (auto [status, body] : {std::pair{200, "NO|busy|"}, std::pair{500, "OK|a|b|c|t|"}, std::pair{200, ""},
                                std::pair{302, "OK|a|b|c|t|"}, std::pair{204, "OK|a|b|c|t|"}}) {
        server().clear();
        server().reply(status, body);
        StartScoreExchange(ann());
        EXPECT_EQ(TakeExchangeOutcome(true), ExchangeOutcome::Failed) << status << " " << body;
        // One request means that the version was asked for and no result followed.
        EXPECT_EQ(server().requests().size(), 1u) << status << " " << body;
    }
}

TEST_F(ScoreExchange, ReplyWithoutFieldsStillSendsWithAnEmptyToken) {
    // With no bars in the reply there is no fifth field, so the token is empty and the message
    // carries "p=" with nothing after it.
    server().reply(200, "OK");
    server().reply(500, "");
    StartScoreExchange(ann());
    EXPECT_EQ(TakeExchangeOutcome(true), ExchangeOutcome::Sent) << "a failed result request is not reported";
    const auto r = server().requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NE(sentMessage(r[1]).find("|p=|add=Mars|"), std::string::npos);
}

TEST_F(ScoreExchange, RepeatingReplacesTheFinishedWorker) {
    // The first exchange ends in failure and its outcome is taken, but nothing stops it before the
    // second start, which has to replace it by itself.
    server().reply(200, "NO");
    StartScoreExchange(ann());
    EXPECT_EQ(TakeExchangeOutcome(true), ExchangeOutcome::Failed);
    server().reply(200, "OK|a|b|c|again|");
    server().reply(200, "OK");
    StartScoreExchange(ann());
    EXPECT_EQ(TakeExchangeOutcome(true), ExchangeOutcome::Sent);
    EXPECT_NE(sentMessage(server().requests().back()).find("|p=again|"), std::string::npos);
}

TEST_F(ScoreExchange, StoppingCancelsARequestThatGetsNoAnswer) {
    server().silent();
    StartScoreExchange(ann());
    // Gives the worker time to connect and send, so the stop meets a request that is already
    // waiting for its answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(TakeExchangeOutcome(false), ExchangeOutcome::None) << "still waiting for the server";
    const auto start = std::chrono::steady_clock::now();
    StopScoreExchange();
    // Without the cancel the worker would wait out its 15 s limit; a hang shows as a failure here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // A cancelled exchange leaves no outcome behind, neither Sent nor Failed.
    EXPECT_EQ(TakeExchangeOutcome(true), ExchangeOutcome::None);
}

TEST(HttpGet, OnlyHttpAndAnOverLongAnswerFails) {
    std::atomic<bool> cancel{false};
    HttpInitOnce();
    EXPECT_FALSE(HttpGet("file:///etc/hostname", cancel));
    // This test does not use the fixture, so it has to empty the script itself.
    server().clear();
    server().reply(200, std::string(100, 'x'));
    HttpLimits small;
    // The scripted body has 100 bytes, twice this limit; the whole request then fails instead of
    // returning the first 50.
    small.maxBody = 50;
    EXPECT_FALSE(HttpGet(server().url() + "/", cancel, small));
}

} // namespace
