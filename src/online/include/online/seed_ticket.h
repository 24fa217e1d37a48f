// Seed tickets: the world high-score server draws the seed of the next game, so that a score it verifies
// was played from a seed nobody knew before the game. The score worker's HTTP client fetches one in the
// background (short timeouts, never in a frame's way) while the main menu shows, at most once per game;
// the game that starts next takes it. Without one (no server, no network, online=off in data/online.ini)
// a game draws its own seed as always.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct SeedTicket {
    uint32_t seed = 0;
    std::array<uint8_t, 16> ticket{}; // as the replay's header keeps it
    std::string hex() const;          // 32 lowercase hex digits, as the server wrote it
};

// The server's answer "OK|seed|<seed>|<ticket>|" read strictly; nothing on anything else.
std::optional<SeedTicket> ParseSeedAnswer(const std::string& body);

// Main thread. Starts a fetch unless a ticket is held (for at most an hour), one is under way, or one was
// tried since the last game took its seed (a server that does not answer is asked once per game, not
// every frame).
void RequestSeedTicket();
// Main thread, as a game starts: the fetched ticket, once (and it becomes the last game's); a fetch not
// finished yet serves the next game. With `wait` a fetch under way is waited for (headless runs, so a
// scripted run starts the same game every time).
std::optional<SeedTicket> TakeSeedTicket(bool wait);
// The ticket the last started game was played from; nothing when it drew its own seed.
const std::optional<SeedTicket>& LastGameTicket();
// Ends a fetch under way (at exit).
void StopSeedTicket();
