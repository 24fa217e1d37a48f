// Sending a finished game's result to the world high-score server. The exchange runs on a worker thread:
// a version request that hands out a one-time token, then the result request carrying the encoded result.
// The worker touches nothing of the game; the main thread takes its outcome at the start of a frame and
// does what follows (the failure question, or the menu with the high-score table).
#pragma once

#include <string>

// What the game sends, copied on the main thread when the player says yes.
struct ScoreSubmission {
    int difficulty = 0;
    std::string name;
    long long score = 0;
    std::string country;
    // The game's replay file, sent after the result was stored (the server plays it again to verify the
    // result); empty: none is sent.
    std::string replay;
};

// "Yes" to sending (ScreenStates 24 and 27): the previous worker, finished by then, is joined; a new one
// starts; ScreenState becomes ssSending (26).
void StartScoreExchange(const ScoreSubmission& result);

enum class ExchangeOutcome {
    None,   // no exchange finished since the last call
    Failed, // the version request failed or was refused: "Can't connect / to server! Repeat?"
    Sent,   // the result request went out (its own failure, and the replay's, are logged, not reported)
};
// Main thread, at the start of a frame. With `wait`, a running exchange is waited for (headless runs do,
// so a scripted run repeats exactly; the requests' timeouts bound the wait).
ExchangeOutcome TakeExchangeOutcome(bool wait);

// Ends a running exchange at once (its requests are cancelled) and joins the worker. At program exit.
void StopScoreExchange();
