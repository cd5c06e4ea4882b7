#!/usr/bin/env bash
# The program refuses to start, with exit status 1, one line on stderr and
# the terminal untouched, when standard input or output is not a terminal
# or the terminal is smaller than 80 x 25 (then the message says how to
# get a larger one).
source "$(dirname "$0")/lib.sh" "$1"

one_line_error() {  # file, expected fragment
    [ "$(wc -l <"$1")" -eq 1 ] || fail "expected one line on stderr, got: $(cat "$1")"
    grep -q "^kelbrosanter: .*$2" "$1" || fail "message lacks '$2': $(cat "$1")"
}

# No terminal at all.
set +e
"$E2E_BIN" </dev/null >out.txt 2>err.txt
status=$?
set -e
[ $status -eq 1 ] || fail "stdin /dev/null: exit status $status"
[ ! -s out.txt ] || fail "stdin /dev/null: wrote to stdout"
one_line_error err.txt "terminal"

set +e
echo q | "$E2E_BIN" arg >out.txt 2>err.txt
status=$?
set -e
[ $status -eq 1 ] || fail "stdin a pipe: exit status $status"
one_line_error err.txt "standard input"

# Standard output redirected while standard input is the terminal.
E2E_REDIRECT='>out.txt' start_program
wait_until program_exited "the program to give up"
[ "$(exit_status)" = 1 ] || fail "stdout a file: exit status $(exit_status)"
[ ! -s out.txt ] || fail "stdout a file: wrote into it"
one_line_error stderr.txt "standard output"
cmp -s stty.before stty.after || fail "terminal modes changed"
[ "$(cursor_pos)" = "0,0" ] || fail "the terminal was touched (cursor at $(cursor_pos))"
tmx kill-server

# A terminal below 80 x 25.
for size in "79 25" "80 24"; do
    read -r E2E_COLS E2E_ROWS <<<"$size"
    start_program
    wait_until program_exited "the program to give up at $size"
    [ "$(exit_status)" = 1 ] || fail "$size: exit status $(exit_status)"
    one_line_error stderr.txt "$E2E_COLS x $E2E_ROWS.*80 x 25"
    grep -qF '(enlarge the window, or run `resize -s 25 80`)' stderr.txt ||
        fail "$size: the message does not say what to do: $(cat stderr.txt)"
    cmp -s stty.before stty.after || fail "$size: terminal modes changed"
    [ "$(cursor_pos)" = "0,0" ] || fail "$size: the terminal was touched"
    [ -z "$(screen_text | tr -d ' \n')" ] || fail "$size: something was drawn"
    tmx kill-server
done
echo "PASS"
