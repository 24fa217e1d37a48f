// The end of a score exchange, done by the main thread at the start of a frame (never by the worker).
#pragma once

void ApplyScoreExchangeOutcome();
