#!/bin/sh
# The score server behind nginx with the site file shipped in packaging/, as an operator runs it: the
# server trusts the proxy's X-Forwarded-For (trusted-proxy), so its per-address limits apply to the
# players' addresses; the slow-client attack is absorbed by nginx and never reaches the server's slots.
# Skipped (77) when nginx is not installed.
#   proxy_test.sh SERVER_PROGRAM SIEGE_PROGRAM SITE_FILE
SERVER=$1
SIEGE=$2
SITE=$3
. "$(dirname "$0")/common.sh"

NGINX=$(command -v nginx || echo /usr/sbin/nginx)
if [ ! -x "$NGINX" ]; then
    echo "SKIP: nginx is not installed (scripts/setup --tests installs it)"
    exit 77
fi
NGINX_PID=""
stop_nginx() { if [ -n "$NGINX_PID" ]; then kill -QUIT "$NGINX_PID" 2>/dev/null || true; wait "$NGINX_PID" 2>/dev/null || true; fi; }
trap 'stop_nginx; cleanup' EXIT

start_server "$SERVER" "sqlite:$WORK/scores.sqlite" --submit-rate 0 --trusted-proxy 127.0.0.1
SERVER_PORT=${SERVER_URL##*:}

# The shipped site on a free loopback port in front of this server. Only the request rate is raised: the
# siege's honest client asks far more often than a player.
PORT=$(( 20000 + $$ % 20000 ))
while curl -s -o /dev/null "http://127.0.0.1:$PORT/" 2>/dev/null; do PORT=$((PORT + 1)); done
sed -e "s/listen 80;/listen 127.0.0.1:$PORT;/" -e '/listen \[::\]:80;/d' \
    -e "s/server 127.0.0.1:8642;/server 127.0.0.1:$SERVER_PORT;/" -e 's/rate=5r\/s/rate=100r\/s/' \
    "$SITE" >"$WORK/site.conf"
grep -q "listen 127.0.0.1:$PORT;" "$WORK/site.conf" && grep -q "server 127.0.0.1:$SERVER_PORT;" "$WORK/site.conf" ||
    fail "the site file no longer has the listen and server lines this test rewrites"
mkdir -p "$WORK/nginx-tmp"
chmod 777 "$WORK/nginx-tmp"
cat >"$WORK/nginx.conf" <<CONF
pid $WORK/nginx.pid;
error_log $WORK/nginx-error.log;
worker_processes 2;
worker_rlimit_nofile 20000;
events { worker_connections 8000; }
http {
    access_log off;
    client_body_temp_path $WORK/nginx-tmp/body;
    proxy_temp_path $WORK/nginx-tmp/proxy;
    fastcgi_temp_path $WORK/nginx-tmp/fastcgi;
    uwsgi_temp_path $WORK/nginx-tmp/uwsgi;
    scgi_temp_path $WORK/nginx-tmp/scgi;
    include $WORK/site.conf;
}
CONF
"$NGINX" -t -q -p "$WORK" -c "$WORK/nginx.conf" 2>"$WORK/nginx-check.log" || fail "nginx refuses the site: $(cat "$WORK/nginx-check.log")"
"$NGINX" -p "$WORK" -c "$WORK/nginx.conf" -g 'daemon off;' 2>>"$WORK/nginx-error.log" &
NGINX_PID=$!
i=0
until curl -fsS -o /dev/null "http://127.0.0.1:$PORT/healthz" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 50 ] && fail "nginx does not pass requests on: $(tail -5 "$WORK/nginx-error.log")"
    sleep 0.1
done

# The slot attack through nginx: 2,000 connections from 200 addresses, half dripping headers, half kept
# alive, reconnecting when closed. The honest exchanges pass; the server holds a handful of connections.
"$SIEGE" --port "$PORT" --mode slow --connections 2000 --addresses 200 --drip 2 --reconnect 1 --seconds 8 \
    >"$WORK/siege.txt" || fail "an honest exchange failed through nginx under the attack: $(cat "$WORK/siege.txt")"
cat "$WORK/siege.txt"
open=$(curl -fsS "$SERVER_URL/metrics" | sed -n 's/^nvscores_connections_open //p')
echo "the server held $open connections under the attack through nginx"
[ "$open" -lt 100 ] || fail "the attack reached the server: $open connections open"

# The per-address limits see the players: one address spends its share, the next has its own. The server
# again on the same port, now with limits: versions 4 x 2 = 8 a minute per address.
stop_server
start_server "$SERVER" "sqlite:$WORK/scores.sqlite" --submit-rate 2 --trusted-proxy 127.0.0.1 \
    --listen "127.0.0.1:$SERVER_PORT"
asks() {
    n=0
    for i in $(seq 1 "$2"); do
        status=$(curl -s -o /dev/null -w '%{http_code}' --interface "$1" \
            -H "X-Forwarded-For: 127.9.9.9" "http://127.0.0.1:$PORT/cgi/version.pl?version&prg=NovaVanguard")
        [ "$status" = 200 ] && n=$((n + 1))
    done
    echo $n
}
[ "$(asks 127.3.0.1 10)" = 8 ] || fail "one player's address was not held to its 8 version requests a minute"
[ "$(asks 127.3.0.2 1)" = 1 ] || fail "another player's address shares the first one's limit"
grep -q 'refused 127.3.0.1 .*too many version requests' "$WORK/server.err" ||
    fail "the refusal is not logged with the player's address"
grep -q '127.9.9.9' "$WORK/server.err" && fail "the address a client wrote into X-Forwarded-For was believed"
# Directly, from an address that is no proxy of ours, the header is not believed either.
curl -s -o /dev/null --interface 127.4.0.1 -H "X-Forwarded-For: 127.9.9.8" "$SERVER_URL/nothing-here"
sleep 0.2
grep -q 'refused 127.4.0.1 "GET /nothing-here"' "$WORK/server.err" || fail "the direct client's own address is not used"
grep -q '127.9.9.8' "$WORK/server.err" && fail "an untrusted client's X-Forwarded-For was believed"
echo "per-address limits applied to the forwarded addresses"
stop_nginx
NGINX_PID=""
stop_server
