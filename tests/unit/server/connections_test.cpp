// The slot table: which connections it closes, when and why, on a clock of the test's own.
#include <gtest/gtest.h>

#include <map>

#include "connections.h"

namespace {

using namespace std::chrono_literals;
using Clock = scores::ConnectionTable::Clock;

struct Table {
    explicit Table(int capacity = 100) {
        scores::SlotLimits limits;
        limits.capacity = capacity;
        limits.headers = 5s;
        limits.keepAlive = 10s;
        limits.tick = 1h; // only the test looks
        table = std::make_unique<scores::ConnectionTable>(
            limits, [this](int fd) { cut.push_back(fd); },
            [this](const std::vector<scores::ConnectionTable::Closing>& closed) {
                for (const auto& c : closed)
                    ++why[c.why];
            });
    }
    const void* key(int i) { return &keys[i]; }
    std::unique_ptr<scores::ConnectionTable> table;
    std::vector<int> cut;
    std::map<std::string, int> why;
    int keys[256] = {};
};

TEST(ConnectionTable, HeadersAreDueFromTheStartHoweverTheyTrickle) {
    Table t;
    const auto start = Clock::now();
    t.table->Opened(t.key(1), 11, "127.0.0.2"); // drips: its request line comes, its headers never end
    t.table->RequestLine(t.key(1));
    t.table->Opened(t.key(2), 12, "127.0.0.3"); // honest: answered, then waits kept alive
    t.table->RequestLine(t.key(2));
    t.table->Answering(t.key(2));
    t.table->Waiting(t.key(2));
    t.table->Opened(t.key(3), 13, "127.0.0.4"); // being answered to a client that reads slowly
    t.table->RequestLine(t.key(3));
    t.table->Answering(t.key(3));
    EXPECT_EQ(t.table->Open(), 3);

    t.table->Sweep(start + 4s);
    EXPECT_TRUE(t.cut.empty());
    t.table->Sweep(start + 6s);
    EXPECT_EQ(t.cut, std::vector<int>{11});
    EXPECT_EQ(t.table->CutReason(t.key(1)), "headers not whole in time");
    t.table->Sweep(start + 7s);
    EXPECT_EQ(t.cut.size(), 1u) << "a connection is closed once";

    // The kept-alive one may wait for its next request, not beyond.
    t.table->Sweep(start + 9s);
    EXPECT_EQ(t.cut.size(), 1u);
    t.table->Sweep(start + 11s);
    EXPECT_EQ(t.cut, (std::vector<int>{11, 12}));
    EXPECT_EQ(t.why["kept alive too long"], 1);
    t.table->Sweep(start + 1000s);
    EXPECT_EQ(t.cut.size(), 2u) << "the HTTP layer's own timeout bounds an answer";

    t.table->Closed(t.key(1));
    t.table->Closed(t.key(1));
    EXPECT_EQ(t.table->Open(), 2);
}

TEST(ConnectionTable, AKeptAliveConnectionsNextRequestHasItsOwnDeadline) {
    Table t;
    const auto start = Clock::now();
    t.table->Opened(t.key(1), 11, "127.0.0.2");
    t.table->Answering(t.key(1));
    t.table->Waiting(t.key(1));
    t.table->Sweep(start + 4s);
    t.table->RequestLine(t.key(1)); // its next request begins now, at least 4 s later
    t.table->Sweep(Clock::now() + 4s);
    EXPECT_TRUE(t.cut.empty());
    t.table->Sweep(Clock::now() + 6s);
    EXPECT_EQ(t.cut, std::vector<int>{11});
}

TEST(ConnectionTable, ShortOfSlotsTheLongestIdleGoFirst) {
    Table t(100);
    for (int i = 0; i < 95; ++i) {
        t.table->Opened(t.key(i), i, "127.0.1." + std::to_string(i));
        if (i % 2 == 0) continue; // half still reading their request
        t.table->Answering(t.key(i));
        t.table->Waiting(t.key(i)); // the lower the number, the longer it waits
    }
    t.table->Sweep(Clock::now() + 1s);
    // Beyond 90 of 100: down to 88, idle ones only, those waiting longest first.
    ASSERT_EQ(t.cut.size(), 7u);
    for (int fd : t.cut)
        EXPECT_EQ(fd % 2, 1) << "a connection still reading was closed for room";
    EXPECT_EQ(t.cut.front(), 1);
    EXPECT_EQ(t.why["idle while slots ran short"], 7);
}

} // namespace
