#!/usr/bin/env bash
# The screen's o against --report --optimise with the same --jobs, side by
# side: lineup a of the shipped example under UN3 with extra time and
# shoot-out, its own players assigned (the dialog's s, no further limits;
# the report's default), the default search budget, against x, y and z. Each run of each prints its
# evaluations, seconds and evaluations per second; the end their medians
# and the ratio. The screen's figures are its own (its result line: the
# lineups evaluated and the search's time, as the report counts them).
# Then, RUNS times, ESC one second into the same search: the time from
# handing ESC to tmux until the result line shows (polled every 5 ms).
#
#     bench/optimise_key_rate.sh build/kelbrosanter [JOBS] [RUNS]
here="$(cd "$(dirname "$0")" && pwd)"
EXAMPLE="$here/../examples/KELBROSA.INF"
JOBS_N=${2:-4}
RUNS=${3:-3}
source "$here/../tests/e2e/lib.sh" "$1"
sed -e "s/^Oberfoulstrafen = .*/Oberfoulstrafen = N\r/" -e "s/^Verlaengerung   = .*/Verlaengerung   = J\r/" \
    -e "s/^Elfm-Schiessen  = .*/Elfm-Schiessen  = J\r/" "$EXAMPLE" >KELBROSA.INF
need_tool python3 python3 "to take the medians"

report_rates=() screen_rates=()
for run in $(seq 1 "$RUNS"); do
    out=$("$E2E_BIN" --report --optimise a --jobs "$JOBS_N" KELBROSA.INF)
    n=$(sed -n 's/^search .* \([0-9][0-9]*\) evaluations of.*/\1/p' <<<"$out")
    s=$(sed -n 's/^seconds *\([0-9.]*\).*/\1/p' <<<"$out")
    r=$(python3 -c "print('%.1f' % ($n / $s))")
    report_rates+=("$r")
    echo "report run $run: $n evaluations in $s s: $r evaluations/s"

    start_program --jobs "$JOBS_N"
    wait_for_text "Auswahl:"
    send_keys o a e s N N
    wait_for_text "RETURN=Start"
    send_keys Enter
    E2E_TIMEOUT=300 wait_for_text "Optimiert: a nach e"
    row=$(screen_row 23)
    n=$(sed -n 's/.* \([0-9][0-9]*\) Aufstellungen in .*/\1/p' <<<"$row")
    s=$(sed -n 's/.* Aufstellungen in \([0-9.]*\) s.*/\1/p' <<<"$row")
    r=$(python3 -c "print('%.1f' % ($n / $s))")
    screen_rates+=("$r")
    echo "screen run $run: $n evaluations in $s s: $r evaluations/s ($(screen_row 24 | sed 's/^ *//'))"
    quit_program
    tmx kill-server
    sleep 0.2
done
escapes=()
for run in $(seq 1 "$RUNS"); do
    start_program --jobs "$JOBS_N"
    wait_for_text "Auswahl:"
    send_keys o a e s N N
    wait_for_text "RETURN=Start"
    send_keys Enter
    wait_for_text "Aufstellungen bewertet"
    sleep 1
    t0=$(date +%s%N)
    send_keys Escape
    until screen_has "Optimiert: a nach e"; do sleep 0.005; done
    ms=$(( ($(date +%s%N) - t0) / 1000000 ))
    escapes+=("$ms")
    echo "ESC run $run: result line after $ms ms"
    quit_program
    tmx kill-server
    sleep 0.2
done
echo "ESC to the result line: ${escapes[*]} ms"
python3 - "${report_rates[*]}" "${screen_rates[*]}" "$JOBS_N" <<'PY'
import statistics, sys
rep = [float(x) for x in sys.argv[1].split()]
scr = [float(x) for x in sys.argv[2].split()]
a, b = statistics.median(rep), statistics.median(scr)
print("--jobs %s, median of %d runs: report %.1f, screen o %.1f evaluations/s; o / report %.2f"
      % (sys.argv[3], len(rep), a, b, b / a))
PY
