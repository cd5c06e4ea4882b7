#!/usr/bin/env bash
# Two optimiser runs writing their best lineups into slots d and e of the
# same parameter file, started a random 0-60 ms apart, many times over: on
# a file with one link and with two, small and 8 MiB long (a Team e line
# with 40 blanks after it, a Ctrl-Z and 8 MiB of bytes after that). Every
# trial must end with both lineups written, or with one run refused with
# the lock's one line, exit status 1, and the other's lineup written: never
# a damaged file, never a change lost without a word.
source "$(dirname "$0")/lib.sh" "$1"

# Trials per case (four cases: 100 in all; KB_CONCURRENT_TRIALS for more).
TRIALS=${KB_CONCURRENT_TRIALS:-25}
into() {  # SLOT FILE: the fast, narrow search for SLOT, written into it
    "$E2E_BIN" --report --optimise "$1" --vary vms --range V=20-26,M=20-28,S=20-29 --into "$1" "$2" >/dev/null
}

small=$(dirname "$E2E_BIN")/../examples/KELBROSA.INF
[ -f "$small" ] || small=$(cd "$(dirname "$0")/../../examples" && pwd)/KELBROSA.INF
cp "$small" small.inf
# The big one: 40 blanks after the Team e line, then Ctrl-Z and 8 MiB.
awk '{ sub(/\r$/, ""); printf "%s%s\r\n", $0, (/^Team e / ? sprintf("%40s", "") : "") }' small.inf >big.inf
printf '\032' >>big.inf
head -c 8388608 /dev/urandom >>big.inf

# The file with both lineups written one after the other, in either order,
# and with each alone.
for f in small big; do
    cp $f.inf $f.d && into d $f.d
    cp $f.inf $f.e && into e $f.e
    cp $f.d $f.de && into e $f.de
    cp $f.e $f.ed && into d $f.ed
    cmp -s $f.de $f.ed || fail "$f: the two slot writes do not commute"
    cmp -s $f.d $f.inf && fail "$f: the d search changes nothing (no update to lose)"
    cmp -s $f.e $f.inf && fail "$f: the e search changes nothing"
done

busy_line() { [ "$(cat "$1")" = "kelbrosanter: '$2' is being written by another process" ]; }

total=0 both=0 refused=0
for f in small big; do
    for links in 1 2; do
        for ((t = 0; t < TRIALS; t++)); do
            rm -rf w && mkdir w
            cp $f.inf w/KELBROSA.INF
            names=(w/KELBROSA.INF w/KELBROSA.INF)
            if [ $links = 2 ]; then ln w/KELBROSA.INF w/other.inf; names[1]=w/other.inf; fi
            inode=$(stat -c %i w/KELBROSA.INF)
            delay=$(printf '0.%03d' $((RANDOM % 61)))
            if ((RANDOM % 2)); then first=d second=e; else first=e second=d; fi
            (into $first "${names[0]}" 2>err.$first) & p1=$!
            sleep "$delay"
            (into $second "${names[1]}" 2>err.$second) & p2=$!
            s1=0 s2=0
            wait $p1 || s1=$?
            wait $p2 || s2=$?
            what="$f, $links link(s), trial $t, $first then $second after ${delay}s"
            if [ $s1 = 0 ] && [ $s2 = 0 ]; then
                cmp -s w/KELBROSA.INF $f.de || fail "$what: both exited 0 but the file holds not both lineups"
                both=$((both + 1))
            elif [ $s1 = 1 ] && [ $s2 = 0 ] && busy_line err.$first "${names[0]}"; then
                cmp -s w/KELBROSA.INF $f.$second || fail "$what: $first refused, yet the file is not $second's"
                refused=$((refused + 1))
            elif [ $s1 = 0 ] && [ $s2 = 1 ] && busy_line err.$second "${names[1]}"; then
                cmp -s w/KELBROSA.INF $f.$first || fail "$what: $second refused, yet the file is not $first's"
                refused=$((refused + 1))
            else
                fail "$what: exit statuses $s1 $s2: $(cat err.d err.e)"
            fi
            if [ $links = 2 ]; then
                [ "$(stat -c %i:%h w/other.inf)" = "$inode:2" ] || fail "$what: the links were parted"
            fi
            [ "$(ls -A w | grep -vc -e '^KELBROSA.INF$' -e '^other.inf$')" = 0 ] || fail "$what: left $(ls -A w)"
            total=$((total + 1))
        done
    done
done
# A writer that holds the lock longer than the wait: the run gives up with
# the one line, exit status 1, and the file stays as it was.
need_tool flock util-linux "to hold a file's lock from outside"
cp small.inf held.inf
flock held.inf sleep 4 & holder=$!
sleep 0.3
status=0
into d held.inf 2>err.held || status=$?
kill $holder 2>/dev/null || true
[ $status = 1 ] && busy_line err.held held.inf || fail "a held lock: exit status $status, $(cat err.held)"
cmp -s held.inf small.inf || fail "a held lock: the file was changed"

echo "concurrent writers: $total trials, $both with both lineups written, $refused with one run refused, 0 damaged or lost"
