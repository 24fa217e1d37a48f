#!/bin/sh
# A world record the server has seen played, with the real game on both sides: a game played at a
# player's pace (the real clock, SDL's offscreen display) from the server's seed ticket, its result and
# replay sent, the replay played again by the server with the game's own --verify, the result listed as
# verified with its replay, which plays back in the game. Then the same replay edited, and judged by a
# server of another game version. Skipped (77) by a game without --verify.
#   verified_game_test.sh SERVER_PROGRAM GAME_PROGRAM GAME_DIR ADMIN_PROGRAM SEND_PROGRAM
SERVER=$1
GAME=$2
GAME_DIR=$3
ADMIN=$4
SEND=$5
. "$(dirname "$0")/common.sh"
"$GAME" --help 2>/dev/null | grep -q -- "--verify" || { echo "SKIP: this game cannot verify replays"; exit 77; }
command -v curl >/dev/null || { echo "SKIP: curl is not installed"; exit 77; }
PLAY="$WORK/game"
make_game_folder "$GAME_DIR" "$PLAY"
DB="sqlite:$WORK/scores.sqlite"
# The verifier runs in a game folder of its own, as on a server host: no table, no settings of the
# player's (the player's table takes the record, which the verdict must not depend on).
VERIFY="$WORK/verifier"
make_game_folder "$GAME_DIR" "$VERIFY"
rm -f "$VERIFY/data/records.dat"
start_server "$SERVER" "$DB" --verifier "$GAME" --game-dir "$VERIFY" --verifier-memory 0
URL=$SERVER_URL

ESC=1 ENTER=28 SPACE=57 SHIFT=42 UP=200 RIGHT=205 DOWN=208
tap() { echo "$1 key down $2"; echo "$(($1 + 1)) key up $2"; }
PLAYING=262
LEAVE=$((PLAYING + 1400))
{
    tap 5 $ENTER
    echo "120 mouse 0 -5.7"; echo "121 button down left"; echo "122 button up left"
    tap 250 $UP; tap 253 $RIGHT; tap 256 $RIGHT; tap 259 $DOWN; tap $PLAYING $ENTER   # Hard, start
    echo "$((PLAYING + 20)) key down $SPACE"; echo "$((LEAVE - 10)) key up $SPACE"    # fire, weaving
    k=0
    while [ $k -lt 8 ]; do
        f=$((PLAYING + 40 + k * 150))
        echo "$f key down $UP"; echo "$((f + 60)) key up $UP"; echo "$((f + 75)) key down $DOWN"; echo "$((f + 135)) key up $DOWN"
        k=$((k + 1))
    done
    tap $LEAVE $ESC; tap $((LEAVE + 20)) $ENTER; tap $((LEAVE + 30)) $ENTER           # leave, the name entry
    echo "$((LEAVE + 34)) key down $SHIFT"; tap $((LEAVE + 36)) 30; echo "$((LEAVE + 38)) key up $SHIFT"
    tap $((LEAVE + 40)) 46; tap $((LEAVE + 42)) 18; tap $((LEAVE + 45)) $ENTER         # "Ace"
    tap $((LEAVE + 60)) $ENTER; tap $((LEAVE + 65)) $ENTER; tap $((LEAVE + 80)) $ENTER  # OK, confirm, send
} >"$PLAY/script.txt"
(cd "$PLAY" && NOVAVANGUARD_SCORE_SERVER="$URL" SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 \
    SDL_AUDIODRIVER=dummy "$GAME" --game-dir . --max-fps 77 --frames $((LEAVE + 400)) --script script.txt \
    --dump-state state.json 2>stderr.txt) || fail "the game failed: $(tail -5 "$PLAY/stderr.txt")"
SCORE=$(sed -n 's/.*"name": "Ace", "score": \([0-9-]*\).*/\1/p' "$PLAY/state.json")
[ -n "$SCORE" ] || fail "the record is not in the local table"
[ "$SCORE" -gt 0 ] || fail "the scripted game scored nothing"

i=0
while :; do
    row=$("$ADMIN" --database "$DB" show 2 | grep "	$SCORE	Ace	" || true)
    case "$row" in *"	verified	"*) break ;; *pending* | "") ;; *) fail "the played game was not verified: $row" ;; esac
    i=$((i + 1)); [ $i -gt 300 ] && fail "no verdict on the played game"
    sleep 0.1
done
PAGE=$(curl -fsS "$URL/cgi/version.pl?prg=NovaVanguard&show&type=2")
echo "$PAGE" | grep -q "<td class=\"name\">Ace</td>.*<td class=\"score\">$SCORE</td>" || fail "not on the verified table"
LINK=$(echo "$PAGE" | sed -n 's/.*href="\(\/cgi\/replay?[^"]*\)".*/\1/p' | sed 's/&amp;/\&/g' | head -1)
curl -fsS -o "$WORK/record.nvr" "$URL$LINK" || fail "the replay cannot be downloaded"
# Anyone can watch it: the game plays the downloaded file to its score.
(cd "$PLAY" && SDL_AUDIODRIVER=dummy "$GAME" --game-dir . --headless "$WORK/record.nvr" 2>"$WORK/watch.txt") ||
    fail "the downloaded replay does not play: $(cat "$WORK/watch.txt")"
grep -q "differs" "$WORK/watch.txt" && fail "the downloaded replay plays another game"

# The same replay with one byte changed, sent with another result: refused by the file's own check.
OTHER=$("$SEND" "$URL" 2 Ace "$SCORE" | cut -d' ' -f1)
size=$(wc -c <"$WORK/record.nvr")
{ head -c $((size / 2)) "$WORK/record.nvr"; printf 'X'; tail -c $((size - size / 2 - 1)) "$WORK/record.nvr"; } >"$WORK/edited.nvr"
curl -fsS -o /dev/null --data-binary @"$WORK/edited.nvr" "$URL/cgi/replay?prg=NovaVanguard&p=$OTHER" || fail "upload"
i=0
until "$ADMIN" --database "$DB" status "$OTHER" | grep -q "rejected: unreadable replay"; do
    i=$((i + 1)); [ $i -gt 300 ] && fail "the edited replay: $("$ADMIN" --database "$DB" status "$OTHER")"
    sleep 0.1
done

# A server of another game version judges the honest replay again: unverified, and off the table.
stop_server
ID=$("$ADMIN" --database "$DB" show 2 | awk -F'\t' '$4 == "verified" { print $1; exit }')
"$ADMIN" --database "$DB" requeue "$ID" >/dev/null
start_server "$SERVER" "$DB" --verifier "$GAME" --game-dir "$VERIFY" --verifier-memory 0 --game-version 0.0.1
i=0
until "$ADMIN" --database "$DB" show 2 | grep -q "^$ID	.*	unverified	another game version$"; do
    i=$((i + 1)); [ $i -gt 300 ] && fail "requeued under another version: $("$ADMIN" --database "$DB" show 2)"
    sleep 0.1
done
curl -fsS "$SERVER_URL/cgi/version.pl?prg=NovaVanguard&show&type=2" | grep -q '"name">Ace<' && fail "still listed"
stop_server
echo "verified: Ace $SCORE played from a ticket, verified, listed, downloaded and watched; edited and other-version replays kept out"
