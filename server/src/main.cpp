// The world high-score server: one script path, /cgi/version.pl, answering the game's version and result
// requests and showing the world tables, with /healthz and /metrics beside it. The HTTP layer is event
// driven (epoll, a small pool of threads) and bounds what any client can hold: connections in all and per
// address, memory per connection, time of silence. SIGTERM or SIGINT stop it within a second or two
// whatever the clients do: no new connection is taken, requests under way get a moment to finish, every
// stored result is committed, the database is closed.
#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "front.h"
#include "log.h"
#include "options.h"
#include "service.h"
#include "tickets.h"
#include "verify_pool.h"

namespace {

constexpr size_t kConnectionMemory = 16 * 1024; // request line, headers and answer headers of one connection
constexpr unsigned kBacklog = 512;
constexpr auto kGrace = std::chrono::milliseconds(1000); // for requests under way at a stop

// One request, from its first line to its end.
struct Request {
    std::string target;  // path and query as sent (cut beyond what any sound request needs)
    std::string address; // the client's
    bool headersSeen = false;
    bool answered = false;
    // A replay upload: its body so far, bounded by the size cap and a deadline for the whole of it.
    bool upload = false;
    size_t reserved = 0; // of the server's upload budget
    std::string body;
    std::chrono::steady_clock::time_point started;
};

struct Server {
    scores::Front* front = nullptr;
    std::atomic<int> busy{0};           // handlers running
    std::atomic<size_t> uploadBytes{0}; // reserved by the replay bodies being read
};

std::string addressOf(const sockaddr* a) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (a && a->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
    else if (a && a->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
    return text;
}

void* requestStarts(void*, const char* uri, MHD_Connection* connection) {
    auto* r = new Request;
    r->target.assign(uri, strnlen(uri, scores::kMaxTarget + 1));
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    r->address = addressOf(info ? info->client_addr : nullptr);
    return r;
}

MHD_Result respond(MHD_Connection* connection, const scores::Reply& reply, bool close) {
    MHD_Response* response = MHD_create_response_from_buffer(
        reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    MHD_Result queued = MHD_NO;
    if (response) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
        MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
        if (!reply.allow.empty())
            MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, reply.allow.c_str());
        if (!reply.disposition.empty())
            MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_DISPOSITION, reply.disposition.c_str());
        if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
        queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
        MHD_destroy_response(response);
    }
    return queued;
}

// A replay upload, call by call: the headers (the declared length checked against the cap, its
// share of the upload budget reserved), then the body in pieces, then the answer once it is whole.
MHD_Result upload(Server& server, MHD_Connection* connection, Request& request, const char* length,
                  const char* data, size_t* size) {
    using namespace std::chrono;
    auto refuse = [&](int status, const char* why) {
        request.answered = true;
        return respond(connection, server.front->RefuseUpload(request.target, request.address, status, why),
                       true);
    };
    if (!request.headersSeen) {
        request.headersSeen = true;
        request.upload = true;
        request.started = steady_clock::now();
        if (!length) return refuse(411, "replay without a length");
        const unsigned long long declared = std::strtoull(length, nullptr, 10);
        if (declared > scores::kMaxReplayBody) return refuse(413, "replay too large");
        const size_t bytes = static_cast<size_t>(declared);
        if (server.uploadBytes.fetch_add(bytes) + bytes > scores::kUploadBudget) {
            server.uploadBytes -= bytes;
            return refuse(503, "too many uploads at once");
        }
        request.reserved = bytes;
        request.body.reserve(bytes);
        return MHD_YES;
    }
    if (*size) {
        if (steady_clock::now() - request.started > seconds(scores::kUploadDeadlineSeconds)) {
            server.front->Dropped(request.address, request.target, "replay body too slow");
            request.answered = true;
            return MHD_NO;
        }
        // Past the headers no answer can be queued before the body ends: the connection is closed.
        if (request.body.size() + *size > request.reserved) {
            server.front->Dropped(request.address, request.target, "replay too large");
            request.answered = true;
            return MHD_NO;
        }
        request.body.append(data, *size);
        *size = 0;
        return MHD_YES;
    }
    request.answered = true;
    return respond(connection, server.front->Upload(request.target, request.address, request.body), true);
}

MHD_Result answer(void* cls, MHD_Connection* connection, const char*, const char* method, const char*,
                  const char* uploadData, size_t* uploadSize, void** context) {
    auto& server = *static_cast<Server*>(cls);
    auto* request = static_cast<Request*>(*context);
    if (!request) return MHD_NO;
    const char* length =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    const bool body =
        (length && std::strcmp(length, "0") != 0) ||
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
    if (request->answered) { // the rest of a body nobody asked for
        *uploadSize = 0;
        return MHD_YES;
    }
    if (request->upload || (!request->headersSeen && server.front->TakesBody(method, request->target))) {
        ++server.busy;
        const MHD_Result r = upload(server, connection, *request, length, uploadData, uploadSize);
        --server.busy;
        return r;
    }
    // The first call comes with the headers. A request without a body is answered on the next call, once
    // it is whole, so the connection may stay open for the next; one with a body is refused at once (and the
    // connection closed) without reading the body.
    if (!request->headersSeen && !body) {
        request->headersSeen = true;
        return MHD_YES;
    }
    request->answered = true;
    ++server.busy;
    const scores::Reply reply = server.front->Serve(method, request->target, request->address, body);
    const MHD_Result queued = respond(connection, reply, body);
    --server.busy;
    return queued;
}

void requestEnds(void* cls, MHD_Connection*, void** context, MHD_RequestTerminationCode how) {
    auto& server = *static_cast<Server*>(cls);
    std::unique_ptr<Request> request(static_cast<Request*>(*context));
    *context = nullptr;
    if (request) server.uploadBytes -= request->reserved;
    if (!request || request->answered || how == MHD_REQUEST_TERMINATED_COMPLETED_OK) return;
    const char* why = "refused by the HTTP layer (malformed, or beyond the size limits)";
    switch (how) {
    case MHD_REQUEST_TERMINATED_TIMEOUT_REACHED:
        why = "timed out";
        break;
    case MHD_REQUEST_TERMINATED_CLIENT_ABORT:
    case MHD_REQUEST_TERMINATED_READ_ERROR:
        why = "client went away";
        break;
    case MHD_REQUEST_TERMINATED_DAEMON_SHUTDOWN:
        why = "server stopping";
        break;
    default:
        break;
    }
    server.front->Dropped(request->address, request->target, why);
}

// The HTTP library's own messages, chiefly connections it refused at the limits (it does not name the
// address there); those are counted too.
void libraryLog(void* cls, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.find("connection limit") != std::string::npos)
        static_cast<scores::Metrics*>(cls)->CountDropped("connection limit");
    scores::LogLine("http: " + line);
}

// A start that fails says why in one log line; with a log file, on standard error too (where a service
// manager shows it).
void cannotStart(const std::string& why, bool logFile) {
    scores::LogLine("cannot start: " + why);
    if (logFile) std::fprintf(stderr, "novavanguard-scores: cannot start: %s\n", why.c_str());
}

// Room for the connections asked for: the soft limit of open files raised as far as allowed.
int fitConnections(int wanted) {
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) != 0) return wanted;
    if (r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
        getrlimit(RLIMIT_NOFILE, &r);
    }
    const long room = static_cast<long>(r.rlim_cur) - 64; // the database, the log, the threads' own
    if (room < wanted) {
        scores::LogLine("only " + std::to_string(room) + " connections fit the open-file limit");
        return static_cast<int>(room < 16 ? 16 : room);
    }
    return wanted;
}

// Forgets expired tokens once a minute, a small batch at a time, until told to stop.
class Purger {
public:
    Purger(scores::ScoreStore& store, int64_t lifetimeMs, scores::VerifyStore& tickets,
           int64_t ticketLifetimeMs)
        : thread_([this, &store, lifetimeMs, &tickets, ticketLifetimeMs] {
              using namespace std::chrono;
              std::unique_lock lock(mutex_);
              do {
                  const int64_t before =
                      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() -
                      lifetimeMs;
                  try {
                      while (!stop_) {
                          lock.unlock();
                          const int forgotten = store.PurgeTokens(before) +
                                                tickets.PurgeTickets(before + lifetimeMs - ticketLifetimeMs);
                          lock.lock();
                          if (forgotten == 0) break;
                      }
                  } catch (const std::exception& e) {
                      if (!lock.owns_lock()) lock.lock();
                      scores::LogLine(std::string("token purge failed: ") + e.what());
                  }
              } while (!wake_.wait_for(lock, minutes(1), [this] { return stop_; }));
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
    signal(SIGXFSZ, SIG_IGN); // a file-size limit is a write error to report, not the end of the server

    if (!options.logFile.empty()) {
        try {
            scores::LogToFile(options.logFile, options.logCapBytes);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "novavanguard-scores: %s\n", e.what());
            return 1;
        }
    }

    std::unique_ptr<scores::ScoreStore> store;
    try {
        store = scores::OpenStore(options.database.empty() ? scores::DefaultDatabase() : options.database);
    } catch (const std::exception& e) {
        cannotStart(e.what(), !options.logFile.empty());
        return 1;
    }
    scores::Metrics metrics;
    std::unique_ptr<scores::VerifyStore> verifyStore;
    try {
        verifyStore =
            scores::OpenVerifyStore(options.database.empty() ? scores::DefaultDatabase() : options.database);
    } catch (const std::exception& e) {
        cannotStart(e.what(), !options.logFile.empty());
        return 1;
    }
    scores::ServiceOptions serviceOptions;
    serviceOptions.submitsPerMinute = options.submitsPerMinute;
    serviceOptions.versionsPerMinute = options.submitsPerMinute * 4;
    serviceOptions.listVerifiedOnly = options.listVerifiedOnly;
    scores::ScoreService service(*store, serviceOptions);
    service.metrics = &metrics;
    scores::TicketDesk tickets(*verifyStore, options.ticketsPerMinute);
    service.tickets = &tickets;
    service.verification = verifyStore.get();
    scores::VerifyMetrics verifyMetrics;
    std::unique_ptr<scores::VerifyPool> pool;
    scores::ReplayDesk replays(*verifyStore, options.submitsPerMinute, [&pool] {
        if (pool) pool->Wake();
    });
    scores::Front front(service, *store, metrics);
    front.replays = &replays;
    front.moreMetrics = [&] {
        long queued = -1;
        try {
            queued = verifyStore->QueueLength();
        } catch (const std::exception&) {
        }
        return verifyMetrics.Render(queued);
    };
    Server server;
    server.front = &front;
    const scores::VerdictRules rules{options.gameVersion.empty() ? NV_SERVER_GAME_VERSION
                                                                 : options.gameVersion};

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* where = nullptr;
    if (getaddrinfo(options.host.c_str(), std::to_string(options.port).c_str(), &hints, &where) != 0 ||
        !where) {
        cannotStart("cannot resolve " + options.host, !options.logFile.empty());
        return 1;
    }
    const bool ipv6 = where->ai_family == AF_INET6;
    const int connections = fitConnections(options.connections);
    // One option and its values a line.
    // clang-format off
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | MHD_USE_ERROR_LOG | (ipv6 ? MHD_USE_IPv6 : 0),
        static_cast<uint16_t>(options.port), nullptr, nullptr, &answer, &server,
        MHD_OPTION_EXTERNAL_LOGGER, &libraryLog, &metrics, // first, so that every message goes there
        MHD_OPTION_SOCK_ADDR, where->ai_addr,
        MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(options.threads),
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(connections),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned>(options.perAddress),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(options.timeoutSeconds),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
        MHD_OPTION_LISTEN_BACKLOG_SIZE, kBacklog,
        MHD_OPTION_URI_LOG_CALLBACK, &requestStarts, nullptr,
        MHD_OPTION_NOTIFY_COMPLETED, &requestEnds, &server,
        MHD_OPTION_END);
    // clang-format on
    freeaddrinfo(where);
    const MHD_DaemonInfo* bound = daemon ? MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT) : nullptr;
    if (!bound) {
        cannotStart("cannot listen on " + options.host + ":" + std::to_string(options.port),
                    !options.logFile.empty());
        if (daemon) MHD_stop_daemon(daemon);
        return 1;
    }
    const std::string shown = ipv6 ? "[" + options.host + "]" : options.host;
    std::printf("novavanguard-scores: listening on http://%s:%u\n", shown.c_str(), bound->port);
    std::fflush(stdout);
    scores::LogLine("listening on http://" + shown + ":" + std::to_string(bound->port));

    const int workers = options.verifier.empty()    ? 0
                        : options.verifyWorkers < 0 ? scores::DefaultVerifyWorkers()
                                                    : options.verifyWorkers;
    if (workers > 0) {
        scores::VerifierConfig verifier;
        verifier.program = options.verifier;
        verifier.gameDir = options.gameDir.empty()
                               ? options.verifier.substr(0, std::max<size_t>(options.verifier.rfind('/'), 1))
                               : options.gameDir;
        verifier.addressSpaceBytes = static_cast<uint64_t>(options.verifierMemoryMb) << 20;
        if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp == '/') verifier.tempDir = tmp;
        scores::PoolOptions poolOptions;
        poolOptions.workers = workers;
        poolOptions.leaseMs = int64_t{options.verifyLeaseSeconds} * 1000;
        char host[256] = "?";
        gethostname(host, sizeof host - 1);
        poolOptions.owner = std::string(host) + ":" + std::to_string(getpid());
        try {
            pool = std::make_unique<scores::VerifyPool>(*verifyStore, verifier, rules, poolOptions,
                                                        verifyMetrics, service.now);
        } catch (const std::exception& e) {
            cannotStart(e.what(), !options.logFile.empty());
            MHD_stop_daemon(daemon);
            return 1;
        }
        scores::LogLine(std::to_string(workers) + " verification workers, verifier " + options.verifier +
                        " for game version " + rules.gameVersion);
    } else {
        scores::LogLine("no verification here: uploaded replays wait for a server with a verifier");
    }

    int sig = 0;
    {
        // Unused tickets are kept a week, long past their use (a result of a ticket issued more than six
        // hours before it is refused), so that a verification held up for days still finds its ticket.
        Purger purger(*store, serviceOptions.tokenLifetimeMs, *verifyStore, 7 * 24 * 3600 * 1000LL);
        sigwait(&stopSignals, &sig);
    }
    scores::LogLine(sig == SIGTERM ? "SIGTERM: stopping" : "SIGINT: stopping");
    // No new connection; requests under way get a moment to finish; then every connection is closed.
    const MHD_socket listening = MHD_quiesce_daemon(daemon);
    const auto deadline = std::chrono::steady_clock::now() + kGrace;
    while (server.busy > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    MHD_stop_daemon(daemon);
    if (listening != MHD_INVALID_SOCKET) close(listening);
    pool.reset(); // a verification under way is ended; its lease runs out and another attempt takes it
    verifyStore.reset();
    store.reset(); // commits what is queued, closes the database
    scores::LogLine("stopped");
    return 0;
}
