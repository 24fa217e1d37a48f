// The open connections and the time each may still hold its slot, independent of the HTTP library: a
// request's line and headers must be whole within a few seconds of the connection's start (or, on a
// kept-alive connection, of its request line), however slowly the bytes trickle in; a kept-alive
// connection may wait for its next request a while, and when slots run short the connections waiting
// longest are closed first. One thread looks at the table four times a second and closes what is overdue
// through the `cut` callback (which must only make the HTTP layer end the connection, such as a shutdown of
// its socket: it runs with the table locked, so the connection cannot be closed meanwhile).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace scores {

struct SlotLimits {
    int capacity = 20000;                       // connections the HTTP layer takes at most
    int perAddress = 32;                        // of one client address at most; 0 no limit
    std::chrono::milliseconds headers{5000};    // line and headers of a request, from its start
    std::chrono::milliseconds keepAlive{10000}; // a kept-alive connection's wait for its next request
    double shortAt = 0.9;                       // slots run short beyond this share of the capacity
    std::chrono::milliseconds tick{250};        // how often the table is looked at
};

class ConnectionTable {
public:
    using Clock = std::chrono::steady_clock;
    using Cut = std::function<void(int fd)>;
    struct Closing {
        std::string address;
        const char* why;
    };
    // Called after each look (without the table locked) with the connections it closed (often none).
    using Report = std::function<void(const std::vector<Closing>& closed)>;

    ConnectionTable(const SlotLimits& limits, Cut cut, Report report = nullptr);
    ~ConnectionTable();
    ConnectionTable(const ConnectionTable&) = delete;
    ConnectionTable& operator=(const ConnectionTable&) = delete;

    // The life of a connection, keyed by the HTTP layer's handle for it.
    void Opened(const void* key, int fd, const std::string& address);
    void Closed(const void* key);
    void RequestLine(const void* key); // the request line is read: its headers are due
    void Answering(const void* key);   // the headers are whole: the request is being answered
    void Waiting(const void* key);     // answered: the connection waits for its next request

    // Whether a new connection from this address may be taken (an exempt one, a trusted proxy, always).
    bool Admit(const std::string& address, bool exempt) const;
    // Why the table closed this connection ("" when it did not).
    std::string CutReason(const void* key) const;
    int Open() const { return open_.load(); }
    int Capacity() const { return limits_.capacity; }
    // One look at the table now (the thread does it on its own; tests call it with a time of their own).
    void Sweep(Clock::time_point now);

private:
    enum class Phase { Fresh, Reading, Answering, Waiting };
    struct Entry {
        int fd = -1;
        std::string address;
        Phase phase = Phase::Fresh;
        Clock::time_point since; // start of the current phase
        const char* cut = nullptr;
    };
    Clock::time_point deadline(const Entry& e) const;

    SlotLimits limits_;
    Cut cut_;
    Report report_;
    mutable std::mutex mutex_;
    std::unordered_map<const void*, Entry> entries_;
    std::unordered_map<std::string, int> perAddress_;
    std::atomic<int> open_{0};
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace scores
