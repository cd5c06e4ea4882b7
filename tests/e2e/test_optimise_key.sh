#!/usr/bin/env bash
# The main screen's "o": lineup a optimised into slot e against x, y and z.
# The progress shows on the prompt rows and goes on through other keys;
# ESC ends the search with the best lineup so far in slot e (its panel
# changes, a stays), the menu comes back and the program quits as usual.
# ESC at the first question leaves everything as it was.
source "$(dirname "$0")/lib.sh" "$1"

MENU="  Auswahl:  a..e, x..z, p=Parameter, v=Anzeige, j=Tauschen, k=Kopieren,"
{
    keyword_line Version "Kelbrosanter * 4"
    keyword_line Oberfoulstrafen J
    keyword_line "Team a" "1406070706-1090908-1111010-100010201010000020002"
    keyword_line "Team e" "130706060606-1070707-11312-101020101010000000000"
    keyword_line "Team x" "1306080808-1090909-1121110-100000202010000000002"
    keyword_line "Team y" "12-109090909-1080808-11211-100000301000000010000"
    keyword_line "Team z" "12090909-11010-1131212-101010202020002000000"
} >OPT.INF

panel() { screen_row "$1" | cut -c1-18; }  # a lineup's panel, left of the grid
evaluated() { screen_row 24 | sed -n 's/^ *\([0-9][0-9]*\) Aufstellungen bewertet.*/\1/p'; }
evaluated_above() { local n; n=$(evaluated); [ -n "$n" ] && [ "$n" -gt "$1" ]; }

start_program OPT.INF
wait_for_row 23 "$MENU"
panel_a=$(panel 7)
panel_e=$(panel 19)

send_keys o
wait_for_row 23 "  Optimieren: Welche Aufstellung (a..e, x..z) ?"
send_keys Escape
wait_for_row 23 "$MENU"

send_keys o
wait_for_row 23 "  Optimieren: Welche Aufstellung (a..e, x..z) ?"
send_keys a
wait_for_row 23 "  Optimiere a nach  (a..e, x..z) ?"
send_keys e
wait_until 'evaluated_above 0' "the progress on row 24"
first=$(evaluated)
send_keys q    # dropped: the search goes on
wait_until "evaluated_above $first" "the progress to go on"
screen_has "Beenden (J/N)" && fail "q reached the main menu during the search"
send_keys Escape
wait_for_row 23 "$MENU"
[ "$(panel 7)" = "$panel_a" ] || fail "lineup a changed: $(panel 7)"
wait_until '[ "$(panel 19)" != "$panel_e" ]' "lineup e to receive the result"
[[ "$(panel 19)" =~ ^\ \ \ [\ 0-9]{2}(-[\ 0-9]{2}){4}\ $ ]] ||
    fail "lineup e's row values: $(panel 19)"
quit_program
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
check_terminal_left
echo "PASS"
