#!/bin/sh
# A database that stops answering never stops the server: with the SQLite writer stalled (the test hook
# that holds every commit, as a frozen disk would) and with PostgreSQL paused (SIGSTOP), /healthz and
# /metrics answer at once, /healthz says which part fails, a request that needs the database is answered
# 503 within a few seconds, and SIGTERM stops the server within 3 s; no result answered as stored is lost.
# A PostgreSQL that is not up yet when the server starts is waited for.
#   stall_test.sh SERVER_PROGRAM LOAD_PROGRAM
SERVER=$1
LOAD=$2
. "$(dirname "$0")/common.sh"

# ms URL: the time of one GET in ms (the status in $WORK/status)
ms() {
    curl -sS -m 20 -o "$WORK/answer.txt" -w '%{http_code} %{time_total}\n' "$1" >"$WORK/timing.txt" || true
    cut -d' ' -f1 "$WORK/timing.txt" >"$WORK/status"
    awk '{ printf "%d", $2 * 1000 }' "$WORK/timing.txt"
}
# under MS LIMIT WHAT
under() { [ "$1" -lt "$2" ] || fail "$3 took $1 ms (more than $2)"; }

health_ms=50
[ -n "${NV_SANITIZED:-}" ] && health_ms=250

# stalled NAME STOP_CMD: the database is stalled by STOP_CMD while a load runs; checks everything above.
stalled() {
    name=$1
    "$LOAD" --server "$SERVER_URL" --database "$DB" --submissions 200000 --clients 8 --server-stops \
        >"$WORK/load.txt" 2>&1 &
    LOAD_PID=$!
    sleep 1
    eval "$2"
    sleep 0.5
    t=$(ms "$SERVER_URL/healthz"); under "$t" $health_ms "/healthz with $name"
    t=$(ms "$SERVER_URL/metrics"); under "$t" $health_ms "/metrics with $name"
    grep -q '^nvscores_connections_open' "$WORK/answer.txt" || fail "/metrics has no gauges with $name"
    t=$(ms "$SERVER_URL/cgi/version.pl?version&prg=NovaVanguard")
    [ "$(cat "$WORK/status")" = 503 ] || fail "a version request was answered $(cat "$WORK/status") with $name"
    under "$t" 4500 "a version request with $name"
    echo "$name: /healthz and /metrics at once, a version request answered 503 in $t ms"
    sleep 2.5 # the health watch's read has been waiting a while now
    t=$(ms "$SERVER_URL/healthz"); under "$t" $health_ms "/healthz with $name"
    [ "$(cat "$WORK/status")" = 503 ] || fail "/healthz answered $(cat "$WORK/status") with $name"
    cat "$WORK/answer.txt"
    grep -q "NOT ANSWERING\|FAILING" "$WORK/answer.txt" || fail "/healthz does not say what fails with $name"
    start=$(date +%s%N)
    kill -TERM "$SERVER_PID"
    wait "$SERVER_PID" || fail "the server exited with an error with $name"
    SERVER_PID=""
    stop=$((($(date +%s%N) - start) / 1000000))
    under "$stop" 3000 "SIGTERM with $name"
    echo "$name: SIGTERM answered in $stop ms"
    grep -q "stopped" "$WORK/server.err" || fail "the server did not say it stopped with $name"
}

# SQLite: the writer held.
DB="sqlite:$WORK/scores.sqlite"
HOLD="$WORK/hold"
NV_SCORES_TEST_HOLD_WRITES=$HOLD start_server "$SERVER" "$DB" --submit-rate 0 --per-address 0
stalled "the SQLite writer stalled" "touch '$HOLD'"
grep -q "writes: FAILING since .*sqlite writer: no commit within" "$WORK/answer.txt" ||
    fail "/healthz does not say that the SQLite writer does not answer"
rm -f "$HOLD"
wait "$LOAD_PID" || { cat "$WORK/load.txt"; fail "a result answered as stored was lost with the SQLite writer stalled"; }
echo "SQLite writer stalled: $(sed -n 's/.*accepted \([0-9]*\).*/\1/p' "$WORK/load.txt") results answered as stored, all kept"

# PostgreSQL not yet there at the start (a boot race): the server waits for it, trying again, and serves
# once it is up; a stop meanwhile ends it at once.
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -n "$PG_BIN" ]; then
    early="postgresql:///postgres?host=$WORK/pg&user=nvscores"
    "$SERVER" --listen 127.0.0.1:0 --database "$early" >"$WORK/early.out" 2>"$WORK/early.err" &
    EARLY_PID=$!
    SERVER_PID=$EARLY_PID # stopped on the way out, whatever happens
    "$SERVER" --listen 127.0.0.1:0 --database "$early" --threads 0 >/dev/null 2>&1 && fail "an options mistake did not stop at once"
    sleep 1.5
    kill -0 "$EARLY_PID" 2>/dev/null || fail "the server gave up on a PostgreSQL that is not up yet: $(cat "$WORK/early.err")"
    grep -q "cannot connect to PostgreSQL: .*; trying again in [0-9]* s" "$WORK/early.err" ||
        fail "the server does not say it waits for PostgreSQL: $(cat "$WORK/early.err")"
fi
# PostgreSQL: every process of the cluster paused.
if start_postgres; then
    i=0
    while ! grep -q "listening on" "$WORK/early.out"; do
        i=$((i + 1))
        [ $i -gt 400 ] && fail "the server did not start once PostgreSQL was up: $(tail -3 "$WORK/early.err")"
        sleep 0.1
    done
    echo "PostgreSQL late at the start: $(grep -c 'trying again' "$WORK/early.err") tries, then served"
    kill -TERM "$EARLY_PID"
    wait "$EARLY_PID" || fail "the server that waited for PostgreSQL did not stop cleanly"
    SERVER_PID=""
    DB=$PG_URL
    start_server "$SERVER" "$DB" --submit-rate 0 --per-address 0
    postmaster=$(head -1 "$PG_DATA/postmaster.pid")
    pg_processes() { echo "$postmaster $(ps -o pid= --ppid "$postmaster")"; }
    stalled "PostgreSQL paused" 'kill -STOP $(pg_processes)'
    kill -CONT $(pg_processes)
    wait "$LOAD_PID" || { cat "$WORK/load.txt"; fail "a result answered as stored was lost with PostgreSQL paused"; }
    echo "PostgreSQL paused: $(sed -n 's/.*accepted \([0-9]*\).*/\1/p' "$WORK/load.txt") results answered as stored, all kept"
    # Back in service by itself once the database answers again.
    start_server "$SERVER" "$DB" --submit-rate 0
    i=0
    until [ "$(curl -s -o /dev/null -w '%{http_code}' "$SERVER_URL/cgi/version.pl?version&prg=NovaVanguard")" = 200 ]; do
        i=$((i + 1))
        [ $i -gt 100 ] && fail "the server does not answer again once PostgreSQL does"
        sleep 0.1
    done
    stop_server
fi
