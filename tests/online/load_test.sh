#!/bin/sh
# Load on one storage engine: 20,000 results from 32 concurrent clients on loopback, every accepted one
# stored exactly once and no refused one; then a stop by SIGTERM in the middle of a run loses no result
# that was answered as stored. Prints the throughput and latency figures.
#   load_test.sh sqlite|postgresql SERVER_PROGRAM LOAD_PROGRAM
ENGINE=$1
SERVER=$2
LOAD=$3
. "$(dirname "$0")/common.sh"

if [ "$ENGINE" = postgresql ]; then start_postgres || exit $?; fi
DB=$(database_for "$ENGINE")

start_server "$SERVER" "$DB" --submit-rate 0 --per-address 0
"$LOAD" --server "$SERVER_URL" --database "$DB" --submissions 20000 --clients 32 || fail "load checks"
stop_server
# Every refused request logged or counted: every tenth result had a wrong key, every tenth other one came
# twice. Repeats from one address are counted in a line every 10 s rather than written each.
logged() {
    awk -v line="$1" -v key="$2" '$0 ~ line { n++ } $0 ~ "more in [0-9]+ s: " key "$" { n += $4 }
        END { print n + 0 }' "$WORK/server.err"
}
[ "$(logged 'refused 127.0.0.1 "GET /cgi/version.pl\\?hs&.*: wrong key letter$' '127.0.0.1 wrong key letter')" = 2000 ] ||
    fail "not every wrong key is logged or counted"
[ "$(logged ': token already used$' '127.0.0.1 token already used')" = 2000 ] ||
    fail "not every reused token is logged or counted"
[ "$(grep -c 'wrong key letter' "$WORK/server.err")" -lt 100 ] || fail "every wrong key is written out"

# A stop while results are on their way.
start_server "$SERVER" "$DB" --submit-rate 0 --per-address 0
"$LOAD" --server "$SERVER_URL" --database "$DB" --submissions 20000 --clients 32 --server-stops >"$WORK/stopped.txt" &
LOAD_PID=$!
sleep 1
stop_server
wait "$LOAD_PID" || { cat "$WORK/stopped.txt"; fail "a result answered as stored was lost in the stop"; }
echo "stop during load: $(sed -n 's/.*accepted \([0-9]*\).*/\1/p' "$WORK/stopped.txt") results answered as stored, all kept"
