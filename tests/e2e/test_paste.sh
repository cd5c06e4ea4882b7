#!/usr/bin/env bash
# A large paste loses no key: 20000 keys that do nothing at the main menu,
# then q, all in one paste; the quit question must come.
source "$(dirname "$0")/lib.sh" "$1"

TITLE=" Kelbrosanter - Version 4.0 (1996/10/15)  -  von den Kelbrosanter-Autoren"

start_program
wait_for_row 1 "$TITLE"
wait_for_text "Auswahl:"
{ head -c 20000 /dev/zero | tr '\0' 'Q'; printf q; } >burst.txt
tmx load-buffer -b burst burst.txt
tmx paste-buffer -b burst -t kb
wait_for_text "Beenden (J/N)"
program_exited && fail "the program ended"
send_keys J
wait_for_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
check_terminal_left
echo "PASS"
