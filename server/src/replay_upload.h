// /cgi/replay: the game sends the replay of a result it has just stored (POST, the file as the body) and
// anyone downloads the replay of a verified result (GET). An upload is taken only for a token whose
// result is stored, once, within a per-address rate and a size cap; it then waits in the verification
// queue.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "rate_limit.h"
#include "service.h"
#include "state/replay_file.h"
#include "verify_store.h"

namespace scores {

inline constexpr const char* kReplayPath = "/cgi/replay";
// The largest replay file taken: the replay format's own cap (the longest game a player can survive,
// with room).
inline constexpr size_t kMaxReplayBody = replay::kMaxFileBytes;
// Replay bodies being read at once may hold this much memory in all; an upload announces its length and
// reserves it before its body is read.
inline constexpr size_t kUploadBudget = 64u << 20;
// The whole body must arrive within this, however it trickles.
inline constexpr int kUploadDeadlineSeconds = 30;

class ReplayDesk {
public:
    // queued: called after a replay was queued (wakes the verification workers).
    ReplayDesk(VerifyStore& store, double perMinute, std::function<void()> queued = {})
        : store_(store), limit_(perMinute), queued_(std::move(queued)) {}
    // POST /cgi/replay?prg=NovaVanguard&p=<token> with the replay as the body.
    Reply Upload(const std::string& query, const std::string& address, const std::string& body,
                 int64_t nowMs);
    // GET /cgi/replay?prg=NovaVanguard&id=<result>: the replay of a verified result as a file.
    Reply Download(const std::string& query);

private:
    VerifyStore& store_;
    RateLimiter limit_;
    std::function<void()> queued_;
};

// The path of a request target (without its query).
std::string TargetPath(const std::string& target);

} // namespace scores
