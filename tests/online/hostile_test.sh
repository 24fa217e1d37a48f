#!/bin/sh
# The score server under hostile clients, with an honest game-like exchange every 200 ms all along:
# 1,000 slow or idle connections from other addresses (half never finish their headers, half stay silent
# after one request on a kept-alive connection), then connections flooding
# header lines, an endless line and unasked-for bodies. Every honest exchange must be answered and the
# server's memory must stay bounded. Last, SIGTERM while 1,000 slow connections are open stops the server
# within a few seconds, cleanly.
#   hostile_test.sh SERVER_PROGRAM SIEGE_PROGRAM
SERVER=$1
SIEGE=$2
. "$(dirname "$0")/common.sh"

MAX_RSS_MB=64
start_server "$SERVER" "sqlite:$WORK/scores.sqlite" --submit-rate 0
PORT=${SERVER_URL##*:}

# field N of the siege's summary line: slowest exchange (ms) and peak memory (MB)
slowest() { sed -n 's/.*slowest \([0-9.]*\) ms.*/\1/p' "$1"; }
peak() { sed -n 's/.*peak RSS \([0-9.]*\) MB.*/\1/p' "$1"; }

for mode in slow flood; do
    connections=1000
    [ $mode = flood ] && connections=48
    "$SIEGE" --port "$PORT" --pid "$SERVER_PID" --mode $mode --connections $connections --seconds 4 >"$WORK/$mode.txt" ||
        fail "an honest exchange failed among $mode clients: $(cat "$WORK/$mode.txt")"
    cat "$WORK/$mode.txt"
    kill -0 "$SERVER_PID" 2>/dev/null || fail "the server died under $mode clients"
    if [ -z "${NV_SANITIZED:-}" ]; then
        awk -v p="$(peak "$WORK/$mode.txt")" -v m=$MAX_RSS_MB 'BEGIN { exit !(p > 0 && p < m) }' ||
            fail "the server's memory reached $(peak "$WORK/$mode.txt") MB under $mode clients"
    fi
    # Generous against a loaded test machine; the figure itself is printed above.
    awk -v s="$(slowest "$WORK/$mode.txt")" 'BEGIN { exit !(s < 2000) }' ||
        fail "an honest exchange took $(slowest "$WORK/$mode.txt") ms among $mode clients"
done
grep -Eq "(dropped|closed) 127\.1\.[0-9.]*[ :]" "$WORK/server.err" ||
    fail "the dropped hostile requests are not logged with their address"

# The slot attack: 6,000 connections from 200 addresses (30 each, under the per-address limit), half
# dripping a header line every 2 s, half polite kept-alive clients asking for a table every 5 s, each
# opening another connection at once when the server closes one. The drippers are closed at the header
# deadline; the honest exchange and /healthz must stay fast all along.
# Each side holds every connection open at once: a machine whose open-file hard limit is lower gets as
# many as it allows, and says so.
slot_connections=6000
hard=$(ulimit -Hn)
if [ "$hard" != unlimited ] && [ "$hard" -lt 6600 ]; then
    slot_connections=$((hard - 600))
    echo "note: the open-file hard limit is $hard: the slot attack uses $slot_connections connections"
fi
"$SIEGE" --port "$PORT" --pid "$SERVER_PID" --mode slow --connections $slot_connections --addresses 200 --drip 2 \
    --reconnect 1 --seconds 12 >"$WORK/slots.txt" || fail "an honest exchange failed in the slot attack: $(cat "$WORK/slots.txt")"
cat "$WORK/slots.txt"
exchange_ms=100
health_ms=50
[ -n "${NV_SANITIZED:-}" ] && exchange_ms=500 && health_ms=250
awk -v s="$(slowest "$WORK/slots.txt")" -v m=$exchange_ms 'BEGIN { exit !(s < m) }' ||
    fail "an honest exchange took $(slowest "$WORK/slots.txt") ms in the slot attack"
health=$(sed -n 's/.*health slowest \([0-9.]*\) ms.*/\1/p' "$WORK/slots.txt")
awk -v s="$health" -v m=$health_ms 'BEGIN { exit !(s < m) }' || fail "/healthz took $health ms in the slot attack"
curl -fsS "$SERVER_URL/metrics" >"$WORK/metrics.txt"
grep -q '^nvscores_dropped_total{why="headers not whole in time"} [1-9]' "$WORK/metrics.txt" ||
    fail "no dripping connection was closed at the header deadline"
grep -q '^nvscores_connections_open [0-9]' "$WORK/metrics.txt" || fail "no gauge of open connections"
grep -q 'closed 127\.1\.[0-9.]*: headers not whole in time' "$WORK/server.err" ||
    fail "the connections closed at the header deadline are not logged with their address"

# Requests a proxy in front could read otherwise than the server are refused: two lengths, two hosts, no
# Host in HTTP/1.1, a request line without a version; a sound one passes.
raw() { printf "$1" | "$SIEGE" --port "$PORT" --mode raw; }
for request in 'GET /healthz HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\nContent-Length: 5\r\n\r\n' \
    'GET /healthz HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n' 'GET /healthz HTTP/1.1\r\n\r\n' \
    'GET /healthz HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n' \
    'GET /healthz\r\n\r\n'; do
    status=$(raw "$request")
    case "$status" in "HTTP/1.1 400"*|"") ;; *) fail "answered $status to $request" ;; esac
done
[ "$(raw 'GET /healthz HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n')" = "HTTP/1.1 200 OK" ] ||
    fail "a sound raw request was refused"
grep -q 'refused 127.0.0.1 "GET /healthz": more than one Content-Length' "$WORK/server.err" ||
    fail "the request with two lengths is not logged with its address"
curl -fsS -D "$WORK/headers.txt" -o /dev/null "$SERVER_URL/cgi/version.pl?prg=NovaVanguard&show&type=0"
grep -qi "^X-Content-Type-Options: nosniff" "$WORK/headers.txt" || fail "no X-Content-Type-Options"
grep -qi "^Content-Security-Policy: default-src 'none'" "$WORK/headers.txt" || fail "no Content-Security-Policy on a page"

# One address may hold 32 connections (the default); the rest are refused and counted.
"$SIEGE" --port "$PORT" --pid "$SERVER_PID" --mode slow --connections 64 --addresses 1 --seconds 2 \
    >"$WORK/one.txt" || fail "an honest exchange failed beside one greedy address: $(cat "$WORK/one.txt")"
cat "$WORK/one.txt"
held=$(sed -n 's/.*: \([0-9]*\) hostile connections open.*/\1/p' "$WORK/one.txt")
[ "$held" -le 32 ] || fail "one address held $held connections"
curl -fsS "$SERVER_URL/metrics" | grep -q '^nvscores_dropped_total{why="connection limit"} [1-9]' ||
    fail "the refused connections are not counted"

# At the connection limit (here 16 in all) the server says so in its log, once for a flood of them.
stop_server
start_server "$SERVER" "sqlite:$WORK/scores.sqlite" --submit-rate 0 --connections 16 --threads 1
PORT=${SERVER_URL##*:}
"$SIEGE" --port "$PORT" --mode hold --connections 40 --seconds 2 >/dev/null
[ "$(grep -c 'connection limit reached: 1[0-9] of 16 open' "$WORK/server.err")" = 1 ] ||
    fail "reaching the connection limit is not logged once: $(grep -c 'connection limit' "$WORK/server.err") lines"
stop_server
start_server "$SERVER" "sqlite:$WORK/scores.sqlite" --submit-rate 0
PORT=${SERVER_URL##*:}

# SIGTERM with 1,000 slow connections open.
"$SIEGE" --port "$PORT" --mode hold --connections 1000 --seconds 8 >"$WORK/hold.txt" &
SIEGE_PID=$!
sleep 2
start=$(date +%s%N)
kill -TERM "$SERVER_PID"
i=0
while kill -0 "$SERVER_PID" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "the server still runs 10 s after SIGTERM with slow clients connected"
    sleep 0.1
done
wait "$SERVER_PID" || fail "the server exited with an error"
SERVER_PID=""
echo "SIGTERM with 1,000 slow connections: stopped in $((($(date +%s%N) - start) / 1000000)) ms"
grep -q "stopped" "$WORK/server.err" || fail "the server did not stop cleanly"
kill "$SIEGE_PID" 2>/dev/null || true
wait "$SIEGE_PID" 2>/dev/null || true
