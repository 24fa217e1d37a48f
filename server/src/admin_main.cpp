// The operator's command for world scores: what the tables hold and why, replays played again, results
// struck. It works on the database directly (beside running servers, which pick requeued replays up).
//
//   novavanguard-scores-admin [--database DESC] show TYPE | status TOKEN | tickets N | requeue ID|all |
//                             strike ID REASON
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "options.h"
#include "store.h"
#include "verify_store.h"

namespace {

constexpr const char* kUsage =
    "usage: novavanguard-scores-admin [--database sqlite:PATH | postgresql://...] COMMAND\n"
    "  show TYPE          every result of a table (0 Easy, 1 Normal, 2 Hard), best first: id, standing, "
    "reason\n"
    "  status TOKEN       the standing of the result sent with this token\n"
    "  tickets N          the latest N seed tickets: ticket, seed, issue time (ms), the token that used it\n"
    "  requeue ID|all     play a result's replay again (all: every decided replay, e.g. after an update)\n"
    "  strike ID REASON   take a result off every table\n";

bool number(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return *text && !*end && out > 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string database;
    int i = 1;
    if (i + 1 < argc && !std::strcmp(argv[i], "--database")) {
        database = argv[i + 1];
        i += 2;
    }
    if (i >= argc) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string command = argv[i];
    const int rest = argc - i - 1;
    try {
        if (database.empty()) database = scores::DefaultDatabase();
        auto store = scores::OpenStore(database); // makes the results' tables on a new database
        auto verify = scores::OpenVerifyStore(database);
        long long id = 0;
        if (command == "show" && rest == 1 && std::strlen(argv[i + 1]) == 1 && argv[i + 1][0] >= '0' &&
            argv[i + 1][0] <= '2') {
            for (const scores::ListedRow& r : verify->Listed(argv[i + 1][0] - '0', 1000, false))
                std::printf("%lld\t%lld\t%s\t%s\t%s\n", static_cast<long long>(r.id), r.score, r.name.c_str(),
                            r.state.c_str(), r.reason.c_str());
            return 0;
        }
        if (command == "tickets" && rest == 1 && number(argv[i + 1], id)) {
            for (const auto& [ticket, row] : verify->LatestTickets(static_cast<int>(std::min(id, 1000LL))))
                std::printf("%s\t%u\t%lld\t%s\n", ticket.c_str(), row.seed,
                            static_cast<long long>(row.issuedMs), row.usedBy.c_str());
            return 0;
        }
        if (command == "status" && rest == 1) {
            auto s = verify->Standing(argv[i + 1]);
            if (!s) {
                std::printf("no replay\n");
                return 1;
            }
            std::printf("result %lld: %s%s%s, %d attempts, %d verdicts\n", static_cast<long long>(s->scoreId),
                        s->state.c_str(), s->reason.empty() ? "" : ": ", s->reason.c_str(), s->attempts,
                        s->verifications);
            return 0;
        }
        if (command == "requeue" && rest == 1 &&
            (!std::strcmp(argv[i + 1], "all") || number(argv[i + 1], id))) {
            std::printf("%d replays queued again\n", verify->Requeue(id));
            return 0;
        }
        if (command == "strike" && rest == 2 && number(argv[i + 1], id) && *argv[i + 2]) {
            const int n = verify->Strike(id, argv[i + 2]);
            std::printf(n ? "result %lld struck\n" : "no result %lld\n", id);
            return n ? 0 : 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novavanguard-scores-admin: %s\n", e.what());
        return 1;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
