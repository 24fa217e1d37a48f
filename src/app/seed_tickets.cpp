// The seed tickets on the game's side: asked for while the main menu shows, taken as a recorded game
// starts. A run with --seed plays its own seeds (it must repeat exactly), and so does a run without a
// ticket.
#include "app/seed_tickets.h"

#include "app/run_options.h"
#include "online/seed_ticket.h"
#include "platform/platform.h"
#include "state/replay.h"
#include "state/shared_state.h"

namespace {

std::optional<replay::GameSeed> ticketSeed() {
    // Headless runs wait for a fetch under way, so a scripted run starts the same game every time.
    const std::optional<SeedTicket> t = TakeSeedTicket(platform::mode() == platform::Mode::Headless);
    if (!t) return std::nullopt;
    return replay::GameSeed{t->seed, t->ticket};
}

bool g_enabled = false;

} // namespace

void StartSeedTickets() {
    const RunOptions& o = CurrentRunOptions();
    // A fixed seed must repeat; a replay to watch or to verify plays no game of its own.
    g_enabled = !o.seedGiven && o.replay.empty() && o.verify.empty();
    if (g_enabled) replay::SetSeedSource(&ticketSeed);
}

void TendSeedTickets() {
    if (g_enabled && G.ScreenState == ssMainMenu && !replay::Playing()) RequestSeedTicket();
}

void StopSeedTickets() {
    StopSeedTicket();
}
