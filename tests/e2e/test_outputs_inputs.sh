#!/usr/bin/env bash
# The score file never takes the place of an input, and replaces an old
# score file only when it is complete: an output naming the parameter file
# or the matrix file (by any path or link) is refused before anything runs;
# an interrupted or refused run leaves the old score file as it was; a
# target that cannot be written stops the report before its first game.
source "$(dirname "$0")/lib.sh" "$1"

examples=$(dirname "$E2E_BIN")/../examples
[ -d "$examples" ] || examples=$(cd "$(dirname "$0")/../../examples" && pwd)
cp "$examples/KELBROSA.INF" "$examples/streng.mat" .
cp KELBROSA.INF original.inf
cp streng.mat original.mat
ln KELBROSA.INF hard.inf
ln -s KELBROSA.INF soft.inf
mkdir sub
# A parameter file that names its matrix file beside it.
sed 's/^DMatrix-Datei   = .*/DMatrix-Datei   = beside.mat\r/' KELBROSA.INF >sub/named.inf
cp streng.mat sub/beside.mat
cp streng.mat sub/original.mat

# refused WHAT INPUT ARGS...: exit status 2, one line saying the
# output is that input, nothing on stdout, the input unchanged.
refused() {
    local what=$1 input=$2 status=0
    shift 2
    "$E2E_BIN" --report --games 1000 "$@" >out.txt 2>err.txt </dev/null || status=$?
    [ $status = 2 ] || fail "$what: exit status $status, $(cat err.txt)"
    [ "$(wc -l <err.txt)" = 1 ] && grep -q "^kelbrosanter: --scores '.*' is the $input '.*': the output would write over the input$" err.txt ||
        fail "$what: $(cat err.txt)"
    [ ! -s out.txt ] || fail "$what: a report despite the refusal"
}
refused "the same name" "parameter file" --scores KELBROSA.INF KELBROSA.INF
refused "another path" "parameter file" --scores "$PWD/./KELBROSA.INF" KELBROSA.INF
refused "a hard link" "parameter file" --scores hard.inf KELBROSA.INF
refused "a symbolic link" "parameter file" --scores soft.inf KELBROSA.INF
refused "the file in another case" "parameter file" --scores KELBROSA.INF kelbrosa.inf
refused "--matrix" "matrix file" --scores ./streng.mat --matrix streng.mat KELBROSA.INF
refused "the matrix the file names" "matrix file" --scores sub/beside.mat sub/named.inf
cmp -s KELBROSA.INF original.inf && cmp -s streng.mat original.mat && cmp -s sub/beside.mat sub/original.mat ||
    fail "an input was changed"
status=0
"$E2E_BIN" --report --games 1000 --scores hard.inf - <KELBROSA.INF >out.txt 2>err.txt || status=$?
[ $status = 2 ] && grep -q "is the parameter file '-'" err.txt || fail "standard input: $status $(cat err.txt)"
cmp -s KELBROSA.INF original.inf || fail "the file on standard input was changed"

# '-' is no output of scores, and no file for --into.
for args in "--scores -" "--optimise d --into d -"; do
    status=0
    # shellcheck disable=SC2086
    "$E2E_BIN" --report $args <KELBROSA.INF >out.txt 2>err.txt || status=$?
    [ $status = 2 ] && [ "$(wc -l <err.txt)" = 1 ] && [ ! -s out.txt ] || fail "$args: $status $(cat err.txt)"
    [ ! -e ./- ] || fail "$args: wrote a file called -"
done
grep -q "standard output carries the report" <("$E2E_BIN" --report --scores - 2>&1) || fail "--scores - message"

# An interrupted run, and a run that is refused, keep the old score file.
printf 'old scores\n' >sc.csv
chmod 640 sc.csv
# (A background job of a script ignores SIGINT from its start, so INT is
# not among them.)
for signal in TERM HUP; do
    "$E2E_BIN" --report --method sim --jobs 1 --games 1000000000 --scores sc.csv >/dev/null 2>&1 &
    pid=$!
    sleep 0.5
    kill -$signal $pid
    for ((i = 0; i < 50; i++)); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -0 $pid 2>/dev/null && { kill -KILL $pid; fail "SIG$signal did not end the report"; }
    wait $pid && fail "SIG$signal: the report was not interrupted"
    [ "$(cat sc.csv)" = "old scores" ] || fail "SIG$signal: the old score file is gone: $(head -c 100 sc.csv)"
    [ "$(ls -A | grep -c '^\.sc\.csv')" = 0 ] || fail "SIG$signal: left $(ls -A)"
done
status=0
"$E2E_BIN" --report --method exact --budget 1e-9 --scores sc.csv >/dev/null 2>err.txt || status=$?
[ $status = 1 ] && [ "$(cat sc.csv)" = "old scores" ] || fail "refused exact run: $status, $(head -c 100 sc.csv)"

# A complete run replaces it, keeping its mode.
"$E2E_BIN" --report --games 2000 --scores sc.csv >/dev/null || fail "--scores sc.csv"
[ "$(head -n1 sc.csv)" = "pairing,phase,goals1,goals2,probability,method" ] || fail "scores: $(head -n1 sc.csv)"
[ "$(stat -c %a sc.csv)" = 640 ] || fail "the score file's mode: $(stat -c %a sc.csv)"

# Targets that cannot be written stop the report before its first game
# (a billion games would take minutes).
for target in /dev/full nodir/sc.csv sub; do
    status=0
    start=$SECONDS
    "$E2E_BIN" --report --method sim --games 1000000000 --scores $target >out.txt 2>err.txt || status=$?
    [ $status = 1 ] && [ $((SECONDS - start)) -lt 10 ] && [ ! -s out.txt ] || fail "$target: $status $(cat err.txt)"
    grep -q "^kelbrosanter: cannot write the score file '$target': ." err.txt || fail "$target: $(cat err.txt)"
done
echo "ok"
