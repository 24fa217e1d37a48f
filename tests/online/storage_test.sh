#!/bin/sh
# Storage faults are told, never hidden: a damaged file, a file that is not a database and a read-only
# database each stop the start with one clear message; a write error while running (a file-size limit)
# is answered 503 and logged by name, never taken for a used token, while the table pages still answer
# and /healthz fails saying why;
# a kill -9 during load loses no result that was answered as stored, and the server starts again on it;
# a second server on the same file is told it is not alone.
#   storage_test.sh SERVER_PROGRAM LOAD_PROGRAM SIEGE_PROGRAM
SERVER=$1
LOAD=$2
SIEGE=$3
. "$(dirname "$0")/common.sh"

# must_refuse_start DATABASE PATTERN [RUNAS...]: the server ends at once, non-zero, with the message.
must_refuse_start() {
    db=$1
    pattern=$2
    shift 2
    status=0
    "$@" "$SERVER" --listen 127.0.0.1:0 --database "$db" >"$WORK/refused.out" 2>"$WORK/refused.err" || status=$?
    [ $status -ne 0 ] || fail "the server started on $db"
    grep -q "listening" "$WORK/refused.out" && fail "the server listened on $db"
    grep -q "$pattern" "$WORK/refused.err" || fail "no clear message for $db: $(cat "$WORK/refused.err")"
    echo "refused to start: $(tail -1 "$WORK/refused.err")"
}

DB="$WORK/scores.sqlite"
# Results to damage, then a kill -9 in the middle of a load.
start_server "$SERVER" "sqlite:$DB" --submit-rate 0 --per-address 0
"$LOAD" --server "$SERVER_URL" --database "sqlite:$DB" --submissions 20000 --clients 32 --server-stops \
    >"$WORK/killed.txt" &
LOAD_PID=$!
# Killed once it has answered a few hundred requests (however slow this machine or build is).
i=0
until [ "$(curl -fsS "$SERVER_URL/metrics" | sed -n 's/^nvscores_requests_total{outcome="ok"} //p')" -ge 400 ] 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 200 ] && fail "the load did not get going"
    sleep 0.05
done
kill -KILL "$SERVER_PID"
wait "$SERVER_PID" 2>/dev/null || true
SERVER_PID=""
wait "$LOAD_PID" || { cat "$WORK/killed.txt"; fail "a result answered as stored was lost in the kill -9"; }
echo "kill -9 during load: $(sed -n 's/.*accepted \([0-9]*\).*/\1/p' "$WORK/killed.txt") results answered as stored, all kept"
start_server "$SERVER" "sqlite:$DB"
# A second server on the same file works, but says it is not alone.
"$SERVER" --listen 127.0.0.1:0 --database "sqlite:$DB" >"$WORK/second.out" 2>"$WORK/second.err" &
SECOND_PID=$!
i=0
until grep -q "listening on" "$WORK/second.out" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 100 ] && { kill "$SECOND_PID"; fail "the second server did not start"; }
    sleep 0.1
done
kill -TERM "$SECOND_PID"
wait "$SECOND_PID" || true
grep -q "warning: another server already runs on $DB" "$WORK/second.err" ||
    fail "a second server on the same SQLite file said nothing"
grep -q "another server" "$WORK/server.err" && fail "the first server was warned about the second"
stop_server

# Damaged: pages in the middle overwritten.
cp "$DB" "$WORK/damaged.sqlite"
dd if=/dev/urandom of="$WORK/damaged.sqlite" bs=4096 seek=3 count=4 conv=notrunc 2>/dev/null
must_refuse_start "sqlite:$WORK/damaged.sqlite" "is damaged"
printf 'not a database, just text\n%.0s' $(seq 1 200) >"$WORK/text.sqlite"
must_refuse_start "sqlite:$WORK/text.sqlite" "is not an SQLite database"

# Read-only: as root the file belongs to root and the server runs as nobody.
cp "$DB" "$WORK/readonly.sqlite"
chmod 444 "$WORK/readonly.sqlite"
if [ "$(id -u)" -eq 0 ]; then
    if id nobody >/dev/null 2>&1 && command -v runuser >/dev/null 2>&1; then
        must_refuse_start "sqlite:$WORK/readonly.sqlite" "cannot be written" runuser -u nobody --
    else
        echo "SKIP: the read-only case needs the user nobody and runuser when run as root"
    fi
else
    must_refuse_start "sqlite:$WORK/readonly.sqlite" "cannot be written"
fi

# A write error while running: the server's files may not grow beyond 1 MB (ulimit -f counts 512-byte
# blocks in sh).
printf '#!/bin/sh\nulimit -f 2048\nexec "%s" "$@"\n' "$SERVER" >"$WORK/limited.sh"
chmod +x "$WORK/limited.sh"
start_server "$WORK/limited.sh" "sqlite:$WORK/limited.sqlite" --submit-rate 0 --list all
"$SIEGE" --port "${SERVER_URL##*:}" --mode probe --seconds 4 >"$WORK/probe.txt"
cat "$WORK/probe.txt"
grep -q "version answers.* 503:" "$WORK/probe.txt" || fail "no write error was answered 503"
grep -q "result answers.* 400:" "$WORK/probe.txt" && fail "a write error was answered 400"
grep -Eq "refused 127.0.0.1 \"GET /cgi/version.pl\?(version|hs).*: storage unavailable: sqlite [a-z ]*: (disk I/O error|database or disk is full)" \
    "$WORK/server.err" || fail "the write error is not logged by name: $(grep storage "$WORK/server.err" | head -2)"
grep -q "token already used" "$WORK/server.err" && fail "a write error was logged as a used token"
curl -fsS "$SERVER_URL/cgi/version.pl?prg=NovaVanguard&show&type=1" | grep -q '<td class="name">honest' ||
    fail "the table page does not show the stored results while writes fail"
# The health check tells: writes fail, and why.
status=$(curl -sS -o "$WORK/health.txt" -w '%{http_code}' "$SERVER_URL/healthz")
cat "$WORK/health.txt"
[ "$status" = 503 ] || fail "/healthz answered $status while every write failed"
grep -Eq "^writes: FAILING since .*(disk I/O error|database or disk is full)" "$WORK/health.txt" ||
    fail "/healthz does not say that writes fail"
stop_server
