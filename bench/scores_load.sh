#!/bin/sh
# The score server's throughput and latency: the load client (game-like exchanges on kept-alive
# connections) at 32 and 128 clients, on SQLite and on a PostgreSQL cluster of its own (skipped when
# PostgreSQL is not installed). Every accepted result is checked in the database afterwards.
#   bench/scores_load.sh [BUILD_DIR] [RESULTS]      (default build, 20000)
BUILD=$(cd "${1:-build}" && pwd)
RESULTS=${2:-20000}
. "$(dirname "$0")/../tests/online/common.sh"
SERVER="$BUILD/server/novavanguard-scores"
LOAD="$BUILD/server/nv_scores_load"
for engine in sqlite postgresql; do
    if [ $engine = postgresql ]; then start_postgres || continue; fi
    for clients in 32 128; do
        db=$(database_for $engine)
        # All clients come from one address here: no per-address limits.
        start_server "$SERVER" "$db" --submit-rate 0 --per-address 0
        "$LOAD" --server "$SERVER_URL" --database "$db" --submissions "$RESULTS" --clients $clients |
            grep "^load:\|^FAULT" || fail "the load failed"
        stop_server
        [ $engine = sqlite ] && rm -f "$WORK"/scores.sqlite*
    done
done
