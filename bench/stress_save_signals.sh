#!/usr/bin/env bash
# Signals at random moments of real saves of the full-screen program.
# Usage: bash bench/stress_save_signals.sh build/kelbrosanter  (ROUNDS=N, default 200;
# the rounds alternate between a file with one link and one with two). Prints
# how many signals left the old file, the new one, or anything else.
source "$(dirname "$0")/../tests/e2e/lib.sh" "$1"
ROUNDS=${ROUNDS:-200}
kw() { printf '%-15s = %s\r\n' "$1" "$2"; }
make_old() {
    rm -f SAVE.INF LINK.INF .SAVE.INF.*
    { kw Version "Kelbrosanter * 4"; kw Kommentar "alt"
      kw "Team a" "12-110110910-112131108-11415-102000304010000010002"
      kw "Team x" "1305080808-1090909-1121110-100000202010000000002"; } >SAVE.INF
    [ "$1" = 2 ] && ln SAVE.INF LINK.INF
    cp SAVE.INF old.bin
}
# The new content: one save that is not interrupted.
make_old 1
start_program SAVE.INF
wait_for_text "s=Speichern"
send_keys s; send_keys J
sleep 0.5
cp SAVE.INF new.bin
cmp -s old.bin new.bin && fail "new = old"
send_keys q; send_keys J; wait_for_exit
tmx kill-server || true
sigs=(TERM HUP INT QUIT)
bad=0; old=0; new=0; total=0
for ((r = 0; r < ROUNDS; r++)); do
    links=$((1 + r % 2))
    make_old $links
    start_program SAVE.INF
    wait_for_text "s=Speichern"
    pid=$(program_pid)
    keys=$(printf 'sJ%.0s' $(seq 40))
    tmx send-keys -t kb -l "$keys"
    sleep "$(printf "0.%03d" $((RANDOM % 40)))"
    sig=${sigs[RANDOM % 4]}
    kill -$sig "$pid" 2>/dev/null || true
    wait_for_exit
    total=$((total + 1))
    if cmp -s SAVE.INF old.bin; then old=$((old + 1));
    elif cmp -s SAVE.INF new.bin; then new=$((new + 1));
    else bad=$((bad + 1)); echo "round $r ($links links, $sig): damaged"; fi
    [ $links = 2 ] && ! cmp -s SAVE.INF LINK.INF && { bad=$((bad + 1)); echo "round $r: links differ"; }
    left=$(ls -A | grep '^\.SAVE' || true)
    [ -n "$left" ] && { bad=$((bad + 1)); echo "round $r ($links links, $sig): left $left"; }
    [ "$(cat status)" = $((128 + $(kill -l $sig))) ] || echo "round $r: status $(cat status) for $sig"
    tmx kill-server || true
done
echo "signals $total: old $old, new $new, bad $bad"
