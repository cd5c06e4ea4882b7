#!/usr/bin/env bash
# What the program asks of the terminal, read from the bytes it sends:
# NO_COLOR gives no colour sequence at all (reverse video and bold stand
# in) and leaves the file's colour settings alone; a 256-colour TERM gets
# the palette entries nearest to the VGA colours; the keypad and cursor
# keys are in application mode while the program holds the terminal, and
# back in normal mode after quitting, on Ctrl-Z and on a signal.
source "$(dirname "$0")/lib.sh" "$1"

TITLE=" Kelbrosanter - Version 4.0 (1996/10/15)  -  von den Kelbrosanter-Autoren"

# Scheme 6: game counts light grey (7) on white (15).
{
    keyword_line "Version" "Kelbrosanter * 4"
    keyword_line "Farben" "12 0 13 0  0 7 1 15 9 15 0 10 0 7  7"
    keyword_line "Team a" "12-110110910-112131108-11415-102000304010000010002"
    keyword_line "Team x" "14-111121110-110121311-11314-101020103000000000"
} >KELBROSA.INF
grep -a '^Farben' KELBROSA.INF >farben.before

# Every SGR sequence the program sent, one a line, parameters only.
sgr_sequences() { { grep -aoE $'\x1b\\[[0-9;]*m' raw.out || true; } | sed 's/^.\[//; s/m$//'; }
keypad_flags() { pane_format '#{keypad_cursor_flag}#{keypad_flag}'; }

# ---- NO_COLOR ------------------------------------------------------------
E2E_RECORD=1 E2E_NO_COLOR=1 E2E_TERM=xterm-256color E2E_COLORTERM=truecolor start_program
wait_for_row 1 "$TITLE"
wait_until 'screen_row 8 | grep -q "[0-9]"' "the simulation to run"
send_keys s
wait_for_text "Diskette schreiben (J/N)"
send_keys J
wait_for_text "Auswahl:"
quit_program
colour=$(sgr_sequences | tr ';' '\n' | { grep -vxE '0?|1|7' || true; } | sort -u | tr '\n' ' ')
[ -z "$colour" ] || fail "NO_COLOR: SGR parameters other than reset, bold and reverse: $colour"
sgr_sequences | grep -qE '(^|;)7$' || fail "NO_COLOR: nothing in reverse video"
sgr_sequences | grep -qE '(^|;)1(;|$)' || fail "NO_COLOR: nothing in bold"
grep -a '^Farben' KELBROSA.INF | cmp -s - farben.before || fail "NO_COLOR changed the saved colours: $(grep -a '^Farben' KELBROSA.INF)"
check_terminal_left
tmx kill-server

# ---- 256 colours -----------------------------------------------------------
# The VGA colours' nearest fixed palette entries (0..15 in order).
VGA256=" 16 19 34 37 124 127 130 248 240 63 83 87 203 207 227 231 "
E2E_RECORD=1 E2E_TERM=xterm-256color start_program
wait_for_row 1 "$TITLE"
wait_until 'screen_row 8 | grep -q "[0-9]"' "the simulation to run"
quit_program
used=$({ grep -aoE '[34]8;5;[0-9]+' raw.out || true; } | sed 's/.*;//' | sort -un | tr '\n' ' ')
[ -n "$used" ] || fail "xterm-256color: no 256-colour sequence"
for i in $used; do
    [[ "$VGA256" == *" $i "* ]] || fail "xterm-256color: palette entry $i is none of the VGA colours' ($used)"
done
# Title 12 on 0, lineup blocks 1 on 15, game counts 7 on 15, totals 0 on 10.
for i in 203 16 19 231 248 83; do
    [[ " $used" == *" $i "* ]] || fail "xterm-256color: entry $i not used ($used)"
done
plain=$(sgr_sequences | sed -E 's/[34]8;5;[0-9]+//g' | tr ';' '\n' | { grep -xE '3[0-9]|4[0-9]|9[0-7]|10[0-7]' || true; } | sort -u | tr '\n' ' ')
[ -z "$plain" ] || fail "xterm-256color: ANSI colours sent as well: $plain"
check_terminal_left
tmx kill-server

# ---- Keypad transmit mode ------------------------------------------------
# Quitting.
E2E_RECORD=1 start_program
wait_for_row 1 "$TITLE"
[ "$(keypad_flags)" = 11 ] || fail "keypad and cursor keys not in application mode while running: $(keypad_flags)"
grep -qaF $'\x1b[?1h\x1b=' raw.out || fail "no ESC [ ? 1 h ESC = sent"
quit_program
[ "$(keypad_flags)" = 00 ] || fail "keypad mode left on after quitting: $(keypad_flags)"
tail -c 40 raw.out | grep -qaF $'\x1b[?1l\x1b>' || fail "ESC [ ? 1 l ESC > not among the last bytes"
tmx kill-server

# A signal.
start_program
wait_for_row 1 "$TITLE"
[ "$(keypad_flags)" = 11 ] || fail "keypad mode not on: $(keypad_flags)"
kill -TERM "$(program_pid)"
wait_for_exit
[ "$(keypad_flags)" = 00 ] || fail "keypad mode left on after SIGTERM: $(keypad_flags)"
tmx kill-server

# Ctrl-Z and fg.
start_shell
wait_for_text '$'
type_line "$(printf '%q' "$E2E_BIN")"
wait_for_row 1 "$TITLE"
wait_until '[ "$(keypad_flags)" = 11 ]' "keypad mode on"
send_keys C-z
wait_for_text "Stopped"
[ "$(keypad_flags)" = 00 ] || fail "keypad mode left on while stopped: $(keypad_flags)"
type_line "fg"
wait_for_row 1 "$TITLE"
wait_until '[ "$(keypad_flags)" = 11 ]' "keypad mode on again after fg"
quit_program_in_shell() {
    send_keys q
    wait_for_text "Beenden (J/N)"
    send_keys J
}
quit_program_in_shell
wait_until '[ "$(keypad_flags)" = 00 ]' "keypad mode off after quitting"
echo "PASS"
