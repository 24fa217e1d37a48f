#!/bin/sh
# Installs the build into a temporary prefix and checks the installed files, then runs the installed
# program headless from an unrelated folder, as a user who cannot write the prefix: it must find its game
# folder under share/, load every asset, reach the main menu, and keep its record files in the XDG data
# folder while the installed tree stays as it was.
#   install_test.sh BUILD_DIR
set -eu
BUILD=$1
ID=org.novavanguard.NovaVanguard
WORK=$(mktemp -d /tmp/nv_install.XXXXXX)
chmod 755 "$WORK"
PREFIX="$WORK/prefix"
cleanup() {
    chmod -R u+w "$WORK" 2>/dev/null || true
    [ -n "${NV_KEEP_TEST_FOLDERS:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A game played in the build tree leaves its replays there (a player's name and keys): they must stay.
REPLAYS="$BUILD/NovaVanguard/data/replays"
PLANTED=""
if [ -d "$BUILD/NovaVanguard/data" ] && [ ! -e "$REPLAYS/last.nvr" ]; then
    mkdir -p "$REPLAYS" && printf 'NVR-left-by-a-run' >"$REPLAYS/last.nvr" && PLANTED=1
fi
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" || fail "cmake --install failed"
if [ -n "$PLANTED" ]; then rm -f "$REPLAYS/last.nvr"; rmdir "$REPLAYS" 2>/dev/null || true; fi

# The layout a desktop and a package expect.
for f in bin/novavanguard share/applications/$ID.desktop share/metainfo/$ID.metainfo.xml \
    share/mime/packages/$ID.xml bin/novavanguard-scores-admin \
    share/man/man6/novavanguard.6 share/icons/hicolor/scalable/apps/$ID.svg \
    share/nova-vanguard/data/online.ini share/nova-vanguard/data/MainMenu.dat \
    share/nova-vanguard/data/_fontg/RedadUVO.wid share/nova-vanguard/data/demo.nvr \
    share/nova-vanguard/sound/1.wav; do
    [ -f "$PREFIX/$f" ] || fail "not installed: $f"
done
for s in 16 24 32 48 64 128 256; do
    png="$PREFIX/share/icons/hicolor/${s}x$s/apps/$ID.png"
    [ -f "$png" ] || fail "no ${s}px icon"
    # The PNG header's width and height (bytes 17..24, big-endian) must be the folder's size.
    dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ')
    be=" 0 0 $((s / 256)) $((s % 256))"
    [ "$dims" = "$be$be" ] || fail "the ${s}px icon measures$dims"
done
[ -x "$PREFIX/bin/novavanguard" ] || fail "the program is not executable"
# Nothing of a build tree's runs or reviews: record files, replays, previews, the promotional example.
leftovers=$(cd "$PREFIX" && find . \( -name 'settings.dat*' -o -name 'records.dat*' -o -name 'boss.dat*' \
    -o -name replays -o -name last.nvr \
    -o -name preview -o -name assets.html -o -name assets.stamp -o -name examples \) -print)
[ -z "$leftovers" ] || fail "installed but not part of the game: $leftovers"

# A downloaded replay opens in the game: the desktop file takes the type the MIME package declares.
grep -q 'type="application/x-novavanguard-replay"' "$PREFIX/share/mime/packages/$ID.xml" || fail "no replay MIME type"
grep -q '^MimeType=application/x-novavanguard-replay;$' "$PREFIX/share/applications/$ID.desktop" ||
    fail "the desktop file does not open replays"
grep -q '^Exec=novavanguard %f$' "$PREFIX/share/applications/$ID.desktop" || fail "the desktop file passes no file"
# The desktop file and the metadata, with their own validators when they are installed.
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$PREFIX/share/applications/$ID.desktop" || fail "desktop file not valid"
fi
grep -q '<release version="' "$PREFIX/share/metainfo/$ID.metainfo.xml" || fail "metainfo names no release"
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$PREFIX/share/metainfo/$ID.metainfo.xml" >"$WORK/appstream.log" 2>&1 ||
        fail "metainfo not valid: $(cat "$WORK/appstream.log")"
fi
if command -v groff >/dev/null 2>&1; then
    for page in man6/novavanguard.6 man8/novavanguard-scores.8; do
        warnings=$(groff -t -man -ww -z -Tutf8 "$PREFIX/share/man/$page" 2>&1)
        [ -z "$warnings" ] || fail "manual page $page: $warnings"
    done
fi

# The score server's unit runs the installed program with the installed configuration (both where this
# prefix, given at install time, put them), sandboxed; the nginx site file is beside the documentation.
[ -f "$PREFIX/share/doc/nova-vanguard/novavanguard-scores.nginx" ] || fail "the nginx site file is not installed"
UNIT="$PREFIX/lib/systemd/system/novavanguard-scores.service"
for line in "ExecStart=$PREFIX/bin/novavanguard-scores --config $PREFIX/etc/novavanguard-scores.conf$" "DynamicUser=yes" \
    "StateDirectory=novavanguard-scores" "ProtectSystem=strict" "NoNewPrivileges=yes" \
    "PrivateTmp=yes"; do
    grep -q "^$line" "$UNIT" || fail "the unit lacks $line"
done
if command -v systemd-analyze >/dev/null 2>&1; then
    systemd-analyze verify "$UNIT" >"$WORK/unit.log" 2>&1 || true
    grep -i "unknown\|invalid" "$WORK/unit.log" && fail "the unit: $(cat "$WORK/unit.log")"
fi
# The installed server with the installed sample configuration (only the database moved) answers.
"$PREFIX/bin/novavanguard-scores" --config "$PREFIX/etc/novavanguard-scores.conf" --listen 127.0.0.1:0 \
    --database "sqlite:$WORK/scores.sqlite" >"$WORK/scores.out" 2>"$WORK/scores.err" &
SCORES_PID=$!
i=0
while ! grep -q "listening on" "$WORK/scores.out" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 50 ] && fail "the installed score server did not start: $(cat "$WORK/scores.err")"
    sleep 0.1
done
SCORES_URL=$(sed -n 's/.*listening on \(http:[^ ]*\).*/\1/p' "$WORK/scores.out")
if command -v curl >/dev/null 2>&1; then
    [ "$(curl -fsS "$SCORES_URL/healthz" | head -1)" = OK ] || fail "the installed score server is not healthy"
fi
kill -TERM "$SCORES_PID"
wait "$SCORES_PID" || fail "the installed score server did not stop cleanly"

# The run: from a folder of its own, as a user who cannot write the prefix (nobody when run as root, who
# may write anywhere; otherwise the prefix is made read-only).
RUN="$WORK/elsewhere"
mkdir -p "$RUN" "$WORK/xdg"
RUNAS=""
if [ "$(id -u)" -eq 0 ]; then
    id nobody >/dev/null 2>&1 && command -v runuser >/dev/null 2>&1 || {
        echo "SKIP: running as root without the user nobody and runuser"
        exit 77
    }
    chown nobody "$RUN" "$WORK/xdg"
    RUNAS="runuser -u nobody --"
else
    chmod -R a-w "$PREFIX"
fi
before=$(cd "$PREFIX" && find . | sort)
(cd "$RUN" && $RUNAS env XDG_DATA_HOME="$WORK/xdg" SDL_AUDIODRIVER=dummy "$PREFIX/bin/novavanguard" \
    --headless --seed 1 --frames 60 --dump-state state.json 2>stderr.txt) ||
    fail "the installed program failed: $(tail -5 "$RUN/stderr.txt")"

if grep -q "cannot use" "$RUN/stderr.txt"; then fail "assets not found: $(head -3 "$RUN/stderr.txt")"; fi
grep -q '"ScreenState": 5,' "$RUN/state.json" || fail "not at the main menu: $(head -2 "$RUN/state.json")"
for f in settings.dat records.dat; do
    [ -s "$WORK/xdg/nova-vanguard/data/$f" ] || fail "$f not in the XDG data folder"
done
after=$(cd "$PREFIX" && find . | sort)
[ "$before" = "$after" ] || fail "the run changed the installed tree"
echo "PASS"
