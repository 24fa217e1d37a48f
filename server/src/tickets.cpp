#include "tickets.h"

#include <sys/random.h>

#include <stdexcept>

namespace scores {

uint32_t NewSeed() {
    for (;;) {
        uint32_t v = 0;
        if (getrandom(&v, sizeof v, 0) != static_cast<ssize_t>(sizeof v))
            throw std::runtime_error("no random bytes");
        v &= 0x7fffffff;
        if (v != 0x7fffffff) return v;
    }
}

Reply TicketDesk::Issue(const std::string& address, int64_t nowMs) {
    Reply r;
    if (!limit_.Allow(address, nowMs)) {
        r.status = 429;
        r.refusal = "too many seed requests";
        r.body = "ERROR|" + r.refusal + "|";
        return r;
    }
    const std::string ticket = NewToken();
    const uint32_t seed = NewSeed();
    store_.IssueTicket(ticket, seed, address, nowMs);
    r.body = "OK|seed|" + std::to_string(seed) + "|" + ticket + "|";
    return r;
}

} // namespace scores
