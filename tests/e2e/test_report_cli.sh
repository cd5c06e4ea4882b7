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
assert rows[0] == ("pairing,games,win,draw,loss,goals1,goals2,se_win,se_draw,se_loss,se_goals1,se_goals2,method,"
                   "points1,points2,level,shootout,se_points1,se_points2,se_level,se_shootout").split(","), rows[0]
assert doc["file"] == "KELBROSA.INF" and doc["jobs"] == 3, doc
assert doc["stop"] == {"games": 150000, "precision": None}, doc["stop"]
assert isinstance(doc["seed"], int)
# The seed as text holds every digit, which a double may round.
assert doc["seed_text"] == str(doc["seed"]) and len(doc["seed_text"]) > 16, doc
assert doc["version"] == "4.0" and doc["method"] == "sim" and doc["budget"] == 1, doc
assert doc["parameters"] == {"goalkeeper_die": 28, "sweeper_die": 30, "penalty_die": 40, "penalty_percent": 10,
                             "penalty_miss_percent": 0, "extra_time": False, "shootout": False, "rule": "obf",
                             "red_card_rate": 75, "matrix_file": None}, doc["parameters"]
assert len(text) == len(rows) == len(doc["pairings"]) + 1 == 3
for t, c, j in zip(text[1:], rows[1:], doc["pairings"]):
    assert t[:2] == c[:2] and t[5:7] == c[5:7], (t, c)
    # Simulated percentages: four decimals in CSV and JSON, two in the table.
    assert all(len(v.split(".")[1]) == 4 and abs(float(v) - float(w)) <= 0.005 + 1e-9
               for v, w in zip(c[2:5], t[2:5])), (t, c)
    for name, value in zip(rows[0], c):
        assert (j[name] == value) if name in ("pairing", "method") else abs(j[name] - float(value)) < 1e-12, (name, j, c)
    assert all(float(se) > 0 for se in c[7:12]) and c[12] == "sim", c
EOF

# The scores file: written beside the report, the regular scores of each
# pairing summing to 1; one that cannot be written is one line, exit 1.
"$E2E_BIN" --report --games 20000 --scores sc.csv --scores-min 0 >/dev/null || fail "--scores"
python3 - sc.csv <<'EOF' || fail "scores file: $(head -5 sc.csv)"
import csv, sys
rows = list(csv.reader(open(sys.argv[1])))
assert rows[0] == "pairing,phase,goals1,goals2,probability,method".split(","), rows[0]
for pairing in ("a-x", "b-x"):
    total = sum(float(r[4]) for r in rows[1:] if r[0] == pairing and r[1] == "regular")
    assert abs(total - 1) < 1e-6, (pairing, total)
EOF
"$E2E_BIN" --report --games 2000 --scores nodir/sc.csv >o.txt 2>e.txt && fail "unwritable scores file accepted"
[ "$(cat e.txt)" = "kelbrosanter: cannot write the score file 'nodir/sc.csv': No such file or directory" ] ||
    fail "scores error: $(cat e.txt)"
[ ! -s o.txt ] || fail "a report despite the unwritable scores file"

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
[ "$status" = 1 ] && grep -qx "kelbrosanter: cannot write the report: No space left on device" err.txt ||
    fail "report >/dev/full: $status $(cat err.txt)"

# The parameter file from standard input, read as the file itself is.
"$E2E_BIN" --report --games 3000 - <KELBROSA.INF >stdin.txt 2>err.txt || fail "- : $(cat err.txt)"
cmp -s r1.txt stdin.txt || fail "from standard input: $(cat stdin.txt)"
"$E2E_BIN" --report --games 3000 --format json - <KELBROSA.INF | grep -q '"file": "-"' || fail "- in JSON"

# Numbers as scripts write them.
"$E2E_BIN" --report --games 3e3 --seed 9.9e1 >r5.txt || fail "--games 3e3"
cmp -s r3.txt r5.txt || fail "--games 3e3 --seed 9.9e1 differs from 3000 and 99"

# A relative matrix name in a parameter file: found beside the file when
# not found from the working directory; its lines ignored are warned about.
mkdir -p sub elsewhere
for r in 1 2 3 4 5 6 7 8 9 10; do echo "0 5 5 5 5 5 5 5 5 5 5"; done >sub/five.mat
{
    kw Version "Kelbrosanter * 4"
    kw DMatrix-Datei five.mat
    kw "Team a" "12-110110910-112131108-11415-102000304010000010002"
    kw "Team x" "1305080808-1090909-1121110-100000202010000000002"
    printf 'Torw-Wuerfel = 10\r\n'
} >sub/NAMED.INF
(cd elsewhere && "$E2E_BIN" --report --games 3000 ../sub/NAMED.INF >../beside.txt 2>../err.txt) ||
    fail "matrix beside the parameter file: $(cat err.txt)"
"$E2E_BIN" --report --games 3000 --matrix sub/five.mat sub/NAMED.INF >given.txt 2>/dev/null
cmp -s beside.txt given.txt || fail "the matrix beside the file was not the one read"
[ "$(cat err.txt)" = "kelbrosanter: warning: ../sub/NAMED.INF:5: line ignored: not a keyword line (keyword in columns 1-15, \"=\" in column 17)" ] ||
    fail "warning: $(cat err.txt)"

# An estimate over a small budget shows the digits that tell it from the
# budget.
set +e
"$E2E_BIN" --report --method exact --budget 1e-9 >out.txt 2>err.txt
status=$?
set -e
[ "$status" = 1 ] || fail "--budget 1e-9: exit status $status"
python3 - err.txt <<'EOF' || fail "over-budget estimates: $(cat err.txt)"
import re, sys
text = open(sys.argv[1]).read()
found = re.findall(r"about ([0-9.]+) s", text)
assert found and all(float(v) > 1e-9 for v in found), text
EOF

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
expect_error 2 "--format goes with --report" --format csv
expect_error 1 "not found" --report nothere.inf
expect_error 1 "matrix" --report --matrix nomatrix.txt
printf 'garbage\n' >garbage.mat
expect_error 1 "no row of a discipline matrix in 'garbage.mat'" --report --matrix garbage.mat
expect_error 2 "one parameter file at most: 'KELBROSA.INF' and 'OTHER.INF' given" --report KELBROSA.INF OTHER.INF
expect_error 2 "one parameter file at most" KELBROSA.INF OTHER.INF
expect_error 2 "'-' (the parameter file from standard input) goes with --report" -
expect_error 2 "--games: not a positive whole number: '2.5' (expected digits or a whole value such as 1e6)" \
    --report --games 2.5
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

# At 80 columns the short form: one line below the width at every update
# (a wrapped line would leave a new line on screen each time), nothing
# left behind at the end.
tmx kill-session -t kb
rm -f status
printf '%q --report --games 24000000 --jobs 1 >out.txt; echo $? >status; exec sleep 600\n' "$E2E_BIN" >run.sh
tmx -f tmux.conf new-session -d -s kb -x 80 -y 5 "sh ./run.sh"
wait_until 'screen_has "/s, se "' "the short progress line"
screen_text | grep -q "^[0-9]*/48000000 games, [0-9]*/s, se [0-9.]*, [0-9]* s left" || fail "80 columns: $(screen_text)"
for _ in 1 2 3 4 5 6; do
    program_exited && break
    [ "$(screen_text | grep -c .)" -le 1 ] || fail "80 columns: more than one line: $(screen_text)"
    [ "$(screen_text | wc -L)" -lt 80 ] || fail "80 columns: a line reaches the last column: $(screen_text)"
    sleep 0.3
done
wait_until program_exited "the report to end at 80 columns"
[ "$(exit_status)" = 0 ] || fail "report at 80 columns: exit status $(exit_status)"
[ -z "$(screen_text | tr -d ' \n')" ] || fail "progress line left behind at 80 columns: $(screen_text)"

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

# Ctrl-C in a narrow window: the terminal echoes "^C" where the cursor
# stands, which must not push part of the line onto a row of its own. At
# 60 columns the short line reaches the last column but one; nothing of it,
# and nothing of the echo, may stay.
for cols in 60 61 80; do
    tmx kill-session -t kb 2>/dev/null || true
    rm -f status
    printf 'trap : INT\n%q --report --games 999000000 --jobs 2 >out.txt\necho $? >status\nexec sleep 600\n' \
        "$E2E_BIN" >run.sh
    tmx -f tmux.conf new-session -d -s kb -x $cols -y 5 "bash ./run.sh"
    wait_until 'screen_has "/s, se "' "the progress line at $cols columns"
    send_keys C-c
    wait_until program_exited "the report to end on Ctrl-C at $cols columns"
    [ "$(exit_status)" = 130 ] || fail "Ctrl-C at $cols columns: exit status $(exit_status)"
    # The pane may take a moment to show the program's last bytes; what it
    # left behind would stay.
    for _ in $(seq 40); do [ -z "$(screen_text | tr -d ' \n')" ] && break; sleep 0.05; done
    [ -z "$(screen_text | tr -d ' \n')" ] || fail "Ctrl-C at $cols columns left: $(screen_text)"
done
echo "PASS"
