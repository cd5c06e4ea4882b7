#!/usr/bin/env bash
# Keys as terminals send them, on the real binary: Alt+F10 in the rxvt form
# (ESC and F10's own sequence) asks the quit question like its scan code's
# letter q; a cursor-position report from the terminal is no key at all.
source "$(dirname "$0")/lib.sh" "$1"

TITLE=" Kelbrosanter - Version 4.0 (1996/10/15)  -  von den Kelbrosanter-Autoren"

hex_keys() { send_keys -H $(printf '%s' "$1" | od -An -tx1); }

start_program
wait_for_row 1 "$TITLE"
wait_for_text "Auswahl:"

for form in $'\e\e[21~' $'\e[21;3~'; do
    hex_keys "$form"
    wait_for_text "Beenden (J/N)"
    send_keys N
    wait_for_text "Auswahl:"
done

# A cursor report, then q: only the quit question comes, no dialog.
hex_keys $'\e[25;80R'
send_keys q
wait_for_text "Beenden (J/N)"
screen_has "tauschen" && fail "the cursor report opened the swap dialog"
send_keys J
wait_for_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
echo "PASS"
