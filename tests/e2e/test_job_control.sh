#!/usr/bin/env bash
# Signals and job control: a program stopped with Ctrl-Z ends on `kill %1`;
# every signal whose default action ends the program restores the terminal
# first; SIGXFSZ is ignored, so that a save past the file-size limit fails
# with the program's message and the old file stays.
source "$(dirname "$0")/lib.sh" "$1"

TITLE=" Kelbrosanter - Version 4.0 (1996/10/15)  -  von den Kelbrosanter-Autoren"

# Ctrl-Z, then kill %1 (SIGTERM and SIGCONT to a stopped job).
start_shell
wait_for_text '$'
type_line "$(printf '%q' "$E2E_BIN")"
wait_for_row 1 "$TITLE"
pid=$(program_pid)
[ -n "$pid" ] || fail "no program process"
send_keys C-z
wait_for_text "Stopped"
type_line "kill %1"
gone() { ! kill -0 "$pid" 2>/dev/null || grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null; }
wait_until gone "the stopped program to end on kill %1"
# The shell takes commands again and, once it has seen the end, has no job.
no_jobs() {
    rm -f status
    type_line 'echo "jobs=$(jobs -p | wc -l)" >status'
    wait_until '[ -s status ]' "the shell to take commands again"
    [ "$(cat status)" = "jobs=0" ] || { sleep 0.2; false; }
}
wait_until no_jobs "the shell to see the job end"
tmx kill-server

# Every terminating signal: the terminal is restored, the program dies of it.
for sig in USR1 USR2 ALRM VTALRM PROF PIPE XCPU HUP QUIT; do
    start_program
    wait_for_row 1 "$TITLE"
    kill -"$sig" "$(program_pid)"
    wait_for_exit
    want=$((128 + $(kill -l "$sig")))
    [ "$(exit_status)" = "$want" ] || fail "$sig: exit status $(exit_status), expected $want"
    [[ "$(final_row 1)" == "$TITLE"* ]] || fail "$sig: the last screen did not stay"
    check_terminal_left
    tmx kill-server
done

# A save past the file-size limit: the message, the old file unchanged, no
# temporary file left.
printf 'Version         = Kelbrosanter * 4\r\nTeam a          = 12-110110910-112131108-11415-102000304010000010002\r\n' >KELBROSA.INF
cp KELBROSA.INF old.inf
E2E_LIMITS="-f 0" start_program
wait_for_row 1 "$TITLE"
wait_for_text "Auswahl:"
send_keys s
wait_for_text "Diskette schreiben (J/N)"
send_keys J
wait_for_text "Datei nicht geschrieben: File too large"
program_exited && fail "the program ended at the file-size limit"
cmp -s KELBROSA.INF old.inf || fail "the old file changed"
ls -a | grep -q '\.tmp' && fail "temporary file left: $(ls -a)"
send_keys x
wait_for_text "Auswahl:"
quit_program
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status) after the failed save"
echo "PASS"
