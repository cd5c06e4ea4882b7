#!/usr/bin/env bash
# The main screen's "w": the choice view of team 1's lineups against x and y
# from the grid's figures, exact cells marked with "*" under --method auto,
# the weights typed in place (x 3: a's average is three quarters of its x
# figure and a quarter of its y figure; weights that leave no active lineup
# weighing anything are refused), ESC back to the main screen with
# the menu rows as they were, the weights saved under "Wahl-Gewichte" with
# key s and read back when the program starts on the file again. Without
# --method the figures are simulated and unmarked.
source "$(dirname "$0")/lib.sh" "$1"

MENU="  Auswahl:  a..e, x..z, p=Parameter, v=Anzeige, j=Tauschen, k=Kopieren,"
{
    keyword_line Version "Kelbrosanter * 4"
    keyword_line "Team a" "1406070706-1090908-1111010-100010201010000020002"
    keyword_line "Team b" "12-108080707-1090808-1121110-100000302010000000200"
    keyword_line "Team x" "1306080808-1090909-1121110-100000202010000000002"
    keyword_line "Team y" "12-109090909-1080808-11211-100000301000000010000"
} >KELBROSA.INF
cp KELBROSA.INF PLAIN.INF

# The figures of lineup row $1 (a: 7, b: 8) of the view, by field.
view_field() { screen_row "$1" | awk -v n="$2" '{ print $n }'; }

start_program --method auto
wait_for_row 23 "$MENU"
wait_for_row 25 "            o=Optimieren, w=Wahl"
send_keys w
wait_for_text "Wahl der Aufstellung"
wait_for_text "Gleichgewicht der Punktdifferenz"
screen_has "Aufst.       x        y" || fail "no table heading"
[[ "$(view_field 7 1)" == "a)" && "$(view_field 7 2)" == *"*" && "$(view_field 7 3)" == *"*" ]] ||
    fail "a's cells not exact: $(screen_row 7)"
[[ "$(screen_row 9)" =~ ^\ \ c\)\ *$ ]] || fail "c is empty: $(screen_row 9)"
screen_has "Gewichte:  x=  1   y=  1   z=  -" || fail "the even weights"
screen_has "Sicherste (bestes Minimum): b" || fail "b is the safest"

send_keys x 3 Enter
wait_for_text "x=  3   y=  1"
ax=$(view_field 7 2 | tr -d '*') ay=$(view_field 7 3 | tr -d '*') average=$(view_field 7 4)
awk -v x="$ax" -v y="$ay" -v m="$average" 'BEGIN { d = 0.75 * x + 0.25 * y - m; exit !(d < 0.0015 && d > -0.0015) }' ||
    fail "a's average $average from $ax and $ay weighted 3:1"
send_keys y Escape  # the field left unchanged
wait_for_text "x=  3   y=  1"
send_keys y 0 Enter
wait_for_text "x=  3   y=  0"
send_keys x 0 Enter  # refused: no active lineup would weigh anything
wait_for_text "x=  3   y=  0"
send_keys y 1 Enter
wait_for_text "x=  3   y=  1"

send_keys Escape
wait_for_row 23 "$MENU"
wait_for_row 24 "            l=Laden, s=Speichern, n=Bildschirm neu, q/ESCAPE=Beenden"
screen_has "Wahl der Aufstellung" && fail "the view is still shown"
send_keys s
wait_for_text "(J/N)"
send_keys J
wait_for_row 23 "$MENU"
grep -q $'^Wahl-Gewichte   = 3,1,1\r$' KELBROSA.INF || fail "weights not saved: $(cat KELBROSA.INF)"
quit_program
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"

# Started again on the saved file: the weights are back. Simulated cells
# carry no mark.
tmx kill-server 2>/dev/null || true
rm -f status go
start_program
wait_for_row 23 "$MENU"
wait_until 'screen_row 8 | cut -c21-40 | grep -q "[0-9]"' "games of a-x on the grid"
send_keys w
wait_for_text "Wahl der Aufstellung"
screen_has "x=  3   y=  1" || fail "weights not read back"
[[ "$(view_field 7 2)" =~ ^[0-9]+\.[0-9]+$ ]] || fail "a-x not a simulated, unmarked cell: $(screen_row 7)"
send_keys Escape
wait_for_row 23 "$MENU"
quit_program
echo "PASS"
