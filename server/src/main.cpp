// The world high-score server: one script path, /cgi/version.pl, answering the game's version and result
// requests and showing the world tables, with /healthz and /metrics beside it. The HTTP layer is event
// driven (epoll, a small pool of threads) and bounds what any client can hold: connections in all and per
// address, memory per connection, time of silence, the time to send a request's headers (the slot
// table). Requests that may wait for the database are answered on a pool of their own while their
// connection sleeps, so a stalled database holds up nothing else. SIGTERM or SIGINT stop it within 3 s
// whatever the clients or the database do: no new connection is taken, requests under way get a moment
// to finish, every stored result is committed, the database is closed.
#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <strings.h>
#include <thread>
#include <vector>

#include "addresses.h"
#include "connections.h"
#include "front.h"
#include "health.h"
#include "log.h"
#include "options.h"
#include "pool.h"
#include "service.h"
#include "tickets.h"
#include "verify_pool.h"

namespace {

constexpr size_t kConnectionMemory = 16 * 1024; // request line, headers and answer headers of one connection
constexpr unsigned kBacklog = 512;
constexpr auto kGrace = std::chrono::milliseconds(1000);     // for requests under way at a stop
constexpr auto kStopBound = std::chrono::milliseconds(2800); // a stop ends by then, whatever hangs
constexpr size_t kMaxQueued = 4096; // requests waiting for a pool thread; beyond, "server busy"

// One request, from its first line to its end.
struct Request {
    std::string target;  // path and query as sent (cut beyond what any sound request needs)
    std::string address; // the client's
    bool headersSeen = false;
    bool answered = false;
    std::optional<scores::Reply> reply; // from a pool thread
    // A replay upload: its body so far, bounded by the size it announced (within the cap) and a deadline
    // for the whole of it.
    bool upload = false;
    size_t reserved = 0; // of the server's upload budget
    std::string body;
    std::chrono::steady_clock::time_point started;
};

struct Server {
    scores::Front* front = nullptr;
    scores::Metrics* metrics = nullptr;
    scores::AddressSet trusted; // proxies whose X-Forwarded-For is believed
    scores::ConnectionTable* slots = nullptr;
    scores::WorkPool* pool = nullptr;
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

// A new connection beyond its address's share is refused before it takes a slot (a trusted proxy, which
// carries many clients, is not held to it).
MHD_Result admit(void* cls, const sockaddr* from, socklen_t) {
    auto& server = *static_cast<Server*>(cls);
    const std::string address = addressOf(from);
    if (server.slots->Admit(address, server.trusted.Contains(address))) return MHD_YES;
    server.metrics->CountDropped("connection limit");
    scores::LogRepeated(address + " per-address limit", "per-address limit",
                        "refused " + address + ": as many connections open from this address as allowed");
    return MHD_NO;
}

// Every connection is in the slot table from its start to its end.
void connectionNotice(void* cls, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code) {
    auto& slots = *static_cast<scores::ConnectionTable*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
        slots.Closed(connection);
        return;
    }
    const MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    const MHD_ConnectionInfo* from = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (fd) slots.Opened(connection, fd->connect_fd, addressOf(from ? from->client_addr : nullptr));
}

void* requestStarts(void* cls, const char* uri, MHD_Connection* connection) {
    static_cast<Server*>(cls)->slots->RequestLine(connection);
    auto* r = new Request;
    r->target.assign(uri, strnlen(uri, scores::kMaxTarget + 1));
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    r->address = addressOf(info ? info->client_addr : nullptr);
    return r;
}

// Headers that would let a request be read two ways (by a proxy in front and by this server), or that
// hide a part of it: the reason to refuse it, or null. The HTTP layer itself refuses a missing Host and a
// header line it cannot read; bare line feeds it takes as line ends, as a proxy in front re-sends them.
const char* ambiguous(MHD_Connection* connection, const char* version) {
    if (!version || (std::strcmp(version, "HTTP/1.1") != 0 && std::strcmp(version, "HTTP/1.0") != 0))
        return "not HTTP/1.0 or 1.1 (or a NUL in the request line)";
    struct Count {
        int lengths = 0, encodings = 0, hosts = 0;
        bool nul = false;
    } count;
    MHD_get_connection_values_n(
        connection, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char* key, size_t keySize, const char* value, size_t valueSize) {
            auto& c = *static_cast<Count*>(cls);
            c.lengths += strcasecmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0;
            c.encodings += strcasecmp(key, MHD_HTTP_HEADER_TRANSFER_ENCODING) == 0;
            c.hosts += strcasecmp(key, MHD_HTTP_HEADER_HOST) == 0;
            c.nul |= strlen(key) != keySize || (value && strlen(value) != valueSize);
            return MHD_YES;
        },
        &count);
    if (count.lengths > 1) return "more than one Content-Length";
    if (count.encodings > 1) return "more than one Transfer-Encoding";
    if (count.hosts > 1) return "more than one Host";
    if (count.nul) return "a NUL in a header";
    return nullptr;
}

MHD_Result queueReply(MHD_Connection* connection, const scores::Reply& reply, bool closeAfter) {
    MHD_Response* response = MHD_create_response_from_buffer(
        reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    if (!reply.allow.empty()) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, reply.allow.c_str());
    if (!reply.disposition.empty())
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_DISPOSITION, reply.disposition.c_str());
    // No answer is to be taken for another type, and a page may load nothing, run nothing and be framed
    // nowhere: its only style is inline.
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    if (reply.contentType.rfind("text/html", 0) == 0)
        MHD_add_response_header(response, "Content-Security-Policy",
                                "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; "
                                "form-action 'none'; frame-ancestors 'none'");
    if (closeAfter) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
    MHD_destroy_response(response);
    return queued;
}

// A replay upload, call by call: the headers (the announced length checked against the cap, its share
// of the upload budget reserved), then the body in pieces, then the answer once it is whole, on a pool
// thread like every answer that may wait for the database.
MHD_Result upload(Server& server, MHD_Connection* connection, Request& request, const char* length,
                  const char* data, size_t* size) {
    using namespace std::chrono;
    auto refuse = [&](int status, const char* why) {
        request.answered = true;
        return queueReply(connection,
                          server.front->RefuseUpload(request.target, request.address, status, why), true);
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
    if (server.pool->Full()) return refuse(503, "server busy");
    MHD_suspend_connection(connection);
    ++server.busy;
    server.pool->Submit([&server, r = &request, connection](bool run) {
        r->reply = run ? server.front->Upload(r->target, r->address, r->body)
                       : server.front->RefuseUpload(r->target, r->address, 503, "server stopping");
        --server.busy;
        MHD_resume_connection(connection);
    });
    return MHD_YES;
}

MHD_Result answer(void* cls, MHD_Connection* connection, const char*, const char* method, const char* version,
                  const char* uploadData, size_t* uploadSize, void** context) {
    auto& server = *static_cast<Server*>(cls);
    auto* request = static_cast<Request*>(*context);
    if (!request) return MHD_NO;
    if (request->reply) { // answered on a pool thread, and the connection resumed
        const MHD_Result queued = queueReply(connection, *request->reply, false);
        request->reply.reset();
        return queued;
    }
    const char* length =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    const bool body =
        (length && std::strcmp(length, "0") != 0) ||
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
    if (request->answered) { // the rest of a body nobody asked for
        *uploadSize = 0;
        return MHD_YES;
    }
    // The first call comes with the headers. A request without a body is answered on the next call, once
    // it is whole, so the connection may stay open for the next; one with a body is refused at once (and the
    // connection closed) without reading the body.
    if (!request->headersSeen) {
        server.slots->Answering(connection);
        request->address = scores::ClientAddress(
            request->address, MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Forwarded-For"),
            server.trusted);
        if (const char* why = ambiguous(connection, version)) {
            request->answered = true;
            return queueReply(
                connection,
                server.front->Refuse(400, why, request->address, std::string(method) + " " + request->target),
                true);
        }
    }
    if (request->upload || (!request->headersSeen && server.front->TakesBody(method, request->target)))
        return upload(server, connection, *request, length, uploadData, uploadSize);
    if (!request->headersSeen && !body) {
        request->headersSeen = true;
        return MHD_YES;
    }
    request->answered = true;
    // What may wait for the database is answered on a pool thread while the connection sleeps (the HTTP
    // layer calls back here once it is resumed); the rest at once.
    if (!body && scores::Front::MayWaitForStorage(request->target) && !server.pool->Full()) {
        MHD_suspend_connection(connection);
        ++server.busy;
        server.pool->Submit([&server, request, connection, verb = std::string(method)](bool run) {
            request->reply = run ? server.front->Serve(verb, request->target, request->address)
                                 : server.front->Refuse(503, "server stopping", request->address,
                                                        verb + " " + request->target);
            --server.busy;
            MHD_resume_connection(connection);
        });
        return MHD_YES;
    }
    ++server.busy;
    const scores::Reply reply = scores::Front::MayWaitForStorage(request->target) && !body
                                    ? server.front->Refuse(503, "server busy", request->address,
                                                           std::string(method) + " " + request->target)
                                    : server.front->Serve(method, request->target, request->address, body);
    const MHD_Result queued = queueReply(connection, reply, body);
    --server.busy;
    return queued;
}

void requestEnds(void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode how) {
    auto& server = *static_cast<Server*>(cls);
    std::unique_ptr<Request> request(static_cast<Request*>(*context));
    *context = nullptr;
    server.slots->Waiting(connection);
    if (request) server.uploadBytes -= request->reserved;
    if (!request || request->answered || how == MHD_REQUEST_TERMINATED_COMPLETED_OK) return;
    if (!server.slots->CutReason(connection).empty()) return; // the slot table counts and logs it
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
    scores::LogRepeated("http: " + line.substr(0, 48), "http", "http: " + line);
}

// The slot table's look: what it closed counted and logged (repeats summed), and a word when the
// connections fill the slots.
void reportSlots(const std::vector<scores::ConnectionTable::Closing>& closed, scores::Metrics& metrics,
                 const scores::ConnectionTable& slots) {
    for (const auto& [address, why] : closed) {
        metrics.CountDropped(why);
        scores::LogRepeated(address + " " + why, why, "closed " + address + ": " + why);
    }
    if (slots.Open() >= slots.Capacity() * 49 / 50)
        scores::LogRepeated("connection limit", "connection limit",
                            "connection limit reached: " + std::to_string(slots.Open()) + " of " +
                                std::to_string(slots.Capacity()) + " open");
    scores::FlushRepeats();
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

// The store, trying again with a growing pause while PostgreSQL cannot be reached (a boot race, a database
// restarting); null when a stop signal came meanwhile. Any other fault throws at once.
std::unique_ptr<scores::ScoreStore> openRetrying(const std::string& database, const sigset_t& stopSignals) {
    int pause = 1;
    for (;;) {
        try {
            return scores::OpenStore(database);
        } catch (const scores::Unreachable& e) {
            scores::LogLine(std::string(e.what()) + "; trying again in " + std::to_string(pause) + " s");
        }
        const timespec wait{pause, 0};
        if (sigtimedwait(&stopSignals, nullptr, &wait) > 0) return nullptr;
        pause = std::min(pause * 2, 30);
    }
}

// SQLite lets several processes share a file, but two servers on one file is most likely a mistake (a
// second unit, a test run against the live file): said once in the log. The lock is held until the end.
int warnIfShared(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        scores::LogLine(
            "warning: another server already runs on " + path +
            " (both work, but the per-address limits and the health check are each server's own)");
    return fd;
}

// A stop that hangs on the database (a stalled disk or server) ends the process after `bound` anyway:
// everything answered as stored is committed already, and nothing else was answered so.
void stopWithin(std::chrono::milliseconds bound) {
    std::thread([bound] {
        std::this_thread::sleep_for(bound);
        scores::FlushRepeats(true);
        scores::LogLine("stopped without waiting longer for the database (nothing it holds was answered as "
                        "stored)");
        _exit(0);
    }).detach();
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

    const std::string database = options.database.empty() ? scores::DefaultDatabase() : options.database;
    std::unique_ptr<scores::ScoreStore> store;
    try {
        store = openRetrying(database, stopSignals);
    } catch (const std::exception& e) {
        cannotStart(e.what(), !options.logFile.empty());
        return 1;
    }
    if (!store) { // stopped while waiting for the database
        scores::LogLine("stopped");
        return 0;
    }
    int sharedLock = -1;
    if (database.rfind("sqlite:", 0) == 0) sharedLock = warnIfShared(database.substr(7));
    std::unique_ptr<scores::VerifyStore> verifyStore;
    try {
        verifyStore = scores::OpenVerifyStore(database);
    } catch (const std::exception& e) {
        cannotStart(e.what(), !options.logFile.empty());
        return 1;
    }
    scores::Metrics metrics;
    scores::Health health;
    scores::ServiceOptions serviceOptions;
    serviceOptions.submitsPerMinute = options.submitsPerMinute;
    serviceOptions.versionsPerMinute = options.submitsPerMinute * 4;
    serviceOptions.listVerifiedOnly = options.listVerifiedOnly;
    scores::ScoreService service(*store, serviceOptions);
    service.metrics = &metrics;
    service.health = &health;
    scores::TicketDesk tickets(*verifyStore, options.ticketsPerMinute);
    service.tickets = &tickets;
    service.verification = verifyStore.get();
    scores::VerifyMetrics verifyMetrics;
    std::unique_ptr<scores::VerifyPool> verifiers;
    scores::ReplayDesk replays(*verifyStore, options.submitsPerMinute, [&verifiers] {
        if (verifiers) verifiers->Wake();
    });
    scores::Front front(service, *store, metrics);
    front.health = &health;
    front.replays = &replays;
    front.moreMetrics = [&verifyMetrics] { return verifyMetrics.Render(); };
    const scores::VerdictRules rules{options.gameVersion.empty() ? NV_SERVER_GAME_VERSION
                                                                 : options.gameVersion};
    scores::WorkPool pool(options.threads, kMaxQueued);
    Server server;
    server.front = &front;
    server.pool = &pool;
    server.metrics = &metrics;
    server.trusted.Parse(options.trustedProxies);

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
    scores::SlotLimits limits;
    limits.capacity = connections;
    limits.perAddress = options.perAddress;
    limits.headers = std::chrono::seconds(options.headerSeconds);
    limits.keepAlive = std::chrono::seconds(options.timeoutSeconds);
    scores::ConnectionTable slots(
        limits, [](int fd) { shutdown(fd, SHUT_RDWR); },
        [&](const std::vector<scores::ConnectionTable::Closing>& closed) {
            reportSlots(closed, metrics, slots);
        });
    server.slots = &slots;
    metrics.SetConnections([&slots] { return slots.Open(); }, connections);
    // One option and its values a line.
    // clang-format off
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | MHD_USE_ERROR_LOG | MHD_ALLOW_SUSPEND_RESUME |
            (ipv6 ? MHD_USE_IPv6 : 0),
        static_cast<uint16_t>(options.port), &admit, &server, &answer, &server,
        MHD_OPTION_EXTERNAL_LOGGER, &libraryLog, &metrics, // first, so that every message goes there
        MHD_OPTION_SOCK_ADDR, where->ai_addr,
        MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(options.threads),
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(connections),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(options.timeoutSeconds),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
        MHD_OPTION_LISTEN_BACKLOG_SIZE, kBacklog,
        MHD_OPTION_STRICT_FOR_CLIENT, 1,
        MHD_OPTION_URI_LOG_CALLBACK, &requestStarts, &server,
        MHD_OPTION_NOTIFY_CONNECTION, &connectionNotice, &slots,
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
        // The verifier runs in its game folder: both named from where the server started.
        scores::VerifierConfig verifier;
        verifier.program = std::filesystem::absolute(options.verifier).lexically_normal().string();
        verifier.gameDir = options.gameDir.empty()
                               ? std::filesystem::path(verifier.program).parent_path().string()
                               : std::filesystem::absolute(options.gameDir).lexically_normal().string();
        if (access(verifier.program.c_str(), X_OK) != 0) {
            cannotStart("the verifier " + verifier.program + " is not a program this server can run",
                        !options.logFile.empty());
            MHD_stop_daemon(daemon);
            return 1;
        }
        verifier.addressSpaceBytes = static_cast<uint64_t>(options.verifierMemoryMb) << 20;
        if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp == '/') verifier.tempDir = tmp;
        scores::PoolOptions poolOptions;
        poolOptions.workers = workers;
        poolOptions.leaseMs = int64_t{options.verifyLeaseSeconds} * 1000;
        char host[256] = "?";
        gethostname(host, sizeof host - 1);
        poolOptions.owner = std::string(host) + ":" + std::to_string(getpid());
        try {
            verifiers = std::make_unique<scores::VerifyPool>(*verifyStore, verifier, rules, poolOptions,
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

    auto gauge = std::make_unique<scores::QueueGauge>(*verifyStore, verifyMetrics);
    int sig = 0;
    // Unused tickets are kept a week, long past their use (a result of a ticket issued more than six hours
    // before it is refused), so that a verification held up for days still finds its ticket.
    auto purger = std::make_unique<Purger>(*store, serviceOptions.tokenLifetimeMs, *verifyStore,
                                           7 * 24 * 3600 * 1000LL);
    auto watch = std::make_unique<scores::HealthWatch>(*store, health);
    sigwait(&stopSignals, &sig);
    scores::LogLine(sig == SIGTERM ? "SIGTERM: stopping" : "SIGINT: stopping");
    stopWithin(kStopBound);
    // No new connection; requests under way get a moment to finish; then whatever still waits for the
    // database is answered at once (503), and every connection is closed.
    const MHD_socket listening = MHD_quiesce_daemon(daemon);
    const auto deadline = std::chrono::steady_clock::now() + kGrace;
    while ((server.busy > 0 || pool.Pending() > 0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    store->Abort();
    purger.reset();
    pool.Stop();
    MHD_stop_daemon(daemon);
    if (listening != MHD_INVALID_SOCKET) close(listening);
    verifiers.reset(); // a verification under way is ended; its lease runs out and another attempt takes it
    gauge.reset();
    verifyStore.reset();
    const bool quiet = watch->Stop() && store->Quiet(300);
    scores::FlushRepeats(true);
    if (!quiet) {
        // A thread is left in a call to the database that does not return: the process ends under it (all
        // that was answered as stored is committed).
        scores::LogLine("stopped (a call to the database was left unanswered)");
        _exit(0);
    }
    store.reset(); // commits what is queued, closes the database
    if (sharedLock >= 0) close(sharedLock);
    scores::LogLine("stopped");
    return 0;
}
