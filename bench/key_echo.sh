#!/usr/bin/env bash
# Key echo of two builds side by side: tests/e2e/test_key_latency.sh (q and
# N alternately, 30 keys a run, tmux control mode) on each build in turn,
# RUNS runs each, the order of the two swapped every run, for each scenario:
#
#   computing   a file of 15 pairings under UN3 with extra time and shoot-out
#               that take about 0.5 s of work each (7.4 s for the fifteen on
#               one thread); --method auto. The new build's cells are being
#               computed while most keys come (all exact about 2.7 s after
#               the start on 15 CPUs, a quarter of them computing cells).
#   overbudget  15 pairings that each run to the budget of 1 s and are then
#               simulated; --method auto. The new build's workers compute
#               while every key comes (for about 5 s on 15 CPUs).
#   computing1  the computing file, the new build with one worker (--jobs
#               1): cells being computed while every key comes. The old
#               build has no --jobs on the screen.
#   example     the shipped example under UN3 with extra time and shoot-out;
#               --method auto (the new build has every cell exact after
#               about 0.15 s and then has nothing left to do).
#   ticker      the same, with a second tmux window printing a dot every
#               20 ms (LATENCY_TICKER): tmux and the measuring client are
#               kept busy whatever the program does.
#   busy        the example, --method sim: both builds simulate all along.
#   idle        the example without team-2 lineups: nothing to simulate in
#               either build, both wait for the key in poll().
#   interleaved the example, --method auto, both programs running at once,
#               the keys handed to them in turn (bench/key_echo_pair.py):
#               both meet the same state of the machine.
#
# Prints, per scenario and build, the median of the runs' medians, the
# median of the runs' worst keys, and over all keys pooled the median, the
# 90th percentile and the worst; then the new build's median minus the old
# one's. The load average is printed before and after each scenario.
#
#     bench/key_echo.sh NEW OLD [RUNS] [SCENARIO...]
#
# RUNS defaults to 8; the scenarios to all of the above. KEY_ECHO_PIN=CPUS
# runs both programs under taskset -c CPUS (e.g. KEY_ECHO_PIN=3); with
# KEY_ECHO_ROUNDS the keys of a run (q and N each round, default 15).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
if [ $# -lt 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
    sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
    exit 2
fi
NEW=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
OLD=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
RUNS=${3:-8}
shift $(($# < 3 ? $# : 3))
SCENARIOS=("$@")
[ ${#SCENARIOS[@]} -gt 0 ] || SCENARIOS=(computing overbudget computing1 example ticker busy idle interleaved)
ROUNDS=${KEY_ECHO_ROUNDS:-15}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kb-key-echo.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# ---- The files ---------------------------------------------------------------

line() { printf '%-15s = %s\r\n' "$1" "$2"; }
un3_extra() {  # the shipped example's rules switched to UN3, extra time, shoot-out
    sed -e "s/^Oberfoulstrafen = .*/Oberfoulstrafen = N\r/" -e "s/^Verlaengerung   = .*/Verlaengerung   = J\r/" \
        -e "s/^Elfm-Schiessen  = .*/Elfm-Schiessen  = J\r/" "$here/../examples/KELBROSA.INF"
}
un3_extra >"$WORK/example.inf"
grep -v '^Team [xyz]' "$WORK/example.inf" >"$WORK/idle.inf"
{
    line "Version" "Kelbrosanter * 4"
    line "Verlaengerung" "J"
    line "Elfm-Schiessen" "J"
    line "Oberfoulstrafen" "N"
    line "UN3-RK-Wk" "1"
    line "Team a" "2012111614-1082013-1161812-105060614150303030301"
    line "Team b" "1718111109-112-11610151511-106060304070100020300"
    line "Team c" "092016-112180617-115080706-104030503130201020100"
    line "Team d" "1515111616-1181419-1121011-110030414080302000001"
    line "Team e" "09151608-1191507-107182019-109000209060002030202"
    line "Team x" "08201014-1070511-115131517-103030714090000020000"
    line "Team y" "1818050811-11616-108151107-115030001150101010001"
    line "Team z" "161511-1171406-11006191706-104150011140101010002"
} >"$WORK/computing.inf"
{
    head -5 "$WORK/computing.inf"
    for team in a b c d e; do line "Team $team" "1918131016-11307-118112020-107070610130100000201"; done
    for team in x y z; do line "Team $team" "10181419-1151516-119180611-102010106070301010002"; done
} >"$WORK/overbudget.inf"

# scenario NAME: sets FILE, NEW_ARGS, OLD_ARGS, WAIT and TICKER.
scenario() {
    TICKER=""
    case "$1" in
        computing) FILE=computing.inf NEW_ARGS="--method auto" OLD_ARGS="--method auto" WAIT=menu ;;
        overbudget) FILE=overbudget.inf NEW_ARGS="--method auto" OLD_ARGS="--method auto" WAIT=menu ;;
        computing1) FILE=computing.inf NEW_ARGS="--method auto --jobs 1" OLD_ARGS="--method auto" WAIT=menu ;;
        example) FILE=example.inf NEW_ARGS="--method auto" OLD_ARGS="--method auto" WAIT=menu ;;
        ticker) FILE=example.inf NEW_ARGS="--method auto" OLD_ARGS="--method auto" WAIT=menu TICKER=0.02 ;;
        interleaved) FILE=example.inf NEW_ARGS="--method auto" OLD_ARGS="--method auto" WAIT=menu ;;
        busy) FILE=example.inf NEW_ARGS="--method sim" OLD_ARGS="--method sim" WAIT=sim ;;
        idle) FILE=idle.inf NEW_ARGS="" OLD_ARGS="" WAIT=menu ;;
        *) echo "unknown scenario $1" >&2; exit 2 ;;
    esac
}

# The programs as the test starts them, pinned when asked.
binary() {
    if [ -z "${KEY_ECHO_PIN:-}" ]; then
        echo "$1"
        return
    fi
    local wrapper="$WORK/pinned-$2"
    printf '#!/bin/sh\nexec taskset -c %s %q "$@"\n' "$KEY_ECHO_PIN" "$1" >"$wrapper"
    chmod +x "$wrapper"
    echo "$wrapper"
}
BIN_new=$(binary "$NEW" new)
BIN_old=$(binary "$OLD" old)

# one_run BUILD SCENARIO RUN: one run of the test, its key times appended to
# $WORK/SCENARIO.BUILD, its summary line to $WORK/SCENARIO.BUILD.runs.
one_run() {
    local build=$1 name=$2 bin args out
    if [ "$build" = new ]; then bin=$BIN_new args=$NEW_ARGS; else bin=$BIN_old args=$OLD_ARGS; fi
    out=$(LATENCY_ROUNDS=$ROUNDS LATENCY_FILE="$WORK/$FILE" LATENCY_ARGS="$args" LATENCY_WAIT=$WAIT \
        LATENCY_TICKER=$TICKER LATENCY_BOUND_MS=1000 LATENCY_SAMPLES="$WORK/$name.$build" \
        bash "$here/../tests/e2e/test_key_latency.sh" "$bin" 2>&1) || {
        echo "run $3 of $build failed:" >&2
        echo "$out" >&2
        exit 1
    }
    out=$(grep "key to echo" <<<"$out")
    echo "$out" >>"$WORK/$name.$build.runs"
    printf '  run %2d %s: %s\n' "$3" "$build" "${out#key to echo over }"
}

summary() {  # summary SCENARIO
    python3 - "$WORK/$1" <<'PY'
import re, statistics, sys
base = sys.argv[1]
med = {}
for build in ("new", "old"):
    runs = [l for l in open(base + "." + build + ".runs")]
    medians = [float(re.search(r"median ([0-9.]+)", l).group(1)) for l in runs]
    maxima = [float(re.search(r"max ([0-9.]+)", l).group(1)) for l in runs]
    keys = sorted(float(l) for l in open(base + "." + build))
    med[build] = statistics.median(medians)
    print("  %s: %d runs; median of medians %.3f ms, median of worst keys %.3f ms; "
          "%d keys pooled: median %.3f, 90%% %.3f, worst %.3f ms"
          % (build, len(runs), med[build], statistics.median(maxima), len(keys),
             statistics.median(keys), keys[int(len(keys) * 0.9)], keys[-1]))
print("  new - old, median of medians: %+.3f ms" % (med["new"] - med["old"]))
PY
}

# Both programs at once, the keys in turn: RUNS sets of 30 keys each.
interleaved() {
    local n=${NEW_ARGS// /,} o=${OLD_ARGS// /,}
    python3 "$here/key_echo_pair.py" --sets "$RUNS" --rounds "$ROUNDS" \
        "new,$BIN_new,$WORK/$FILE,$WAIT${n:+,$n}" "old,$BIN_old,$WORK/$FILE,$WAIT${o:+,$o}" | sed 's/^/  /'
}

load() { uptime | sed 's/.*load average/load average/'; }

echo "new: $NEW"
echo "old: $OLD"
[ -z "${KEY_ECHO_PIN:-}" ] || echo "both pinned to CPUs $KEY_ECHO_PIN"
for name in "${SCENARIOS[@]}"; do
    scenario "$name"
    echo "== $name: new ${NEW_ARGS:-(no arguments)}, old ${OLD_ARGS:-(no arguments)}; $RUNS runs each"
    echo "  load before: $(load)"
    if [ "$name" = interleaved ]; then
        interleaved
    else
        for run in $(seq 1 "$RUNS"); do
            if [ $((run % 2)) = 1 ]; then order="new old"; else order="old new"; fi
            for build in $order; do one_run "$build" "$name" "$run"; done
        done
        summary "$name"
    fi
    echo "  load after: $(load)"
done
