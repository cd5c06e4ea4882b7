#!/usr/bin/env bash
# The command line of the real binary: --help, --version, the headless
# report with its output, determinism for any number of threads, CSV and
# JSON read by a real parser, error statuses; no progress line when stderr
# is not a terminal, and one when it is.
source "$(dirname "$0")/lib.sh" "$1"
need_tool python3 python3 "to read the JSON and CSV output"

kw() { printf '%-15s = %s\r\n' "$1" "$2"; }
{
    kw Version "Kelbrosanter * 4"
    kw "Team a" "12-110110910-112131108-11415-102000304010000010002"
    kw "Team b" "1006101010-1121212-12525-101010101010000000000"
    kw "Team x" "1305080808-1090909-1121110-100000202010000000002"
} >KELBROSA.INF

"$E2E_BIN" --help >help.txt || fail "--help: exit status $?"
grep -q -- "--report" help.txt || fail "--help does not show --report"
[ "$("$E2E_BIN" --version)" = "Kelbrosanter 4.0" ] || fail "--version"
# expect_write_error WHAT COMMAND...: the command fails with exit status 1
# and one line in err.txt saying that its output cannot be written.
expect_write_error() {
    local what=$1 status
    shift
    set +e
    "$@"
    status=$?
    set -e
    [ "$status" = 1 ] || fail "$what: exit status $status"
    [ "$(wc -l <err.txt)" -eq 1 ] && grep -q "^kelbrosanter: cannot write" err.txt || fail "$what: $(cat err.txt)"
}
to_full() { "$E2E_BIN" "$@" >/dev/full 2>err.txt; }
# Appended to a file already at the limit of ulimit -f (it cannot be lower
# than one block, and stderr must stay writable).
past_size_limit() {
    head -c 1024 /dev/zero >limited.txt
    (ulimit -f 1 && exec "$E2E_BIN" "$@" >>limited.txt 2>err.txt)
}
for option in --help --version; do
    expect_write_error "$option >/dev/full" to_full $option
done

"$E2E_BIN" --report --games 3000 >r1.txt 2>e1.txt || fail "report: exit status $?"
"$E2E_BIN" --report --games 3000 KELBROSA.INF >r2.txt 2>/dev/null || fail "report with FILE"
"$E2E_BIN" --report --games 3000 --seed 99 >r3.txt 2>/dev/null || fail "report with seed"
[ ! -s e1.txt ] || fail "stderr not a terminal, yet it got: $(cat e1.txt)"
[ "$(head -n1 r1.txt)" = "pairing games win draw loss goals1 goals2" ] || fail "header: $(head -n1 r1.txt)"
[ "$(cut -d' ' -f1 r1.txt | tail -n +2 | tr '\n' ' ')" = "a-x b-x " ] || fail "rows: $(cat r1.txt)"
cmp -s r1.txt r2.txt || fail "same arguments, different output"
cmp -s r1.txt r3.txt && fail "another seed, same output"
awk 'NR > 1 && $2 != 3000 { bad = 1 } END { exit bad }' r1.txt || fail "a pairing without 3000 games"
"$E2E_BIN" --report --games=3000 --seed=99 --jobs=2 >r4.txt || fail "--option=VALUE"
cmp -s r3.txt r4.txt || fail "--games=3000 --seed=99 differs from the separate forms"

# The same bytes for one thread, two, and more threads than pairings.
for jobs in 1 2 17; do
    "$E2E_BIN" --report --games 150000 --jobs $jobs --format csv >j$jobs.txt || fail "--jobs $jobs"
done
cmp -s j1.txt j2.txt && cmp -s j1.txt j17.txt || fail "output depends on --jobs"

# CSV and JSON: parsed for real, the same numbers as the text format.
"$E2E_BIN" --report --games 150000 --jobs 3 >t.txt
"$E2E_BIN" --report --games 150000 --jobs 3 --format json >j.json
python3 -m json.tool j.json >/dev/null || fail "not valid JSON: $(cat j.json)"
python3 - t.txt j1.txt j.json <<'EOF' || fail "formats disagree"
import csv, json, sys
text = [l.split() for l in open(sys.argv[1])]
rows = list(csv.reader(open(sys.argv[2])))
doc = json.load(open(sys.argv[3]))
assert text[0] == "pairing games win draw loss goals1 goals2".split(), text[0]
assert rows[0] == "pairing,games,win,draw,loss,goals1,goals2,se_win,se_draw,se_loss,se_goals1,se_goals2,method".split(","), rows[0]
assert doc["file"] == "KELBROSA.INF" and doc["jobs"] == 3, doc
assert doc["stop"] == {"games": 150000, "precision": None}, doc["stop"]
assert isinstance(doc["seed"], int)
assert len(text) == len(rows) == len(doc["pairings"]) + 1 == 3
for t, c, j in zip(text[1:], rows[1:], doc["pairings"]):
    assert t == c[:7], (t, c)
    for name, value in zip(rows[0], c):
        assert (j[name] == value) if name in ("pairing", "method") else abs(j[name] - float(value)) < 1e-12, (name, j, c)
    assert all(float(se) > 0 for se in c[7:12]) and c[12] == "sim", c
EOF

# Exact rows: games 0, standard errors 0, the method named; the text rows
# are the CSV rows rounded to their decimals.
"$E2E_BIN" --report --method exact >et.txt || fail "--method exact"
"$E2E_BIN" --report --method exact --format csv >ec.txt || fail "--method exact --format csv"
python3 - et.txt ec.txt <<'EOF' || fail "exact rows: $(cat et.txt ec.txt)"
import csv, sys
text = [l.split() for l in open(sys.argv[1])][1:]
rows = list(csv.reader(open(sys.argv[2])))[1:]
assert len(text) == len(rows) == 2
for t, c in zip(text, rows):
    assert t[1] == c[1] == "0" and c[12] == "exact" and all(float(se) == 0 for se in c[7:12]), c
    assert all(len(v.split(".")[1]) == 6 for v in c[2:7]), c
    for k in range(2, 7):
        assert abs(float(t[k]) - float(c[k])) <= (0.005 if k < 5 else 0.00005) + 1e-6, (t, c)
EOF

# A precision: every printed standard error at most P.
"$E2E_BIN" --report --precision 0.05 --format csv >p.txt || fail "--precision"
awk -F, 'NR > 1 && ($8 > 0.05 || $9 > 0.05 || $10 > 0.05) { bad = 1 } END { exit bad }' p.txt ||
    fail "a standard error above 0.05: $(cat p.txt)"

# A report that cannot be written.
set +e
"$E2E_BIN" --report --games 1000 >/dev/full 2>err.txt
status=$?
set -e
[ "$status" = 1 ] && grep -q "cannot write the report" err.txt || fail "report >/dev/full: $status $(cat err.txt)"

# Past the file-size limit: a write error, no death of SIGXFSZ.
for args in "--report --games 1000" "--report --games 1000 --format csv" \
    "--report --games 1000 --format json" --help --version; do
    expect_write_error "$args under ulimit -f" past_size_limit $args
done

# Out of memory: a pairing whose exact computation needs nearly the most
# memory a pairing may hold (UN3 rule, red-card rate 1, many chances and
# many players who can be sent off) under a limit of 200 MB of address
# space. exact: one line, exit 1; auto: that pairing simulated, as --method
# sim would.
big="1420-10101-1999999999999-101019999990000000099"
{
    kw Version "Kelbrosanter * 4"
    kw Oberfoulstrafen N
    kw UN3-RK-Wk 1
    kw "Team a" "$big"
    kw "Team x" "$big"
} >MEMORY.INF
limited_report() {  # method, output
    set +e
    (ulimit -v 200000 && exec timeout 60 "$E2E_BIN" --report --games 20000 --jobs 1 --budget 100000 \
        --format csv --method "$1" MEMORY.INF >"$2" 2>err.txt)
    status=$?
    set -e
}
limited_report exact out.txt
[ "$status" = 1 ] || fail "exact out of memory: exit status $status"
[ "$(wc -l <err.txt)" -eq 1 ] && grep -q "^kelbrosanter: not enough memory to compute a-x exactly" err.txt ||
    fail "exact out of memory: $(cat err.txt)"
[ ! -s out.txt ] || fail "exact out of memory wrote: $(cat out.txt)"
limited_report auto auto.csv
[ "$status" = 0 ] && [ ! -s err.txt ] || fail "auto out of memory: exit status $status, $(cat err.txt)"
"$E2E_BIN" --report --games 20000 --jobs 1 --format csv --method sim MEMORY.INF >sim.csv
cmp -s auto.csv sim.csv || fail "auto out of memory: $(cat auto.csv) is not the simulation $(cat sim.csv)"

expect_error() {  # status, fragment, args...
    local want=$1 frag=$2 status
    shift 2
    set +e
    "$E2E_BIN" "$@" >out.txt 2>err.txt
    status=$?
    set -e
    [ "$status" = "$want" ] || fail "$*: exit status $status, wanted $want"
    [ ! -s out.txt ] || fail "$*: wrote to stdout"
    [ "$(wc -l <err.txt)" -eq 1 ] || fail "$*: expected one line, got $(cat err.txt)"
    grep -q -- "$frag" err.txt || fail "$*: message lacks '$frag': $(cat err.txt)"
}
expect_error 2 "unknown option" --bogus
expect_error 2 "not a positive whole number" --report --games ten
expect_error 2 "--games: too large" --report --games 2000000000000
expect_error 2 "--seed: too large" --report --seed 99999999999999999999
expect_error 2 "--jobs: not a positive whole number" --report --jobs 0
expect_error 2 "--jobs: not a positive whole number" --report --jobs=many
expect_error 2 "--jobs: too large" --report --jobs 100000
expect_error 2 "--precision: not a positive number" --report --precision=-0.1
expect_error 2 "--format: unknown format 'xml'" --report --format xml
expect_error 2 "go with --report" --format csv
expect_error 1 "not found" --report nothere.inf
expect_error 1 "matrix" --report --matrix nomatrix.txt
kw Version "Kelbrosanter * 3" >OLD.INF
expect_error 1 "Kelbrosanter \* 4" --report OLD.INF
kw Version "Kelbrosanter * 4" >EMPTY.INF
expect_error 1 "no active pairing" --report EMPTY.INF

# With stderr a terminal, a progress line after a second, gone at the end;
# stdout gets only the rows.
printf 'set -g status off\n' >tmux.conf
printf '%q --report --games 12000000 --jobs 1 >out.txt; echo $? >status; exec sleep 600\n' "$E2E_BIN" >run.sh
tmx -f tmux.conf new-session -d -s kb -x 120 -y 5 "sh ./run.sh"
wait_until 'screen_has "games/s, largest standard error"' "the progress line"
screen_text | grep -q "of 24000000 games, .* left" || fail "progress line: $(screen_text)"
wait_until program_exited "the report to end"
[ "$(exit_status)" = 0 ] || fail "report in a terminal: exit status $(exit_status)"
[ -z "$(screen_text | tr -d ' \n')" ] || fail "progress line left behind: $(screen_text)"
[ "$(wc -l <out.txt)" = 3 ] && ! grep -q "games/s" out.txt || fail "stdout: $(cat out.txt)"

# Ctrl-C and the other terminating signals erase the progress line before
# the report dies of the signal.
report_pid() { pgrep -f -- "--games 999000000" | head -n1; }
for sig in INT TERM HUP QUIT; do
    tmx kill-session -t kb 2>/dev/null || true
    rm -f status
    printf 'trap : INT QUIT\nulimit -c 0\n%q --report --games 999000000 --jobs 2 >out.txt\necho $? >status\nexec sleep 600\n' \
        "$E2E_BIN" >run.sh
    tmx -f tmux.conf new-session -d -s kb -x 120 -y 5 "bash ./run.sh"
    wait_until 'screen_has "games/s, largest standard error"' "the progress line ($sig)"
    if [ $sig = INT ]; then send_keys C-c; else kill -$sig "$(report_pid)"; fi
    wait_until program_exited "the report to end on SIG$sig"
    want=$((128 + $(kill -l $sig)))
    [ "$(exit_status)" = $want ] || fail "SIG$sig: exit status $(exit_status), wanted $want"
    ! screen_has "games/s" || fail "SIG$sig: progress line left behind: $(screen_text)"
done
echo "PASS"
