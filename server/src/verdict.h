// What a verification decides, from the verifier's one JSON line, the stored result and the ticket the
// replay names: verified, rejected (with the reason) or unverified (with the reason). Pure rules, no I/O.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "verify_store.h"

namespace scores {

// A flat JSON object of strings, numbers, booleans and nulls (the verifier's line); nothing on anything
// else. Values are kept as text (strings unescaped); a null is absent.
std::optional<std::map<std::string, std::string>> ParseFlatJson(const std::string& line);

struct VerdictRules {
    std::string gameVersion; // the server's own: replays of other versions stand unverified
    // A ticket older than this when the result arrived is refused: a game lasts at most the levels a
    // player can survive, and a ticket is fetched just before a game.
    int64_t maxTicketAgeMs = 6 * 3600 * 1000;
};

struct Verdict {
    std::string state;  // kVerified, kRejected or kUnverified
    std::string reason; // empty when verified
};

// The tickets as the rules see them: looked up by the replay's ticket (32 hex digits), and taken for this
// result once everything else holds (false: another result took it first).
struct TicketSource {
    std::function<std::optional<TicketRow>(const std::string&)> lookup;
    std::function<bool(const std::string&)> take;
};

// verifier: the verifier's parsed line (empty when it gave none); exitCode its exit status.
Verdict Decide(const std::map<std::string, std::string>& verifier, int exitCode, const StoredResult& result,
               const VerdictRules& rules, const TicketSource& tickets);

} // namespace scores
