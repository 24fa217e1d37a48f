#!/bin/sh
# World scores the server has seen played, with the real server and a stand-in verifier: tickets, replay
# uploads and their refusals, verdicts and the verified table, a replay that would run for hours, the
# server killed with kill -9 while verifications are queued (nothing lost, each decided once), and with
# PostgreSQL two servers sharing one queue.
#   verify_test.sh sqlite|postgresql SERVER_PROGRAM ADMIN_PROGRAM SEND_PROGRAM
MODE=$1
SERVER=$2
ADMIN=$3
SEND=$4
. "$(dirname "$0")/common.sh"
command -v curl >/dev/null || { echo "SKIP: curl is not installed"; exit 77; }
STANDIN="$(cd "$(dirname "$0")" && pwd)/standin_verifier.sh"
if [ "$MODE" = postgresql ]; then start_postgres || exit $?; fi
DB=$(database_for "$MODE")
VERIFY="--verifier $STANDIN --game-dir $WORK --verify-workers 2 --verify-lease 2 --verifier-memory 0"
start_server "$SERVER" "$DB" $VERIFY
URL=$SERVER_URL

# seed: "SEED TICKET"
seed() { curl -fsS "$URL/cgi/version.pl?seed&prg=NovaVanguard" | sed -n 's/^OK|seed|\([0-9]*\)|\([0-9a-f]\{32\}\)|$/\1 \2/p'; }
# send NAME SCORE: the token of a stored result.
send() { "$SEND" "$URL" 0 "$1" "$2" | cut -d' ' -f1; }
# upload TOKEN BODY: the HTTP status.
upload() { printf 'NVREPLAY%s' "$2" | curl -sS -o /dev/null -w '%{http_code}' --data-binary @- "$URL/cgi/replay?prg=NovaVanguard&p=$1"; }
# standing TOKEN, waited for until decided.
standing() {
    i=0
    while :; do
        s=$("$ADMIN" --database "$DB" status "$1" 2>/dev/null || true)
        case "$s" in *pending*|"no replay"|"") ;; *) echo "$s"; return ;; esac
        i=$((i + 1)); [ $i -gt 300 ] && { echo "$s"; return; }
        sleep 0.1
    done
}
VERSION=$(grep -o 'for game version [^ ]*' "$WORK/server.err" | head -1 | cut -d' ' -f4)
[ -n "$VERSION" ] || fail "the server did not say which game version it judges"
line() { l=$(line_ "$@"); echo "$l" | sed "s/@V@/$VERSION/"; }
line_() {
    printf '{"format":2,"game_version":"%s","seed":%s,"ship":1,"difficulty":0,"name":"%s","ticket":"%s",' "${6:-@V@}" "$1" "$3" "$2"
    printf '"claimed_score":%s,"claimed_level":1,"score":%s,"level":1,"frames":100,"game_seconds":%s,' "$4" "$4" "$5"
    printf '"hash":"0123456789abcdef","verdict":"consistent","reason":"","first_mismatch_second":null}'
}

set -- $(seed); S1=$1 T1=$2
set -- $(seed); S2=$1 T2=$2
[ -n "$T1" ] && [ "$T1" != "$T2" ] || fail "no seed tickets"
sleep 1.2 # the games last a second

GOOD=$(send Honest 500)
[ "$(upload "$GOOD" "0 $(line "$S1" "$T1" Honest 500 1)")" = 200 ] || fail "an honest replay was refused"
[ "$(upload "$GOOD" "0 $(line "$S1" "$T1" Honest 500 1)")" = 409 ] || fail "a second replay for a token was taken"
[ "$(upload "0123456789abcdef0123456789abcdef" "0 {}")" = 404 ] || fail "a replay without a stored result was taken"
[ "$(printf 'NVREPLAY' | curl -sS -o /dev/null -w '%{http_code}' -H 'Content-Length: 20000000' --data-binary @- \
    "$URL/cgi/replay?prg=NovaVanguard&p=$GOOD")" = 413 ] || fail "an oversized replay was not refused with 413"
[ "$(printf 'NVREPLAYabc' | curl -sS -o /dev/null -w '%{http_code}' -H 'Transfer-Encoding: chunked' --data-binary @- \
    "$URL/cgi/replay?prg=NovaVanguard&p=$GOOD")" = 411 ] || fail "a replay without a length was taken"
# A body that trickles is cut off at its deadline (30 s), whatever it sends meanwhile.
PORT=${URL##*:}
bash -c "exec 3<>/dev/tcp/127.0.0.1/$PORT; printf 'POST /cgi/replay?prg=NovaVanguard&p=$GOOD HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nNV' >&3
    for i in \$(seq 1 40); do sleep 1; printf x >&3 2>/dev/null || exit 0; done" 2>/dev/null &
TRICKLE=$!
case "$(standing "$GOOD")" in *"verified, 1 attempts, 1 verdicts"*) ;; *) fail "the honest replay: $(standing "$GOOD")" ;; esac

BARE=$(send Bare 900) # two GETs, no replay
EDITED=$(send Edited 800)
upload "$EDITED" "1 $(line "$S2" "$T2" Edited 800 1 | sed 's/"consistent"/"mismatch"/')" >/dev/null
OTHER=$(send Other 700)
upload "$OTHER" "0 $(line "$S2" "$T2" Honest 500 1)" >/dev/null # another token's replay
REUSED=$(send Reused 600)
upload "$REUSED" "0 $(line "$S1" "$T1" Reused 600 1)" >/dev/null
set -- $(seed); S3=$1 T3=$2
YOUNG=$(send Young 650)
upload "$YOUNG" "0 $(line "$S3" "$T3" Young 650 300)" >/dev/null # a five-minute game from a ticket just issued
OLDER=$(send Older 640)
upload "$OLDER" "1 $(line "$S2" "$T2" Older 640 1 0.0.1 | sed 's/"consistent"/"mismatch"/')" >/dev/null
HOURS=$(send Hours 630)
upload "$HOURS" "spin" >/dev/null
for t in "$EDITED:rejected: replay does not reach its score" "$OTHER:rejected: score is not the submitted one" \
    "$REUSED:rejected: ticket used by another result" "$YOUNG:rejected: ticket younger than the game it started" \
    "$OLDER:unverified: another game version" "$HOURS:rejected: replay too costly to play again"; do
    token=${t%%:*}
    want=${t#*:}
    case "$(standing "$token")" in *"$want"*) ;; *) fail "$want: got $(standing "$token")" ;; esac
done

PAGE=$(curl -fsS "$URL/cgi/version.pl?prg=NovaVanguard&show&type=0")
echo "$PAGE" | grep -q '"name">Honest<' || fail "the verified result is not listed"
for n in Bare Edited Other Reused Young Older Hours; do
    echo "$PAGE" | grep -q "\"name\">$n<" && fail "$n is listed in the verified table"
done
LINK=$(echo "$PAGE" | sed -n 's/.*href="\(\/cgi\/replay?[^"]*\)".*/\1/p' | sed 's/&amp;/\&/g' | head -1)
[ -n "$LINK" ] || fail "the verified entry links no replay"
curl -fsS "$URL$LINK" | grep -q "^NVREPLAY0 " || fail "the linked replay is not the one sent"
curl -fsS "$URL/metrics" | grep -q 'nvscores_verdicts_total{verdict="verified",reason=""} 1' || fail "no verdicts in /metrics"
i=0 # the gauge is read every 2 s, never while /metrics waits
until curl -fsS "$URL/metrics" | grep -q '^nvscores_verify_queue 0'; do
    i=$((i + 1)); [ $i -gt 50 ] && fail "no queue length in /metrics"
    sleep 0.1
done

# The operator strikes the verified result: gone from the table.
ID=$("$ADMIN" --database "$DB" status "$GOOD" | sed -n 's/^result \([0-9]*\):.*/\1/p')
"$ADMIN" --database "$DB" strike "$ID" "test" >/dev/null || fail "strike failed"
curl -fsS "$URL/cgi/version.pl?prg=NovaVanguard&show&type=0" | grep -q '"name">Honest<' && fail "a struck result is listed"

# The trickling body has met its deadline by now (it started 30 s ago at the latest, or is waited for).
i=0
while ! grep -q "replay body too slow" "$WORK/server.err"; do
    i=$((i + 1)); [ $i -gt 400 ] && fail "a trickling body was not cut off"
    sleep 0.1
done
kill "$TRICKLE" 2>/dev/null || true

# kill -9 while verifications are queued and under way: after a restart each is decided, once.
k=0
while [ $k -lt 6 ]; do
    k=$((k + 1))
    set -- $(seed)
    eval "S_$k=$1 T_$k=$2"
done
sleep 1.2
TOKENS=""
k=0
while [ $k -lt 6 ]; do
    k=$((k + 1))
    eval "s=\$S_$k t=\$T_$k"
    token=$(send "Slow$k" $((100 + k)))
    TOKENS="$TOKENS $token"
    [ "$(upload "$token" "slow 0 $(line "$s" "$t" "Slow$k" $((100 + k)) 1)")" = 200 ] || fail "a slow replay was refused"
done
sleep 1
kill -9 "$SERVER_PID"
wait "$SERVER_PID" 2>/dev/null || true
SERVER_PID=""
start_server "$SERVER" "$DB" $VERIFY
URL=$SERVER_URL
if [ "$MODE" = postgresql ]; then
    # A second server on the same database shares the queue.
    "$SERVER" --listen 127.0.0.1:0 --database "$DB" $VERIFY >"$WORK/server2.out" 2>"$WORK/server2.err" &
    SECOND_PID=$!
fi
for token in $TOKENS; do
    case "$(standing "$token")" in *"verified, "*" 1 verdicts"*) ;; *) fail "after kill -9: $(standing "$token")" ;; esac
done
if [ "$MODE" = postgresql ]; then
    kill -TERM "$SECOND_PID"; wait "$SECOND_PID" || fail "the second server exited with an error"
    grep -q "verified in" "$WORK/server2.err" || fail "the second server took no part in the shared queue"
    grep -q "verified in" "$WORK/server.err" || fail "the first server took no part in the shared queue"
fi
stop_server
echo "$MODE: verified, refused and rejected as they should; kill -9 lost nothing; each decided once"
