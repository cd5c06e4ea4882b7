#!/usr/bin/env bash
# Start the program at 80 x 25, read its first screen, quit, and check that
# the terminal is left as it should be: last screen visible, cursor shown
# on column 1 of the line below it, modes restored, the terminal's own
# colours; once with the 16 ANSI colours (TERM=xterm) and once with 24-bit
# colour.
source "$(dirname "$0")/lib.sh" "$1"

TITLE=" Kelbrosanter - Version 4.0 (1996/10/15)  -  von den Kelbrosanter-Autoren"

for colourterm in "" truecolor; do
    E2E_COLORTERM=$colourterm
    E2E_TERM=xterm
    start_program
    wait_for_row 1 "$TITLE"
    colours=$(screen_colours)
    if [ -n "$colourterm" ]; then
        [[ "$colours" == *"[38;2;"* && "$colours" == *"[48;2;"* ]] || fail "no 24-bit colours with COLORTERM=$colourterm"
    else
        [[ "$colours" == *"[38;2;"* || "$colours" == *"[48;2;"* ]] && fail "24-bit colours without COLORTERM"
        [[ "$colours" =~ \[(4[0-7]|10[0-7])m ]] || fail "no background colours on the screen"
    fi
    before=$(screen_row 1)

    quit_program
    [ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
    [ "$(final_row 1)" = "$before" ] || fail "the last screen did not stay"
    check_terminal_left
    tmx kill-server
done
echo "PASS"
