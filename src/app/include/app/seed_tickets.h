// The score server's seed tickets in the run: the seed source for recorded games is installed at start
// (not with --seed), a ticket is asked for while the main menu shows (online/seed_ticket.h), a fetch under
// way is ended at exit.
#pragma once

void StartSeedTickets();
void TendSeedTickets(); // each frame, before its input
void StopSeedTickets();
