#include "online/seed_ticket.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "log/log.h"
#include "online/http_get.h"
#include "online/online_settings.h"

namespace {

constexpr HttpLimits kTicketLimits{3, 6, 256};

class TicketFetch {
public:
    explicit TicketFetch(std::string server) : server_(std::move(server)) {
        thread_ = std::thread([this] { run(); });
    }
    ~TicketFetch() {
        cancel_ = true;
        if (thread_.joinable()) thread_.join();
    }
    bool done() const { return done_; }
    std::optional<SeedTicket> take(bool wait) {
        if (wait && thread_.joinable()) thread_.join();
        if (!done_) return std::nullopt;
        std::lock_guard lock(mutex_);
        return std::exchange(ticket_, std::nullopt);
    }

private:
    void run() {
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
        auto reply = HttpGet(server_ + "/cgi/version.pl?seed&prg=NovaVanguard", cancel_, kTicketLimits);
        std::optional<SeedTicket> t = reply ? ParseSeedAnswer(*reply) : std::nullopt;
        if (!t && !cancel_)
            nv::log(nv::Level::Info, "online", "no seed ticket from %s: the next game draws its own seed",
                    server_.c_str());
        {
            std::lock_guard lock(mutex_);
            ticket_ = t;
        }
        done_ = true;
    }

    std::string server_;
    std::atomic<bool> cancel_{false}, done_{false};
    std::mutex mutex_;
    std::optional<SeedTicket> ticket_;
    std::thread thread_;
};

std::unique_ptr<TicketFetch> g_fetch;
std::optional<SeedTicket> g_held, g_last;
std::chrono::steady_clock::time_point g_heldSince;
bool g_tried = false; // since the last game took its seed

// The server refuses a ticket hours old: one held that long is dropped and another asked for.
constexpr auto kHoldAtMost = std::chrono::hours(1);

// A finished fetch's ticket is held (joining a finished thread takes no time).
void collect(bool wait) {
    if (!g_fetch || (!wait && !g_fetch->done())) return;
    if (auto t = g_fetch->take(true)) {
        g_held = t;
        g_heldSince = std::chrono::steady_clock::now();
    }
    g_fetch.reset();
}

} // namespace

std::string SeedTicket::hex() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : ticket) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::optional<SeedTicket> ParseSeedAnswer(const std::string& body) {
    const std::string prefix = "OK|seed|";
    if (body.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const size_t bar = body.find('|', prefix.size());
    if (bar == std::string::npos || bar == prefix.size() || bar - prefix.size() > 10) return std::nullopt;
    uint64_t seed = 0;
    for (size_t i = prefix.size(); i < bar; ++i) {
        if (body[i] < '0' || body[i] > '9') return std::nullopt;
        seed = seed * 10 + static_cast<uint64_t>(body[i] - '0');
    }
    if (seed >= 0x7fffffff) return std::nullopt; // the range the game draws its own seeds from
    if (body.size() != bar + 1 + 32 + 1 || body.back() != '|') return std::nullopt;
    SeedTicket t;
    t.seed = static_cast<uint32_t>(seed);
    for (size_t i = 0; i < 16; ++i) {
        auto nibble = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        };
        const int hi = nibble(body[bar + 1 + 2 * i]), lo = nibble(body[bar + 2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        t.ticket[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return t;
}

void RequestSeedTicket() {
    collect(false);
    if (g_held && std::chrono::steady_clock::now() - g_heldSince > kHoldAtMost) {
        g_held.reset();
        g_tried = false;
    }
    if (g_held || g_fetch || g_tried || !CurrentOnlineSettings().online) return;
    HttpInitOnce();
    g_tried = true;
    g_fetch = std::make_unique<TicketFetch>(CurrentOnlineSettings().scoreServer);
}

std::optional<SeedTicket> TakeSeedTicket(bool wait) {
    // A fetch still under way is left to finish: its ticket serves the next game (ending it here could
    // hold the frame up while the transfer winds down).
    collect(wait);
    g_last = std::exchange(g_held, std::nullopt);
    if (!g_fetch) g_tried = false;
    return g_last;
}

const std::optional<SeedTicket>& LastGameTicket() {
    return g_last;
}

void StopSeedTicket() {
    g_fetch.reset();
}
