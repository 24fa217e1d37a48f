// Seed tickets: the server, not the player's machine, draws the seed a game is played from, so a score
// cannot be searched for offline. A ticket is 128 random bits naming that seed, remembered with its issue
// time and the address it went to; a verified result's replay names the ticket it was played from.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "rate_limit.h"
#include "service.h"
#include "verify_store.h"

namespace scores {

class TicketDesk {
public:
    TicketDesk(VerifyStore& store, double perMinute) : store_(store), limit_(perMinute) {}
    // The answer to "?seed&prg=NovaVanguard": OK|seed|<seed>|<ticket>|.
    Reply Issue(const std::string& address, int64_t nowMs);

private:
    VerifyStore& store_;
    RateLimiter limit_;
};

// A game seed as the game draws its own: 0 .. 2^31 - 2.
uint32_t NewSeed();

} // namespace scores
