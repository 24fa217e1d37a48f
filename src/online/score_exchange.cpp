// The score-exchange worker. One worker object at a time, owned here and replaced by every send; the
// shared state points at the current one.
#include "online/score_exchange.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "log/log.h"
#include "online/http_get.h"
#include "online/online_settings.h"
#include "online/score_code.h"
#include "state/shared_state.h"

class ConnThrd {
public:
    ConnThrd(const ScoreSubmission& result, std::string server)
        : result_(result), server_(std::move(server)) {
        thread_ = std::thread([this] { Run(); });
    }
    ~ConnThrd() {
        cancel_ = true;
        if (thread_.joinable()) thread_.join();
    }
    ConnThrd(const ConnThrd&) = delete;
    ConnThrd& operator=(const ConnThrd&) = delete;

    // The finished run's outcome, once.
    ExchangeOutcome Take(bool wait) {
        if (wait && thread_.joinable()) thread_.join();
        return outcome_.exchange(ExchangeOutcome::None);
    }

private:
    void Run() {
        // The exchange must not take time from the game's frames.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
        auto reply = HttpGet(server_ + "/cgi/version.pl?version&prg=NovaVanguard", cancel_);
        if (!reply || reply->compare(0, 2, "OK") != 0) {
            outcome_ = ExchangeOutcome::Failed;
            return;
        }
        scorecode::Result r;
        r.difficulty = result_.difficulty;
        r.name = result_.name;
        r.score = result_.score;
        r.token = scorecode::versionToken(*reply);
        r.country = result_.country;
        const std::string inf = scorecode::encode(scorecode::buildMessage(r));
        const auto stored = HttpGet(server_ + "/cgi/version.pl?hs&prg=NovaVanguard&inf=" + inf, cancel_);
        if (!stored) nv::log(nv::Level::Warn, "online", "the result request to %s failed", server_.c_str());
        // The player goes on as soon as the result is sent; the replay follows in the background (a headless
        // run waits for the whole exchange), and its failure is only logged.
        outcome_ = ExchangeOutcome::Sent;
        if (stored && stored->rfind("OK|stored|", 0) == 0 && !result_.replay.empty()) {
            HttpLimits limits;
            limits.totalSeconds = 30;
            const auto sent = HttpPost(server_ + "/cgi/replay?prg=NovaVanguard&p=" + r.token, result_.replay,
                                       cancel_, limits);
            if (!sent || sent->rfind("OK|", 0) != 0)
                nv::log(nv::Level::Warn, "online", "the replay of the result did not reach %s",
                        server_.c_str());
        }
    }

    ScoreSubmission result_;
    std::string server_;
    std::atomic<bool> cancel_{false};
    std::atomic<ExchangeOutcome> outcome_{ExchangeOutcome::None};
    std::thread thread_;
};

namespace {

std::unique_ptr<ConnThrd> g_worker;

} // namespace

void StartScoreExchange(const ScoreSubmission& result) {
    HttpInitOnce();
    g_worker.reset(); // the previous run has ended (a replay upload still going, a game later, is ended)
    SetScreenState(ssSending);
    g_worker = std::make_unique<ConnThrd>(result, CurrentOnlineSettings().scoreServer);
}

ExchangeOutcome TakeExchangeOutcome(bool wait) {
    return g_worker ? g_worker->Take(wait) : ExchangeOutcome::None;
}

void StopScoreExchange() {
    g_worker.reset();
}
