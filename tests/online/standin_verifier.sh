#!/bin/bash
# Stands in for the game's --verify in the server's tests: the replay after its 8-byte magic is either
# "<exit code> <json line>" (printed, then that exit), or "slow <exit> <json>" (the same after 3 s), or a
# word that makes it misbehave.
body=$(tail -c +9 "$2")
case "$body" in
spin) while :; do :; done ;;
slow*) sleep 3 >/dev/null; body=${body#slow } ;;
esac
printf '%s\n' "${body#* }"
exit ${body%% *}
