#!/bin/sh
# The whole loop, headless: a game on the Hard table ends in a record (left after some scoring, with a score
# that beats the table), the name and country are typed, the result is sent, and the row is then on the server's world
# table page; the high-score screen's world button opens that page. With "unreachable" nothing listens:
# the send fails to "Can't connect" (state 27), repeating fails again, Escape goes back to the menu.
# With a server, the game plays from the server's seed ticket and sends its replay after the result.
#   game_test.sh sqlite|postgresql|unreachable SERVER_PROGRAM GAME_PROGRAM GAME_DIR ADMIN_PROGRAM
MODE=$1
SERVER=$2
GAME=$3
GAME_DIR=$4
ADMIN=$5
. "$(dirname "$0")/common.sh"

PLAY="$WORK/game"
make_game_folder "$GAME_DIR" "$PLAY"

ESC=1 ENTER=28 SPACE=57 SHIFT=42 UP=200 RIGHT=205 DOWN=208
tap() { echo "$1 key down $2"; echo "$(($1 + 1)) key up $2"; }
# Main menu -> ship selection -> game start -> Hard -> start (as a player clicks and types).
start_game() {
    tap 5 $ENTER
    echo "120 mouse 0 -5.7"; echo "121 button down left"; echo "122 button up left"
    tap 250 $UP; tap 253 $RIGHT; tap 256 $RIGHT; tap 259 $DOWN; tap 262 $ENTER
}
PLAYING=262
LEAVE=$((PLAYING + 1200))
{
    start_game
    # Fire all along, weaving up and down, for a score to send.
    echo "$((PLAYING + 20)) key down $SPACE"
    k=0
    while [ $k -lt 7 ]; do
        f=$((PLAYING + 40 + k * 150))
        echo "$f key down $UP"; echo "$((f + 60)) key up $UP"; echo "$((f + 75)) key down $DOWN"; echo "$((f + 135)) key up $DOWN"
        k=$((k + 1))
    done
    echo "$((LEAVE - 10)) key up $SPACE"
    tap $LEAVE $ESC; tap $((LEAVE + 20)) $ENTER                                   # leave: the name entry
    tap $((LEAVE + 30)) $ENTER                                                    # type the name
    echo "$((LEAVE + 34)) key down $SHIFT"; tap $((LEAVE + 36)) 30; echo "$((LEAVE + 38)) key up $SHIFT"
    tap $((LEAVE + 40)) 46; tap $((LEAVE + 42)) 18; tap $((LEAVE + 45)) $ENTER    # "Ace", on to the country
    echo "$((LEAVE + 48)) key down $SHIFT"; tap $((LEAVE + 50)) 50; echo "$((LEAVE + 52)) key up $SHIFT"
    tap $((LEAVE + 54)) 30; tap $((LEAVE + 56)) 19; tap $((LEAVE + 58)) 31         # "Mars"
    tap $((LEAVE + 60)) $ENTER; tap $((LEAVE + 65)) $ENTER                        # to OK, confirm
    tap $((LEAVE + 80)) $ENTER                                                    # "yes": send
    if [ "$MODE" = unreachable ]; then
        tap $((LEAVE + 100)) $ENTER                                               # "Repeat?" yes
        tap $((LEAVE + 120)) $ESC                                                 # and leave
    else
        tap $((LEAVE + 300)) $RIGHT; tap $((LEAVE + 305)) $ENTER                  # the world button
    fi
} >"$PLAY/script.txt"
SENT=$((LEAVE + 80))

if [ "$MODE" = unreachable ]; then
    # A port that was just free: a server started and stopped again.
    start_server "$SERVER" "sqlite:$WORK/scores.sqlite"
    URL=$SERVER_URL
    stop_server
else
    if [ "$MODE" = postgresql ]; then start_postgres || exit $?; fi
    # The loop of the exchange itself: every result listed (no verifier here; the verified table has its own test).
    start_server "$SERVER" "$(database_for "$MODE")" --list all
    URL=$SERVER_URL
fi

# Without --seed: a run with a fixed seed plays its own seeds, never the server's.
(cd "$PLAY" && NOVAVANGUARD_SCORE_SERVER="$URL" SDL_AUDIODRIVER=dummy "$GAME" --game-dir . --headless \
    --frames $((LEAVE + 400)) --script script.txt --trace trace.jsonl --dump-state state.json --record game.nvr \
    2>stderr.txt) ||
    fail "the game failed: $(tail -5 "$PLAY/stderr.txt")"

# "frame state" per line.
sed -n 's/^{"frame":\([0-9]*\),"state":\([0-9]*\).*/\1 \2/p' "$PLAY/trace.jsonl" >"$WORK/states.txt"
state_at() { awk -v f="$1" '$1 == f { print $2 }' "$WORK/states.txt"; }
first_in() { awk -v s="$1" -v from="$2" '$1 >= from && $2 == s { print $1; exit }' "$WORK/states.txt"; }

[ "$(state_at $((LEAVE + 70)))" = 24 ] || fail "no send question after the name entry (state $(state_at $((LEAVE + 70))))"
[ "$(state_at $SENT)" = 26 ] || fail "no 'Please wait...' on the send (state $(state_at $SENT))"
grep "\"frame\":$SENT," "$PLAY/trace.jsonl" | grep -q '"text":"Please wait..."' || fail "'Please wait...' not printed"
SCORE=$(sed -n 's/.*"name": "Ace", "score": \([0-9-]*\).*/\1/p' "$PLAY/state.json")
[ -n "$SCORE" ] || fail "the record is not in the local table"

if [ "$MODE" = unreachable ]; then
    [ "$(state_at $((SENT + 1)))" = 27 ] || fail "no 'Can't connect' after a failed send (state $(state_at $((SENT + 1))))"
    grep "\"frame\":$((SENT + 1))," "$PLAY/trace.jsonl" | grep -q "to server! Repeat?" || fail "failure not printed"
    [ "$(state_at $((LEAVE + 100)))" = 26 ] || fail "repeating did not send again"
    [ "$(state_at $((LEAVE + 101)))" = 27 ] || fail "the repeat did not fail again"
    [ "$(state_at $((LEAVE + 121)))" = 5 ] || fail "Escape did not go back to the menu"
    echo "unreachable server: 26 -> 27, repeat 26 -> 27, Escape -> 5"
    exit 0
fi

[ "$(state_at $((SENT + 1)))" = 5 ] || fail "the exchange did not end at the menu (state $(state_at $((SENT + 1))))"
[ -n "$(first_in 12 $((SENT + 1)))" ] || fail "the high-score table did not open after the send"
PAGE=$(curl -fsS "$URL/cgi/version.pl?prg=NovaVanguard&show&type=2") || fail "no table page"
echo "$PAGE" | grep -q "<td class=\"name\">Ace</td><td class=\"country\">Mars</td><td class=\"score\">$SCORE</td>" ||
    fail "the sent record (Ace, Mars, $SCORE) is not on the Hard world table"
curl -fsS "$URL/cgi/version.pl?prg=NovaVanguard&show&type=0" | grep -q '"name">Ace<' && fail "the record is on the Easy table"
grep -q "\"$URL/cgi/version.pl?prg=NovaVanguard&show&type=0\"" "$PLAY/state.json" ||
    fail "the world button did not open the server's table page"
# The game was played from a seed the server handed out, and its replay went with the result.
VLEN=$(od -An -tu1 -j10 -N1 "$PLAY/game.nvr" | tr -d ' ')
SEED=$(od -An -tu4 -j$((11 + VLEN)) -N4 "$PLAY/game.nvr" | tr -d ' ')
DB=$(database_for "$MODE")
"$ADMIN" --database "$DB" tickets 5 | cut -f2 | grep -qx "$SEED" || fail "the game's seed $SEED is no ticket's seed"
"$ADMIN" --database "$DB" show 2 | grep -q "	$SCORE	Ace	pending	" || fail "the game's replay did not reach the server"
stop_server
echo "$MODE: Ace (Mars) $SCORE is on the Hard world table; the world button opened $URL"
