#!/usr/bin/env bash
# The terminal is put back on SIGTERM and Ctrl-C; Ctrl-Z hands a sane
# terminal to the shell and fg brings the screen back; a window that
# shrinks below 80 x 25 and grows again gets a full repaint.
source "$(dirname "$0")/lib.sh" "$1"

TITLE=" Kelbrosanter - Version 4.0 (1996/10/15)  -  von den Kelbrosanter-Autoren"

# SIGTERM and Ctrl-C (SIGINT from the terminal: signal keys stay on).
for how in TERM C-c; do
    start_program
    wait_for_row 1 "$TITLE"
    if [ $how = TERM ]; then
        kill -TERM "$(program_pid)"
        want=143
    else
        send_keys C-c
        want=130
    fi
    wait_for_exit
    [ "$(exit_status)" = $want ] || fail "$how: exit status $(exit_status), expected $want"
    [[ "$(final_row 1)" == "$TITLE"* ]] || fail "$how: the last screen did not stay"
    check_terminal_left
    tmx kill-server
done

# Shrinking below 80 x 25 and growing again: the program keeps running,
# and what it drew meanwhile shows after the repaint.
start_program
wait_for_row 1 "$TITLE"
if screen_has "Auswahl:"; then
    key=q expect="Beenden (J/N)"    # the main menu asks before quitting
else
    key=x expect="Taste:  120"      # the placeholder shows the key's code
fi
tmx resize-window -t kb -x 70 -y 20
wait_until '[ "$(pane_format "#{pane_width}x#{pane_height}")" = 70x20 ]' "the window to shrink"
sleep 0.2
send_keys "$key"
sleep 0.3
program_exited && fail "the program ended in a small window"
tmx resize-window -t kb -x 80 -y 25
wait_for_text "$expect"
wait_for_row 1 "$TITLE"
quit_program
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status) after the resize"
tmx kill-server

# Ctrl-Z in a shell with job control, then fg.
start_shell
wait_for_text '$'
type_line "$(printf '%q' "$E2E_BIN")"
wait_for_row 1 "$TITLE"
send_keys C-z
wait_for_text "Stopped"
[ "$(pane_format '#{cursor_flag}')" = 1 ] || fail "cursor hidden while stopped"
[ "$(pane_format '#{wrap_flag}')" = 1 ] || fail "auto-wrap off while stopped"
type_line "fg"
wait_for_row 1 "$TITLE"
screen_has "Stopped" && fail "no full repaint after fg"
# q; the real menu asks first, then J. The shell's prompt ("$" at the end
# of a line) is back when the program has ended.
prompt_back() { screen_text | grep -q '\$ *$'; }
send_keys q
wait_until 'screen_has "Beenden (J/N)" || prompt_back' "the program to end or ask"
if ! prompt_back; then
    send_keys J
    wait_until prompt_back "the shell's prompt"
fi
rm -f status
type_line 'echo "status=$?" >status'
wait_until '[ -s status ]' "the shell to take commands again"
[ "$(cat status)" = "status=0" ] || fail "after fg: $(cat status)"
echo "PASS"
