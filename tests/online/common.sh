# Shared by the online tests (sourced): a temporary folder, the score server on a free loopback port, and a
# PostgreSQL cluster of the test's own. Everything started here is stopped on exit.
set -eu

WORK=$(mktemp -d /tmp/nv_online.XXXXXX)
chmod 755 "$WORK"
SERVER_PID=""
PG_DATA=""
PG_RUNAS=""

cleanup() {
    if [ -n "$SERVER_PID" ]; then kill -TERM "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
    if [ -n "$PG_DATA" ]; then $PG_RUNAS "$PG_BIN/pg_ctl" -D "$PG_DATA" -m immediate -w stop >/dev/null 2>&1 || true; fi
    if [ -z "${NV_KEEP_ONLINE:-}" ]; then rm -rf "$WORK"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$WORK/server.err" ] && tail -20 "$WORK/server.err" >&2
    exit 1
}

# start_server SERVER_PROGRAM DATABASE [options...]: SERVER_URL and SERVER_PID are set.
start_server() {
    program=$1
    database=$2
    shift 2
    # The previous server's output goes first: the background start truncates it only once it runs, and
    # the wait below must not read the old "listening on" line.
    rm -f "$WORK/server.out" "$WORK/server.err"
    "$program" --listen 127.0.0.1:0 --database "$database" "$@" >"$WORK/server.out" 2>"$WORK/server.err" &
    SERVER_PID=$!
    i=0
    while ! grep -q "listening on" "$WORK/server.out" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 100 ] && fail "the score server did not start"
        kill -0 "$SERVER_PID" 2>/dev/null || fail "the score server ended at start"
        sleep 0.1
    done
    SERVER_URL=$(sed -n 's/.*listening on \(http:[^ ]*\).*/\1/p' "$WORK/server.out")
}

# stop_server: SIGTERM, and the server must say it stopped cleanly.
stop_server() {
    kill -TERM "$SERVER_PID"
    wait "$SERVER_PID" || fail "the score server exited with an error"
    SERVER_PID=""
    grep -q "stopped" "$WORK/server.err" || fail "the score server did not stop cleanly"
}

# start_postgres: a cluster in $WORK reached through a socket there; PG_URL is set. PostgreSQL refuses to
# run as root, so as root the cluster belongs to the unprivileged user nobody. Returns 77 (skip) only
# when no PostgreSQL or no unprivileged user can be had.
start_postgres() {
    PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
    if [ -z "$PG_BIN" ] || [ ! -x "$PG_BIN/initdb" ]; then
        echo "SKIP: PostgreSQL is not installed (scripts/setup --tests installs it)"
        return 77
    fi
    if [ "$(id -u)" -eq 0 ]; then
        if ! id nobody >/dev/null 2>&1 || ! command -v runuser >/dev/null 2>&1; then
            echo "SKIP: running as root without the user nobody and runuser, PostgreSQL cannot be started"
            return 77
        fi
        PG_RUNAS="runuser -u nobody --"
    fi
    mkdir -p "$WORK/pg"
    [ -n "$PG_RUNAS" ] && chown nobody "$WORK/pg"
    $PG_RUNAS "$PG_BIN/initdb" -D "$WORK/pg/data" -U nvscores --auth=trust -E UTF8 --no-sync \
        >"$WORK/pg/initdb.log" 2>&1 || fail "initdb failed: $(tail -5 "$WORK/pg/initdb.log")"
    PG_DATA="$WORK/pg/data"
    # Only a socket in the test's folder: no port to collide with anything else on the machine.
    $PG_RUNAS "$PG_BIN/pg_ctl" -D "$PG_DATA" -l "$WORK/pg/server.log" -w -t 60 \
        -o "-c listen_addresses= -k $WORK/pg" start >/dev/null || fail "PostgreSQL did not start: $(tail -5 "$WORK/pg/server.log")"
    PG_URL="postgresql:///postgres?host=$WORK/pg&user=nvscores"
}

# database ENGINE: the storage description for sqlite or postgresql (started on demand).
database_for() {
    case "$1" in
    sqlite) echo "sqlite:$WORK/scores.sqlite" ;;
    postgresql) echo "$PG_URL" ;;
    *) fail "unknown engine $1" ;;
    esac
}

# make_game_folder GAME_DIR FOLDER: a game folder of the test's own, the built assets linked in, a table
# every score beats (-1 everywhere).
make_game_folder() {
    mkdir -p "$2/data"
    ln -s "$1/sound" "$2/sound"
    for f in "$1"/data/*; do
        case "$(basename "$f")" in settings.dat | records.dat | boss.dat) ;; *) ln -s "$f" "$2/data/" ;; esac
    done
    i=0
    while [ $i -lt 30 ]; do printf '\001a\000\000\000\000\000\000\000\000\000\000\377\377\377\377'; i=$((i + 1)); done >"$2/data/records.dat"
}
