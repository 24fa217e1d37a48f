// The world high-score server: one script path, /cgi/version.pl, answering the game's version and result
// requests and showing the world tables. SIGTERM or SIGINT stop it cleanly: requests in progress finish,
// every stored result is committed, the database is closed.
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include "options.h"
#include "service.h"

namespace {

constexpr size_t kMaxTarget = 1100; // request path and query together
constexpr int kBacklog = 512;

void logLine(const std::string& text) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::fprintf(stderr, "%s %s\n", stamp, text.c_str());
}

// Printable, and short: a log line per refused request must not be a way to flood or forge the log.
std::string loggable(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 160))
        out += (c >= ' ' && c <= '~') ? c : '?';
    return out;
}

std::string queryOf(const httplib::Request& req) {
    size_t q = req.target.find('?');
    return q == std::string::npos ? std::string() : req.target.substr(q + 1);
}

// Forgets expired tokens once a minute until told to stop.
class Purger {
public:
    Purger(scores::ScoreStore& store, int64_t lifetimeMs)
        : thread_([this, &store, lifetimeMs] {
              std::unique_lock lock(mutex_);
              do {
                  try {
                      using namespace std::chrono;
                      int64_t now =
                          duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
                      store.PurgeTokens(now - lifetimeMs);
                  } catch (const std::exception& e) {
                      logLine(std::string("token purge failed: ") + e.what());
                  }
              } while (!wake_.wait_for(lock, std::chrono::minutes(1), [this] { return stop_; }));
          }) {}
    ~Purger() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace

int main(int argc, char** argv) {
    scores::ServerOptions options;
    std::string message;
    if (!scores::ParseServerOptions(argc, argv, options, message)) {
        std::fputs(message.c_str(), stderr);
        return message.rfind("usage", 0) == 0 ? 0 : 2;
    }
    // Signals go to one waiting thread only, so stopping never runs inside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<scores::ScoreStore> store;
    try {
        store = scores::OpenStore(options.database.empty() ? scores::DefaultDatabase() : options.database);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novavanguard-scores: %s\n", e.what());
        return 1;
    }
    scores::ServiceOptions serviceOptions;
    serviceOptions.submitsPerMinute = options.submitsPerMinute;
    serviceOptions.versionsPerMinute = options.submitsPerMinute * 4;
    scores::ScoreService service(*store, serviceOptions);

    httplib::Server server;
    const int threads = options.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server.set_keep_alive_max_count(1000);
    server.set_tcp_nodelay(
        true); // small answers go out at once, not after the peer's delayed acknowledgement
    server.set_read_timeout(5, 0);
    server.set_payload_max_length(1024);
    int listenSocket = -1;
    server.set_socket_options([&listenSocket](socket_t s) {
        httplib::default_socket_options(s);
        listenSocket = s;
    });
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.target.size() <= kMaxTarget) return httplib::Server::HandlerResponse::Unhandled;
        res.status = 414;
        res.set_content("ERROR|request too long|", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    server.Get("/cgi/version.pl", [&service](const httplib::Request& req, httplib::Response& res) {
        scores::Reply reply = service.Handle(queryOf(req), req.remote_addr);
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType.c_str());
    });

    // One line for every refused request, whatever refused it: the reason is the answer's "ERROR|why|".
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        if (res.status < 400) return;
        std::string why = res.body.rfind("ERROR|", 0) == 0 ? res.body.substr(6, res.body.find('|', 6) - 6)
                                                           : "status " + std::to_string(res.status);
        logLine("refused " + req.remote_addr + " " + loggable(req.method + " " + req.target) + ": " + why);
    });

    int port = options.port;
    if (port == 0)
        port = server.bind_to_any_port(options.host);
    else if (!server.bind_to_port(options.host, port))
        port = -1;
    if (port <= 0) {
        std::fprintf(stderr, "novavanguard-scores: cannot listen on %s:%d\n", options.host.c_str(),
                     options.port);
        return 1;
    }
    if (listenSocket >= 0) ::listen(listenSocket, kBacklog); // a deeper queue than the library's own
    std::printf("novavanguard-scores: listening on http://%s:%d\n", options.host.c_str(), port);
    std::fflush(stdout);

    std::atomic<bool> stopping{false}, listenDone{false};
    std::thread signalWaiter([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        if (!stopping.exchange(true)) logLine(sig == SIGTERM ? "SIGTERM: stopping" : "SIGINT: stopping");
        // A signal right at start-up may come before the server runs; stop it once it does.
        while (!server.is_running() && !listenDone)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        server.stop();
    });
    {
        Purger purger(*store, serviceOptions.tokenLifetimeMs);
        server.listen_after_bind(); // returns once stopped and every request in progress has finished
        listenDone = true;
    }
    if (!stopping.exchange(true)) kill(getpid(), SIGTERM); // listening failed: release the waiter
    signalWaiter.join();
    store.reset();
    logLine("stopped");
    return 0;
}
