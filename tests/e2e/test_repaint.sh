#!/usr/bin/env bash
# Text that another process wrote into the terminal goes away with n
# ("Bildschirm neu") and with Ctrl-L: both send the whole screen again.
# A window below 80 x 25 shows a one-line notice, cut to its width, and the
# program goes on; grown again, it shows everything.
source "$(dirname "$0")/lib.sh" "$1"

TITLE=" Kelbrosanter - Version 4.0 (1996/10/15)  -  von den Kelbrosanter-Autoren"
NOTICE=" Fenster zu klein: mindestens 80 x 25 Zeichen "

start_program
wait_for_row 1 "$TITLE"
wait_for_text "Auswahl:"
tty=$(pane_format '#{pane_tty}')
[ -w "$tty" ] || fail "cannot write to the window's terminal $tty"

for key in n C-l; do
    # As a background job's output or a wall message would: at row 10.
    printf '\033[10;30HFREMDER-TEXT-%s' "$key" >"$tty"
    wait_for_text "FREMDER-TEXT-$key"
    send_keys "$key"
    wait_until '! screen_has "FREMDER-TEXT"' "$key to repaint the terminal"
    wait_for_row 1 "$TITLE"
    wait_for_text "Auswahl:"
done

# The small window: the notice at the top left, cut to the width.
tmx resize-window -t kb -x 70 -y 20
wait_for_row 1 "${NOTICE% }"  # (trailing blanks do not show)
[ "$(screen_text | grep -c .)" = 1 ] || fail "more than the notice in a small window"
tmx resize-window -t kb -x 30 -y 20
cut30=${NOTICE:0:30}
wait_until "[ \"\$(screen_row 1)\" = \"${cut30% }\" ]" "the notice cut to 30 columns"
send_keys q  # the program still takes keys
sleep 0.3
program_exited && fail "the program ended in a small window"
tmx resize-window -t kb -x 80 -y 25
wait_for_row 1 "$TITLE"
wait_for_text "Beenden (J/N)"
screen_has "Fenster zu klein" && fail "the notice stayed after the window grew"
send_keys J
wait_for_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
check_terminal_left
echo "PASS"
