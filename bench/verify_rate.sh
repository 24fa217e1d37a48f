#!/bin/sh
# Verifications per CPU-second with two verification workers: N replays are queued at once on a server
# with --verify-workers 2 and SQLite, and the time until the last is decided is measured, with the CPU the
# verifiers took (from /metrics) and the server's own (from /proc).
#   bench/verify_rate.sh [BUILD_DIR] [REPLAYS] [VERIFIER [REPLAY_FILE]]
# Without a verifier the test's stand-in is used (it answers at once): the figure is then the server's own
# cost of a verification (lease, confined child, verdict). With the game's program and one of its replay
# files, the real cost; the file's verdict does not matter for the timing.
BUILD=$(cd "${1:-build}" && pwd)
N=${2:-200}
HERE=$(cd "$(dirname "$0")" && pwd)
VERIFIER=${3:-$HERE/../tests/online/standin_verifier.sh}
REPLAY=${4:-}
. "$HERE/../tests/online/common.sh"
SERVER="$BUILD/server/novavanguard-scores"
SEND="$BUILD/server/nv_scores_send"
DB="sqlite:$WORK/scores.sqlite"
start_server "$SERVER" "$DB" --submit-rate 0 --verifier "$VERIFIER" --verify-workers 0 --verifier-memory 0
# The results and their replays first, with no worker running; then a server with two workers.
i=0
while [ $i -lt $N ]; do
    token=$("$SEND" "$SERVER_URL" 0 "Bench$i" $i | cut -d' ' -f1)
    if [ -n "$REPLAY" ]; then body="$REPLAY"; else printf 'NVREPLAY0 {"verdict":"consistent"}' >"$WORK/r"; body="$WORK/r"; fi
    curl -fsS -o /dev/null --data-binary @"$body" "$SERVER_URL/cgi/replay?prg=NovaVanguard&p=$token" || fail "upload"
    i=$((i + 1))
done
stop_server
start=$(date +%s.%N)
start_server "$SERVER" "$DB" --verifier "$VERIFIER" --verify-workers 2 --verifier-memory 0
until curl -fsS "$SERVER_URL/metrics" | grep -q "^nvscores_verify_seconds_count $N\$"; do sleep 0.05; done
end=$(date +%s.%N)
metrics=$(curl -fsS "$SERVER_URL/metrics")
own=$(awk '{ print ($14 + $15) / 100 }' /proc/$SERVER_PID/stat)
stop_server
cpu=$(echo "$metrics" | sed -n 's/^nvscores_verify_cpu_seconds_total //p')
awk -v n=$N -v s=$start -v e=$end -v cpu=$cpu -v own=$own 'BEGIN {
    w = e - s
    printf "verify: %d replays on 2 workers in %.2f s: %.1f verifications/s; verifiers %.3f CPU-s, server %.2f CPU-s: %.1f verifications per CPU-second\n",
        n, w, n / w, cpu, own, n / (cpu + own)
}'
