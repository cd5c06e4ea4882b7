#!/usr/bin/env bash
# How fast a key's effect reaches the terminal while the simulation runs:
# q opens the quit question, N closes it again, many times over; the time
# from handing the key to tmux until the program's answer shows up in the
# pane's output. A tmux control-mode client sends the keys and receives the
# pane's output on one connection, so no client start-up is measured.
#
# Prints the median and the spread. It fails only on a generous bound, far
# above the goal of 5 ms, so that a loaded machine does not make it flaky;
# the figure itself is what to look at.
#
# Knobs: LATENCY_ROUNDS (q and N each round), LATENCY_BOUND_MS,
# LATENCY_FILE (a parameter file to use instead of the built-in one),
# LATENCY_ARGS (further arguments for the program, e.g. "--method auto":
# the keys then start at once, while the exact cells are computed),
# LATENCY_WAIT (what the keys wait for: "sim", the first simulated figures,
# the default without LATENCY_ARGS; "menu", the menu line only, the default
# with them, and the one for a file with nothing to simulate),
# LATENCY_SAMPLES (a file the key times are appended to, in ms, one a
# line: bench/key_echo.sh pools them over runs) and LATENCY_TICKER (seconds:
# a second window of the session prints a dot that often, so that tmux and
# the measuring client are kept as busy as by a program that redraws all
# the time, whatever the program does).
# Relative names are the caller's: the test runs in a directory of its own.
absolute() { case "$1" in /* | "") printf '%s' "$1" ;; *) printf '%s/%s' "$PWD" "$1" ;; esac; }
LATENCY_FILE=$(absolute "${LATENCY_FILE:-}")
LATENCY_SAMPLES=$(absolute "${LATENCY_SAMPLES:-}")
source "$(dirname "$0")/lib.sh" "$1"

ROUNDS=${LATENCY_ROUNDS:-40}
BOUND_MS=${LATENCY_BOUND_MS:-50}

need_tool python3 python3 "to measure"

if [ -n "${LATENCY_FILE:-}" ]; then
    cp "$LATENCY_FILE" KELBROSA.INF
else
    {
        keyword_line "Version" "Kelbrosanter * 4"
        keyword_line "Team a" "12-110110910-112131108-11415-102000304010000010002"
        keyword_line "Team b" "1510101212-1141413-11716-101010201000000000"
        keyword_line "Team x" "14-111121110-110121311-11314-101020103000000000"
        keyword_line "Team y" "1308121011-111121309-11514-102010102010000000"
    } >KELBROSA.INF
fi

# shellcheck disable=SC2086
start_program ${LATENCY_ARGS:-}
wait_for_text "Auswahl:"
if [ -n "${LATENCY_ARGS:-}" ]; then WAIT=${LATENCY_WAIT:-menu}; else WAIT=${LATENCY_WAIT:-sim}; fi
case "$WAIT" in
    sim) wait_until 'screen_row 8 | grep -q "[0-9]"' "the simulation to run" ;;
    menu) ;;
    *) fail "LATENCY_WAIT is sim or menu, not $WAIT" ;;
esac

[ -z "${LATENCY_TICKER:-}" ] || tmx new-window -d -t kb "while :; do printf .; sleep $LATENCY_TICKER; done"

cat >latency.py <<'PY'
import os, select, statistics, subprocess, sys, time

sock, rounds, bound = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
samples_file = sys.argv[4] if len(sys.argv) > 4 else ""
tm = subprocess.Popen(["tmux", "-L", sock, "-C", "attach", "-t", "kb"],
                      stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                      stderr=subprocess.DEVNULL, bufsize=0)

def done(status):
    # The control client must not outlive the measurement (it would hold
    # the test's output open).
    try:
        tm.stdin.write(b"detach-client\n")
        tm.stdin.close()
        tm.wait(timeout=2)
    except Exception:
        pass
    if tm.poll() is None:
        tm.kill()
        tm.wait()
    sys.exit(status)

buf = b""

def lines(deadline):
    global buf
    while True:
        while b"\n" in buf:
            line, buf = buf.split(b"\n", 1)
            yield line
        left = deadline - time.monotonic()
        if left <= 0:
            return
        r, _, _ = select.select([tm.stdout], [], [], left)
        if not r:
            return
        chunk = os.read(tm.stdout.fileno(), 65536)
        if not chunk:
            return
        buf += chunk

def key_to_echo(key, token):
    # Drop what came before, then send and wait for the token in the output.
    for _ in lines(time.monotonic() + 0.05):
        pass
    t0 = time.perf_counter()
    tm.stdin.write(b"send-keys -t kb " + key + b"\n")
    for line in lines(time.monotonic() + 5):
        if line.startswith(b"%output") and token in line:
            return (time.perf_counter() - t0) * 1000
    return None

samples = []
for i in range(rounds):
    for key, token in ((b"q", b"Beenden"), (b"N", b"Auswahl")):
        ms = key_to_echo(key, token)
        if ms is None:
            print("no echo of", key.decode())
            done(1)
        samples.append(ms)
    time.sleep(0.02)
if samples_file:
    with open(samples_file, "a") as f:
        f.writelines("%.4f\n" % ms for ms in samples)
samples.sort()
median = statistics.median(samples)
p90 = samples[int(len(samples) * 0.9)]
print("key to echo over %d keys: median %.2f ms, min %.2f, 90%% %.2f, max %.2f"
      % (len(samples), median, samples[0], p90, samples[-1]))
done(0 if median <= bound else 1)
PY
python3 latency.py "$E2E_SOCK" "$ROUNDS" "$BOUND_MS" "${LATENCY_SAMPLES:-}" || fail "median key-to-echo time above $BOUND_MS ms"
quit_program
echo "PASS"
