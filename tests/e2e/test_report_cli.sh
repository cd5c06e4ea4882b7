#!/usr/bin/env bash
# The command line of the real binary: --help, --version, the headless
# report with its output, determinism and error statuses; no progress line
# when stderr is not a terminal.
source "$(dirname "$0")/lib.sh" "$1"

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

"$E2E_BIN" --report --games 3000 >r1.txt 2>e1.txt || fail "report: exit status $?"
"$E2E_BIN" --report --games 3000 KELBROSA.INF >r2.txt 2>/dev/null || fail "report with FILE"
"$E2E_BIN" --report --games 3000 --seed 99 >r3.txt 2>/dev/null || fail "report with seed"
[ ! -s e1.txt ] || fail "stderr not a terminal, yet it got: $(cat e1.txt)"
[ "$(head -n1 r1.txt)" = "pairing games win draw loss goals1 goals2" ] || fail "header: $(head -n1 r1.txt)"
[ "$(cut -d' ' -f1 r1.txt | tail -n +2 | tr '\n' ' ')" = "a-x b-x " ] || fail "rows: $(cat r1.txt)"
cmp -s r1.txt r2.txt || fail "same arguments, different output"
cmp -s r1.txt r3.txt && fail "another seed, same output"
awk 'NR > 1 && $2 < 3000 { bad = 1 } END { exit bad }' r1.txt || fail "a pairing below 3000 games"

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
expect_error 1 "not found" --report nothere.inf
expect_error 1 "matrix" --report --matrix nomatrix.txt
kw Version "Kelbrosanter * 3" >OLD.INF
expect_error 1 "Kelbrosanter \* 4" --report OLD.INF
kw Version "Kelbrosanter * 4" >EMPTY.INF
expect_error 1 "no active pairing" --report EMPTY.INF
echo "PASS"
